/*
 * Keeps edits in one list split by m_nDone: those before it are done, those from it on can be
 * redone.
 */
#include "model/edit_history.h"

bool SameContents(const DocumentFileContents& x, const DocumentFileContents& y) {
  // lastSwitch is left out, since the file does not keep it.
  return SameBits(x.plate, y.plate) && x.units == y.units && x.strClient == y.strClient && x.strProject == y.strProject &&
         x.strTask == y.strTask && x.strProjectNo == y.strProjectNo && x.strEngineer == y.strEngineer;
}

void EditHistory::Add(std::string strName, DocumentFileContents before, DocumentFileContents after) {
  m_edits.resize(m_nDone);
  // Saved after 3 edits, then 2 undone: a new edit at 1 drops the saved state, and without the
  // reset AtSaved would match wrongly once 3 edits were done again.
  if (m_nSaved && *m_nSaved > m_nDone) m_nSaved.reset();
  m_edits.push_back({std::move(strName), std::move(before), std::move(after)});
  ++m_nDone;
}

std::string EditHistory::UndoName() const { return CanUndo() ? m_edits[m_nDone - 1].strName : std::string(); }

std::string EditHistory::RedoName() const { return CanRedo() ? m_edits[m_nDone].strName : std::string(); }

std::optional<DocumentFileContents> EditHistory::Undo() {
  if (!CanUndo()) return std::nullopt;
  return m_edits[--m_nDone].before;
}

std::optional<DocumentFileContents> EditHistory::Redo() {
  if (!CanRedo()) return std::nullopt;
  return m_edits[m_nDone++].after;
}

void EditHistory::Clear() {
  m_edits.clear();
  m_nDone = 0;
  m_nSaved = 0;
}
