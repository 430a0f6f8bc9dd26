/*
 * Checks a table of numbered texts against a second, independently written list, and the functions
 * that cut such texts into parts. FixedStrings() holds the exact wordings and kOtherCommandPrompts
 * the numbers whose wording is free; together they must account for the whole table. Command texts
 * are split at their first line break into a prompt and a tooltip, and document texts at every
 * break into up to seven fields. A string added to the table therefore has to be entered in one of
 * the two lists here as well.
 */
#include "res/string_table.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>

#include "res/resource_ids.h"

namespace {

// Every string with a fixed text.
std::map<int, std::string> FixedStrings() {
  // The keys are plain numbers rather than the named constants, so renumbering a constant does not
  // silently change what is expected here.
  std::map<int, std::string> strings = {
      {128, "Korvane\n\nKorvan\n\n\nKorvane.Document\nKorvan Document"},
      {140, "Input Project Info\nInput Project Info"},
      {142, "Input Plate Parameters\nInput Plate Parameters"},
      {144, "Enter the plate and read the results in metres and millimetres\nMetric Units"},
      {57344, "Korvane"},
      {57345, "For Help, press F1"},
      {57346, "Select an object on which to get Help"},
      {57600, "Create a new document\nNew"},
      {57601, "Open an existing document\nOpen"},
      {57603, "Save the active document\nSave"},
      {57604, "Save the active document with a new name\nSave As"},
      {57606, "Change the printer and printing options\nPrint Setup"},
      {57607, "Print the active document\nPrint"},
      {57609, "Display full pages\nPrint Preview"},
      {57612, "Send the active document through electronic mail\nSend Mail"},
      {57634, "Copy the sheet and put it on the Clipboard\nCopy"},
      {57635, "Cut the selection and put it on the Clipboard\nCut"},
      {57637, "Insert Clipboard contents\nPaste"},
      {57643, "Undo the last action\nUndo"},
      {57644, "Redo the previously undone action\nRedo"},
      {57664, "Display program information, version number and copyright\nAbout"},
      {57665, "Quit the application; prompts to save documents\nExit"},
      {57667, "List Help topics\nHelp Topics"},
      {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
      {57670, "Display help for current task or command\nHelp"},
      {57680, "Switch to the next window pane\nNext Pane"},
      {57681, "Switch back to the previous window pane\nPrevious Pane"},
      {59137, "CAP"},
      {59138, "NUM"},
      {59139, "SCRL"},
      {59392, "Show or hide the toolbar\nToggle ToolBar"},
      {59393, "Show or hide the status bar\nToggle StatusBar"},
      {61184, "Change the window size"},
      {61185, "Change the window position"},
      {61186, "Reduce the window to an icon"},
      {61187, "Enlarge the window to full size"},
      {61188, "Switch to the next document window"},
      {61189, "Switch to the previous document window"},
      {61190, "Close the active window and prompts to save the documents"},
      {61202, "Restore the window to normal size"},
      {61203, "Activate Task List"},
      {61445, "Close print preview mode\nCancel Preview"},
      {59136, "EXT"},
      {59140, "OVR"},
      {59141, "REC"},
  };
  // These sixteen consecutive numbers share one text, which has no line break and so no tooltip.
  for (int nId = 57616; nId <= 57631; ++nId) strings[nId] = "Open this document";
  return strings;
}

// The prompts of commands nothing in the program raises; worded by us, so
// only their form is fixed.
const int kOtherCommandPrompts[] = {57602, 57605, 57632, 57633, 57636, 57640, 57641, 57642, 57653, 57666, 57668};

TEST(StringTable, HasEveryFixedTextExactly) {
  for (const auto& [nId, strText] : FixedStrings()) {
    SCOPED_TRACE(nId);
    // The comparison covers the entire text, line breaks included, so a prompt and its tooltip are
    // both fixed by it.
    EXPECT_EQ(LoadString(nId), strText);
  }
}

TEST(StringTable, OtherCommandsHaveAPromptAndATooltip) {
  for (int nId : kOtherCommandPrompts) {
    SCOPED_TRACE(nId);
    const std::string_view str = LoadString(nId);
    const std::string_view strPrompt = PromptText(str);
    const std::string_view strTooltip = TooltipText(str);
    // These two stop the test on an empty part, because front() and back() below need at least one
    // character.
    ASSERT_FALSE(strPrompt.empty());
    ASSERT_FALSE(strTooltip.empty());
    // TooltipText returns everything after the first break, so a second break in the string would
    // show up here.
    EXPECT_EQ(strTooltip.find('\n'), std::string_view::npos);
    // Same manner as the others: a capital first, no closing full stop.
    EXPECT_TRUE(strPrompt.front() >= 'A' && strPrompt.front() <= 'Z') << strPrompt;
    EXPECT_TRUE(strTooltip.front() >= 'A' && strTooltip.front() <= 'Z') << strTooltip;
    EXPECT_NE(strPrompt.back(), '.');
  }
}

// Merges both lists into one map, whose keys come out in ascending order, and walks it in step
// with the table. Equal sizes and equal numbers at every place show that the table has no extra,
// missing, repeated or misplaced entry.
TEST(StringTable, HoldsNothingElseAndIsOrdered) {
  std::map<int, std::string> expected = FixedStrings();
  // Only the numbers matter in this test, so the free wordings are entered as empty strings.
  for (int nId : kOtherCommandPrompts) expected.try_emplace(nId);
  const std::span<const StringEntry> table = StringTable();
  // Must stop the test on a mismatch: with a longer table the loop would move itExpected past the
  // end of the map.
  ASSERT_EQ(table.size(), expected.size());
  auto itExpected = expected.begin();
  for (const StringEntry& entry : table) {
    EXPECT_EQ(entry.nId, itExpected->first);
    ++itExpected;
  }
}

TEST(StringTable, OnlyPrintableTextAndLineBreaks) {
  for (const StringEntry& entry : StringTable()) {
    SCOPED_TRACE(entry.nId);
    // Allows a line break and the characters from space to tilde, so tabs, carriage returns and
    // non-ASCII bytes fail. The character is reported as a number because it may not be printable.
    for (char ch : entry.str) EXPECT_TRUE(ch == '\n' || (ch >= ' ' && ch <= '~')) << int{ch};
    EXPECT_FALSE(entry.str.empty());
    EXPECT_NE(entry.str.front(), ' ');
    EXPECT_NE(entry.str.back(), ' ');
    // A break at the end would mean a tooltip that is announced but empty.
    EXPECT_NE(entry.str.back(), '\n');
  }
}

TEST(LoadString, UnknownNumbersAreEmpty) {
  // Neighbours of known strings on both sides.
  for (int nId : {0, -1, 127, 129, 139, 141, 143, 57343, 57347, 57599, 57608, 57613, 57615, 57645, 57671, 57682,
                  59135, 59142, 59391, 59394, 61183, 61191, 61201, 61204, 61444, 61446, 65535, 1 << 30}) {
    SCOPED_TRACE(nId);
    EXPECT_EQ(LoadString(nId), "");
  }
  // The counterpart to the list above: numbers at the edges of runs, such as 57616 and 57631, must
  // still be found, so the lookup is not off by one at either end.
  for (int nId : {128, 57344, 57616, 57631, 61203, 61445}) EXPECT_NE(LoadString(nId), "") << nId;
}

TEST(CommandString, PromptBeforeTheBreakTooltipAfter) {
  struct Case {
    std::string_view str, strPrompt, strTooltip;
  };
  // The first break alone divides the text: "a\nb\nc" gives the prompt "a" and the tooltip "b\nc".
  // Without a break the whole text is the prompt, and a break at the start or end leaves that side
  // empty.
  for (const Case& c : {Case{"Create a new document\nNew", "Create a new document", "New"},
                        Case{"Open this document", "Open this document", ""}, Case{"", "", ""},
                        Case{"\nTip", "", "Tip"}, Case{"Prompt\n", "Prompt", ""}, Case{"a\nb\nc", "a", "b\nc"}}) {
    SCOPED_TRACE(std::string(c.str));
    EXPECT_EQ(PromptText(c.str), c.strPrompt);
    EXPECT_EQ(TooltipText(c.str), c.strTooltip);
  }
}

// Ties the named constants to the table: the text behind ID_INPUT_PLATE has the same words on both
// sides of its break.
TEST(CommandString, LastToolbarButtonShowsItsNameTwice) {
  EXPECT_EQ(PromptText(LoadString(ID_INPUT_PLATE)), "Input Plate Parameters");
  EXPECT_EQ(TooltipText(LoadString(ID_INPUT_PLATE)), "Input Plate Parameters");
  EXPECT_EQ(LoadString(AFX_IDS_IDLEMESSAGE), "For Help, press F1");
}

// The seven fields in their order.
using Fields = std::array<std::string_view, 7>;

// Lays the named fields out as an array so that one comparison covers all seven. The order must be
// that of the fields in the string, since the expected values are written in that order.
Fields FieldsOf(const DocStringFields& fields) {
  return {fields.strWindowTitle,  fields.strDocName,       fields.strFileNewName,    fields.strFilterName,
          fields.strFilterExt,    fields.strRegFileTypeId, fields.strRegFileTypeName};
}

// One string and the fields it must give. A shorter list, such as {"Title"}, leaves the remaining
// views empty, which is just what missing fields should be.
struct DocStringCase {
  const char* pszName;
  std::string_view strDocString;
  Fields fields;
};

class DocStringSplit : public testing::TestWithParam<DocStringCase> {};

// Missing fields are empty and extra ones ignored.
TEST_P(DocStringSplit, GivesTheSevenFields) {
  EXPECT_EQ(FieldsOf(SplitDocString(GetParam().strDocString)), GetParam().fields);
}

// The first case takes the real frame string, in which empty fields lie between filled ones; the
// others vary the count from none to eight. The names become part of the test names, so they must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    DocString, DocStringSplit,
    testing::Values(
        DocStringCase{"TheFramesOwn", LoadString(IDR_MAINFRAME),
                      {"Korvane", "", "Korvan", "", "", "Korvane.Document", "Korvan Document"}},
        DocStringCase{"Empty", "", {}},
        DocStringCase{"OneField", "Title", {"Title"}},
        DocStringCase{"ThreeFields", "a\nb\nc", {"a", "b", "c"}},
        DocStringCase{"SevenFields", "1\n2\n3\n4\n5\n6\n7", {"1", "2", "3", "4", "5", "6", "7"}},
        DocStringCase{"EightFields", "1\n2\n3\n4\n5\n6\n7\n8", {"1", "2", "3", "4", "5", "6", "7"}}),
    [](const testing::TestParamInfo<DocStringCase>& param) { return std::string(param.param.pszName); });

}  // namespace
