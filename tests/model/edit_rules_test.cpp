/*
 * Tabulates which dialog endings mark the document modified, given the dialog's id, whether OK was
 * pressed, and the plate before and after.
 */
#include "model/edit_rules.h"

#include <gtest/gtest.h>

#include <limits>

#include "res/resource_ids.h"

namespace {

TEST(EditRules, WhichEditsMarkTheDocumentModified) {
  const Plate plate{10.0f, 20.0f, 0.375f, 0.8f, 0.3f};
  Plate thicker = plate;
  thicker.fThickness = 0.5f;
  // Zero and minus zero compare equal as floats, yet swapping one for the other is expected to
  // count as a change.
  Plate negativeZero = plate;
  negativeZero.fSideA = 0.0f;
  Plate zero = negativeZero;
  negativeZero.fSideA = -0.0f;
  // A NaN is unequal to itself, so a plain float comparison would report an edit although the
  // value was kept.
  Plate notANumber = plate;
  notANumber.fPoisson = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* pszName;
    int nDialog;
    bool bOk;
    Plate before;
    Plate after;
    bool bModified;
  };
  const Case cases[] = {
      {"Project Information, OK", IDD_PROJECT_INFO, true, plate, plate, true},
      {"Project Information, Cancel", IDD_PROJECT_INFO, false, plate, plate, true},
      {"Plate Input, OK with a new value", IDD_PLATE_INPUT, true, plate, thicker, true},
      {"Plate Input, OK with the same values", IDD_PLATE_INPUT, true, plate, plate, false},
      {"Plate Input, Cancel", IDD_PLATE_INPUT, false, plate, thicker, false},
      {"Plate Input, -0 for 0", IDD_PLATE_INPUT, true, zero, negativeZero, true},
      {"Plate Input, a not-a-number kept", IDD_PLATE_INPUT, true, notANumber, notANumber, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszName);
    EXPECT_EQ(EditMarksModified(c.nDialog, c.bOk, c.before, c.after), c.bModified);
  }
  // Project Information counts as an edit even when cancelled, in line with the table's second
  // case.
  EXPECT_TRUE(CountsAsEditAfterCancel(IDD_PROJECT_INFO));
  EXPECT_FALSE(CountsAsEditAfterCancel(IDD_PLATE_INPUT));
  EXPECT_FALSE(CountsAsEditAfterCancel(IDD_ABOUTBOX));
}

}  // namespace
