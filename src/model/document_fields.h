#pragma once
/// What each field of the two edit dialogs is in the document, by its
/// control number: the one table the window's view and the browser's module
/// both take the document's side of an edit from.

#include <string>

#include "model/brace_sizing.h"
#include "model/korvane_doc.h"

struct DocumentField {
  int nId;
  float Plate::*pNumber = nullptr;            ///< a plate value, or
  std::string CKorvaneDoc::*pText = nullptr;  ///< a project text
};

/// The document's field for control nId; nullptr for a control that is none.
const DocumentField* DocumentFieldOf(int nId);

/// Whether an edit in dialog nDialog takes field nId back into the document:
/// not a field its template shows read only (the company lines only show
/// the company).
bool TakesFieldBack(int nDialog, int nId);
