#pragma once
/// The document's edits, for Undo and Redo: each with its name ("Plate
/// Input") and the values before and after it.
///
/// The values are what the file keeps (DocumentFileContents), so that going
/// back to the saved state gives the document the file has; the history
/// knows which state that is.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "model/document_file.h"

/// Whether two sets of values are the same, the plate bit for bit.
bool SameContents(const DocumentFileContents& x, const DocumentFileContents& y);

class EditHistory {
 public:
  /// An edit done: what it is called, and the values before and after it.
  /// What was undone can no longer be redone.
  void Add(std::string strName, DocumentFileContents before, DocumentFileContents after);

  bool CanUndo() const { return m_nDone > 0; }
  bool CanRedo() const { return m_nDone < m_edits.size(); }
  /// The name of the edit Undo or Redo would take back or do again; empty
  /// when there is none.
  std::string UndoName() const;
  std::string RedoName() const;

  /// Steps back or forth one edit: the values to give the document, none
  /// when there is nothing to undo or redo.
  std::optional<DocumentFileContents> Undo();
  std::optional<DocumentFileContents> Redo();

  /// Starts afresh, the values now being the saved ones: nothing to undo.
  void Clear();
  /// The values now are those the file holds.
  void MarkSaved() { m_nSaved = m_nDone; }
  /// Whether Undo and Redo have come back to the values the file holds.
  bool AtSaved() const { return m_nSaved == m_nDone; }

 private:
  struct Edit {
    std::string strName;
    DocumentFileContents before;
    DocumentFileContents after;
  };
  std::vector<Edit> m_edits;
  std::size_t m_nDone = 0;
  // None once the saved state is gone from the history.
  std::optional<std::size_t> m_nSaved = 0;
};
