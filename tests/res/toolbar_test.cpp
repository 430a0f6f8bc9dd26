/*
 * Checks the main toolbar against a literal list of slots and against the layout of its bitmap. A
 * slot is either a button with a command and an image or a separator with command 0 and image -1.
 * The tests tie the two together by requiring images to be used in button order, with none left
 * over.
 */
#include "res/toolbar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(MainToolBar, HasFourteenSlotsInOrder) {
  // Images counted from 1 as on the bitmap; 0 for a separator.
  struct Row {
    int nCommand;
    int nImageFromOne;
  };
  const std::vector<Row> expected = {
      {57600, 1}, {57601, 2}, {57603, 3}, {0, 0}, {57635, 4}, {57634, 5},  {57637, 6},
      {0, 0},     {57607, 7}, {57609, 8}, {0, 0}, {57664, 9}, {57669, 10}, {142, 11},
  };
  const ToolBarResource* pToolBar = LoadToolBar(IDR_MAINFRAME);
  ASSERT_NE(pToolBar, nullptr);
  ASSERT_EQ(pToolBar->slots.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("slot " + std::to_string(i + 1));
    EXPECT_EQ(pToolBar->slots[i].nCommand, expected[i].nCommand);
    // Turns the count from 1 into an index from 0: the first button's 1 becomes 0, and a
    // separator's 0 becomes -1.
    EXPECT_EQ(pToolBar->slots[i].nImage, expected[i].nImageFromOne - 1);
    EXPECT_EQ(pToolBar->slots[i].IsSeparator(), expected[i].nCommand == 0);
  }
}

TEST(MainToolBar, ButtonsOfSixteenByFifteenFromTheToolbarBitmap) {
  const ToolBarResource* pToolBar = LoadToolBar(IDR_MAINFRAME);
  ASSERT_NE(pToolBar, nullptr);
  EXPECT_EQ(pToolBar->nVersion, 1);
  EXPECT_EQ(pToolBar->cxButton, 16);
  EXPECT_EQ(pToolBar->cyButton, 15);
  EXPECT_EQ(pToolBar->nBitmap, IDB_TOOLBAR);
  EXPECT_EQ(pToolBar->nImages, 11);
  // The bitmap is 176 pixels wide: the images fill it exactly.
  EXPECT_EQ(pToolBar->nImages * pToolBar->cxButton, 176);
}

TEST(MainToolBar, TheNthButtonUsesTheNthImage) {
  const ToolBarResource* pToolBar = LoadToolBar(IDR_MAINFRAME);
  ASSERT_NE(pToolBar, nullptr);
  // Serves as both the count and the image expected next. Separators do not advance it, so the cut
  // button in the fifth slot must use image 3.
  int nButtons = 0;
  int nSeparators = 0;
  std::set<int> commands;
  for (const ToolBarSlot& slot : pToolBar->slots) {
    if (slot.IsSeparator()) {
      ++nSeparators;
      EXPECT_EQ(slot.nImage, -1);
      // Leaves before the check for repeats, which the separators' shared command 0 would fail.
      continue;
    }
    SCOPED_TRACE(slot.nCommand);
    EXPECT_EQ(slot.nImage, nButtons);
    EXPECT_GE(slot.nImage, 0);
    EXPECT_LT(slot.nImage, pToolBar->nImages);
    EXPECT_TRUE(commands.insert(slot.nCommand).second) << "command on two buttons";
    ++nButtons;
  }
  EXPECT_EQ(nButtons, 11);
  EXPECT_EQ(nSeparators, 3);
  // Since each button took the next image, equal counts mean that no image in the strip is unused.
  EXPECT_EQ(nButtons, pToolBar->nImages);
}

TEST(LoadToolBar, UnknownNumberGivesNothing) {
  // IDB_LOGO names a bitmap but no toolbar.
  for (int nId : {0, 127, 129, IDB_LOGO}) EXPECT_EQ(LoadToolBar(nId), nullptr) << nId;
}

}  // namespace
