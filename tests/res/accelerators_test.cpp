/*
 * Holds the main frame's accelerator table to a literal copy, then checks rules the copy alone
 * would not explain. LoadAccelerators gives the entries as a span, and the tests walk it for
 * order, for repeated chords and for commands that must have no key. KeyText and KeyName are
 * tested apart from the table, but the table tests also use them to put a readable chord into
 * their failure messages.
 */
#include "res/accelerators.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "res/resource_ids.h"

namespace {

using enum VirtualKey;
using enum KeyModifiers;

TEST(MainAccelerators, HasTheKeysInOrder) {
  const std::vector<Accelerator> expected = {
      {VK_N, Ctrl, 57600},        {VK_O, Ctrl, 57601},       {VK_S, Ctrl, 57603},       {VK_P, Ctrl, 57607},
      {VK_Z, Ctrl, 57643},        {VK_X, Ctrl, 57635},       {VK_C, Ctrl, 57634},       {VK_V, Ctrl, 57637},
      {VK_BACK, Alt, 57643},      {VK_DELETE, Shift, 57635}, {VK_INSERT, Ctrl, 57634},  {VK_INSERT, Shift, 57637},
      {VK_F6, None, 57680},       {VK_F6, Shift, 57681},     {VK_F1, Shift, 57669},     {VK_F1, None, 57670},
      // Redo, as both families of desktops spell it.
      {VK_Y, Ctrl, 57644},        {VK_Z, Ctrl | Shift, 57644},
  };
  const std::span<const Accelerator> table = LoadAccelerators(IDR_MAINFRAME);
  // Stops the test on a size mismatch, because the loop indexes both sequences with the same i.
  ASSERT_EQ(table.size(), expected.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(KeyText(table[i]), KeyText(expected[i]));
    EXPECT_EQ(table[i].nCommand, expected[i].nCommand);
    EXPECT_TRUE(table[i] == expected[i]);
  }
}

TEST(MainAccelerators, EachKeyRaisesOneCommand) {
  std::set<std::pair<VirtualKey, KeyModifiers>> chords;
  // The insertion fails only when both key and modifiers repeat, so Ctrl+Z and Ctrl+Shift+Z count
  // as two chords although they share VK_Z.
  for (const Accelerator& accel : LoadAccelerators(IDR_MAINFRAME))
    EXPECT_TRUE(chords.insert({accel.key, accel.fModifiers}).second) << KeyText(accel);
}

TEST(MainAccelerators, NoKeyRaisesAnInputCommand) {
  for (const Accelerator& accel : LoadAccelerators(IDR_MAINFRAME)) {
    EXPECT_NE(accel.nCommand, ID_INPUT_PLATE) << KeyText(accel);
    EXPECT_NE(accel.nCommand, ID_INPUT_PROJECT_INFO) << KeyText(accel);
  }
}

TEST(LoadAccelerators, UnknownNumberGivesNothing) {
  // 127 and 129 lie on either side of the main frame's number, so a lookup by range or nearest
  // match would be caught.
  for (int nId : {0, 127, 129, -1}) EXPECT_TRUE(LoadAccelerators(nId).empty()) << nId;
}

TEST(KeyText, NamesModifiersThenKey) {
  struct Case {
    VirtualKey key;
    KeyModifiers fModifiers;
    std::string strText;
  };
  // Modifiers come out as Ctrl, Alt, Shift whatever order they were combined in: Shift | Ctrl
  // still gives "Ctrl+Shift+S".
  for (const Case& c : {
           Case{VK_N, Ctrl, "Ctrl+N"},
           Case{VK_A, None, "A"},
           Case{VK_Z, Shift, "Shift+Z"},
           Case{VK_BACK, Alt, "Alt+Backspace"},
           Case{VK_DELETE, Shift, "Shift+Del"},
           Case{VK_INSERT, Ctrl, "Ctrl+Ins"},
           Case{VK_INSERT, Shift, "Shift+Ins"},
           Case{VK_F1, None, "F1"},
           Case{VK_F6, Shift, "Shift+F6"},
           Case{VK_F10, Alt, "Alt+F10"},
           Case{VK_F12, Ctrl | Alt | Shift, "Ctrl+Alt+Shift+F12"},
           Case{VK_S, Shift | Ctrl, "Ctrl+Shift+S"},
       }) {
    SCOPED_TRACE(c.strText);
    EXPECT_EQ(KeyText(c.key, c.fModifiers), c.strText);
  }
}

TEST(KeyText, NumbersOutsideTheKeysHaveNoName) {
  // Just outside the letters and the function keys, and gaps between the others.
  for (int nKey : {0, 0x07, 0x09, 0x2C, 0x2F, 'A' - 1, 'Z' + 1, 0x6F, 0x7C, 0xFFFF}) {
    SCOPED_TRACE(nKey);
    EXPECT_EQ(KeyName(static_cast<VirtualKey>(nKey)), "");
    // An unnamed key empties the whole text; a bare "Ctrl+" must not be left over.
    EXPECT_EQ(KeyText(static_cast<VirtualKey>(nKey), Ctrl), "");
  }
  EXPECT_EQ(KeyName(VK_A), "A");
  EXPECT_EQ(KeyName(VK_Z), "Z");
  EXPECT_EQ(KeyName(VK_F1), "F1");
  EXPECT_EQ(KeyName(VK_F12), "F12");
}

}  // namespace
