/*
 * Pins how the undo history behaves, first alone and then inside a document. An edit goes in as a
 * name with the contents before and after it; undo hands back the before side, redo the after
 * side, and an empty optional means there is no such step left. The saved state is a place in that
 * sequence, which steps can reach and a new edit can cut off. The document's modified flag is then
 * checked against that place.
 */
#include "model/edit_history.h"

#include <gtest/gtest.h>

#include <string>

#include "model/korvane_doc.h"
#include "tests/temp_dir.h"

namespace {

// The client alone differs between two such contents, so one letter tells which state a step
// returned.
DocumentFileContents WithClient(const char* pszClient) {
  DocumentFileContents contents;
  contents.strClient = pszClient;
  return contents;
}

TEST(EditHistory, StepsBackAndForthNamingEachEdit) {
  EditHistory history;
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.Undo().has_value());
  history.Add("Project Information", WithClient("A"), WithClient("B"));
  history.Add("Plate Input", WithClient("B"), WithClient("C"));
  EXPECT_EQ(history.UndoName(), "Plate Input");
  EXPECT_EQ(history.RedoName(), "");
  EXPECT_EQ(history.Undo()->strClient, "B");
  EXPECT_EQ(history.UndoName(), "Project Information");
  EXPECT_EQ(history.RedoName(), "Plate Input");
  EXPECT_EQ(history.Undo()->strClient, "A");
  EXPECT_FALSE(history.Undo().has_value());
  EXPECT_EQ(history.Redo()->strClient, "B");
  // A new edit after an undo: what was undone is gone.
  history.Add("Plate Input", WithClient("B"), WithClient("D"));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.Undo()->strClient, "B");
  EXPECT_EQ(history.Redo()->strClient, "D");
  history.Clear();
  EXPECT_FALSE(history.CanUndo());
  EXPECT_FALSE(history.CanRedo());
  EXPECT_TRUE(history.AtSaved());
}

TEST(EditHistory, KnowsTheSavedState) {
  EditHistory history;
  history.Add("1", WithClient("A"), WithClient("B"));
  // The mark sits after edit 1, at client B. Undoing edit 2 comes back to it; undoing edit 1 as
  // well goes past it, which counts as unsaved too.
  history.MarkSaved();
  history.Add("2", WithClient("B"), WithClient("C"));
  EXPECT_FALSE(history.AtSaved());
  history.Undo();
  EXPECT_TRUE(history.AtSaved());
  history.Undo();
  EXPECT_FALSE(history.AtSaved());
  // A different edit from before the saved state: it cannot be reached again.
  history.Add("3", WithClient("A"), WithClient("E"));
  history.Undo();
  EXPECT_FALSE(history.AtSaved());
}

TEST(EditHistory, ContentsCompareThePlateBitForBit) {
  DocumentFileContents a;
  DocumentFileContents b;
  EXPECT_TRUE(SameContents(a, b));
  // -0.0f == 0.0f is true, so comparing the floats by value would miss this change.
  b.plate.fSideA = -0.0f;
  EXPECT_FALSE(SameContents(a, b));
  b.plate.fSideA = 0.0f;
  b.strEngineer = "K. Ito";
  EXPECT_FALSE(SameContents(a, b));
}

// The document's side: undoing back to what the file holds leaves it
// unmodified, as the save did; New and Open start afresh.
TEST(DocumentUndo, BackAtTheSavedValuesTheDocumentIsUnmodified) {
  testutil::TempDir dir;
  CKorvaneDoc doc;
  const auto edit = [&doc](const char* pszName, float fSideA) {
    // Taken before the side changes, because RecordEdit is handed just this earlier state; the
    // document must already hold the new one when it is called.
    const DocumentFileContents before = ContentsOf(doc);
    doc.m_fSideA = fSideA;
    doc.RecordEdit(pszName, before);
    doc.SetModifiedFlag();
  };
  edit("Plate Input", 12.0f);
  ASSERT_TRUE(doc.OnSaveDocument(dir.Path() / "panel.kvn").Ok());
  EXPECT_FALSE(doc.IsModified());
  edit("Plate Input", 14.0f);
  EXPECT_TRUE(doc.Undo());
  EXPECT_EQ(doc.m_fSideA, 12.0f);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.Undo());
  // 10 is the side the new document started with, before the first edit.
  EXPECT_EQ(doc.m_fSideA, 10.0f);
  EXPECT_TRUE(doc.IsModified());
  EXPECT_FALSE(doc.Undo());
  EXPECT_TRUE(doc.Redo());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.RedoName(), "Plate Input");
  EXPECT_TRUE(doc.Redo());
  EXPECT_EQ(doc.m_fSideA, 14.0f);
  EXPECT_TRUE(doc.IsModified());

  // An edit that changes nothing is none to undo.
  const DocumentFileContents before = ContentsOf(doc);
  // Nothing has changed since the snapshot, so the last real edit still gives the undo name.
  doc.RecordEdit("Project Information", before);
  EXPECT_EQ(doc.UndoName(), "Plate Input");

  // Open starts afresh.
  ASSERT_TRUE(doc.OnOpenDocument(dir.Path() / "panel.kvn").Ok());
  EXPECT_EQ(doc.m_fSideA, 12.0f);
  EXPECT_FALSE(doc.CanUndo());
  EXPECT_FALSE(doc.CanRedo());
  // And New, which keeps the values.
  edit("Plate Input", 16.0f);
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.m_fSideA, 16.0f);
  EXPECT_FALSE(doc.CanUndo());
}

}  // namespace
