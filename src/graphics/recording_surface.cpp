/*
 * Passes each drawing call to the base surface, which updates the selection, colours and position,
 * and then appends an entry to a growing log. An entry is filled in three steps: a kind, the
 * call's own arguments, and a snapshot of the state the base now holds. Callers get the base's
 * return value unchanged, so code that draws here runs as it would on the plain base. Fonts and
 * pens made here get numbers from one shared counter, and the table from pointer to number lives
 * beside the log and is not emptied with it.
 */
#include "graphics/recording_surface.h"

#include <algorithm>

namespace platform {

// A linear search by pointer. Entries go when their object is deleted, so an address that is
// reused for a later object does not answer with the old number.
int RecordingSurface::NameOf(HGDIOBJ hObject) const {
  for (const auto& [pObject, nName] : m_names)
    if (pObject == hObject) return nName;
  return 0;
}

// The reference points into m_calls, so it holds only until the next Record, which may move the
// entries. Each override finishes its entry before another call can be recorded.
RecordedCall& RecordingSurface::Record(Kind kind) {
  RecordedCall& call = m_calls.emplace_back();
  call.kind = kind;
  return call;
}

// The state is taken after the base has applied the call.
namespace {

// Font and pen are read through without a null check: the base starts with stock objects and
// ignores a null selection. The values are copied, so an entry stays readable after its font or
// pen is deleted.
void TakeState(const RecordingSurface& surface, RecordedCall& call) {
  const HFONT hFont = surface.GetCurrentFont();
  call.nFont = surface.NameOf(hFont);
  call.font = hFont->Desc();
  const HPEN hPen = surface.GetCurrentPen();
  call.nPen = surface.NameOf(hPen);
  call.nPenStyle = hPen->Style();
  call.nPenWidth = hPen->Width();
  call.penColor = hPen->Color();
  // Compares pointers, not colours: only the stock object itself counts as the white brush.
  call.bStockWhiteBrush = surface.GetCurrentBrush() == GetStockObject(WHITE_BRUSH);
  call.textColor = surface.GetTextColor();
  call.position = surface.GetCurrentPosition();
}

}  // namespace

HFONT RecordingSurface::CreateFont(const FontDesc& desc) {
  const HFONT hFont = Surface::CreateFont(desc);
  // Registered before the snapshot. Fonts and pens share the counter: a font made first is 1, a
  // pen made next is 2.
  m_names.emplace_back(hFont, m_nNextName);
  RecordedCall& call = Record(Kind::CreateFont);
  call.nObject = m_nNextName++;
  call.bResult = hFont != nullptr;
  TakeState(*this, call);
  call.font = desc;  // the font created, not the one selected
  return hFont;
}

HPEN RecordingSurface::CreatePen(int nStyle, int nWidth, COLORREF color) {
  const HPEN hPen = Surface::CreatePen(nStyle, nWidth, color);
  m_names.emplace_back(hPen, m_nNextName);
  RecordedCall& call = Record(Kind::CreatePen);
  // The new pen is not selected yet, so the snapshot still describes the previous pen; the new
  // one's style, width and colour are found in args.
  call.nObject = m_nNextName++;
  call.args = {nStyle, nWidth, static_cast<std::int32_t>(color)};
  TakeState(*this, call);
  return hPen;
}

bool RecordingSurface::DeleteObject(HGDIOBJ hObject) {
  // The number must be read before the entry is erased below, or a successful deletion would be
  // recorded as object 0.
  const int nName = NameOf(hObject);
  const bool bDeleted = Surface::DeleteObject(hObject);
  // A refused deletion keeps its number, since the object lives on: deleting the selected font 1
  // records nObject 1 with bResult false, and font 1 can still be named later.
  if (bDeleted) std::erase_if(m_names, [hObject](const auto& entry) { return entry.first == hObject; });
  RecordedCall& call = Record(Kind::DeleteObject);
  call.nObject = nName;
  call.bResult = bDeleted;
  TakeState(*this, call);
  return bDeleted;
}

HFONT RecordingSurface::SelectObject(HFONT hFont) {
  const HFONT hPrevious = Surface::SelectObject(hFont);
  RecordedCall& call = Record(Kind::SelectFont);
  call.nObject = NameOf(hFont);
  // The base returns null when asked to select a null font and keeps the old one, so bResult is
  // false and nFont still names the font in force.
  call.bResult = hPrevious != nullptr;
  TakeState(*this, call);
  return hPrevious;
}

HPEN RecordingSurface::SelectObject(HPEN hPen) {
  const HPEN hPrevious = Surface::SelectObject(hPen);
  RecordedCall& call = Record(Kind::SelectPen);
  call.nObject = NameOf(hPen);
  // As for fonts, false marks a null pen, which left the selection as it was.
  call.bResult = hPrevious != nullptr;
  TakeState(*this, call);
  return hPrevious;
}

HBRUSH RecordingSurface::SelectStockObject(int nIndex) {
  const HBRUSH hPrevious = Surface::SelectStockObject(nIndex);
  RecordedCall& call = Record(Kind::SelectStockObject);
  call.args = {nIndex};
  // False means that the index gave no brush and the selected brush stayed.
  call.bResult = hPrevious != nullptr;
  TakeState(*this, call);
  return hPrevious;
}

COLORREF RecordingSurface::SetTextColor(COLORREF color) {
  const COLORREF previous = Surface::SetTextColor(color);
  RecordedCall& call = Record(Kind::SetTextColor);
  call.args = {static_cast<std::int32_t>(color)};
  TakeState(*this, call);
  return previous;
}

HPALETTE RecordingSurface::SelectPalette(HPALETTE hPalette, bool bForceBackground) {
  const HPALETTE hPrevious = Surface::SelectPalette(hPalette, bForceBackground);
  RecordedCall& call = Record(Kind::SelectPalette);
  // Keeps the number of entries, not the palette, which may be gone when the log is read; no
  // palette counts as 0. The previous palette is null on the first selection, so bResult is not
  // derived from it.
  call.args = {bForceBackground ? 1 : 0, hPalette ? static_cast<std::int32_t>(hPalette->Entries().size()) : 0};
  TakeState(*this, call);
  return hPrevious;
}

unsigned RecordingSurface::RealizePalette() {
  const unsigned nMapped = Surface::RealizePalette();
  RecordedCall& call = Record(Kind::RealizePalette);
  // Here args holds the result, as the call has no arguments.
  call.args = {static_cast<std::int32_t>(nMapped)};
  TakeState(*this, call);
  return nMapped;
}

int RecordingSurface::SetStretchBltMode(int nMode) {
  const int nPrevious = Surface::SetStretchBltMode(nMode);
  RecordedCall& call = Record(Kind::SetStretchBltMode);
  // The snapshot has no field for the stretch mode, so this argument is its one trace in the log.
  call.args = {nMode};
  TakeState(*this, call);
  return nPrevious;
}

bool RecordingSurface::TextOut(int x, int y, std::string_view strText) {
  const bool bResult = Surface::TextOut(x, y, strText);
  RecordedCall& call = Record(Kind::TextOut);
  call.args = {x, y};
  // Copied, because the view may refer to a buffer that does not outlive the call.
  call.strText = std::string(strText);
  TakeState(*this, call);
  return bResult;
}

POINT RecordingSurface::MoveTo(int x, int y) {
  const POINT previous = Surface::MoveTo(x, y);
  RecordedCall& call = Record(Kind::MoveTo);
  call.args = {x, y};
  TakeState(*this, call);
  return previous;
}

bool RecordingSurface::LineTo(int x, int y) {
  // Taken before the base moves the position. After MoveTo(10, 20), LineTo(50, 20) records the
  // points (10, 20) and (50, 20), and the snapshot's position is already (50, 20).
  const POINT from = GetCurrentPosition();
  const bool bResult = Surface::LineTo(x, y);
  RecordedCall& call = Record(Kind::LineTo);
  call.args = {x, y};
  call.points = {from, POINT{x, y}};
  TakeState(*this, call);
  return bResult;
}

bool RecordingSurface::Rectangle(int nLeft, int nTop, int nRight, int nBottom) {
  const bool bResult = Surface::Rectangle(nLeft, nTop, nRight, nBottom);
  RecordedCall& call = Record(Kind::Rectangle);
  call.args = {nLeft, nTop, nRight, nBottom};
  TakeState(*this, call);
  return bResult;
}

bool RecordingSurface::Polygon(std::span<const POINT> points) {
  const bool bResult = Surface::Polygon(points);
  RecordedCall& call = Record(Kind::Polygon);
  // The span only borrows the caller's points, so they are copied.
  call.points.assign(points.begin(), points.end());
  TakeState(*this, call);
  return bResult;
}

int RecordingSurface::StretchDIBits(int xDest, int yDest, int cxDest, int cyDest, int xSrc, int ySrc, int cxSrc,
                                    int cySrc, const void* pBits, const BITMAPINFOHEADER* pInfo, unsigned nUsage,
                                    std::uint32_t nRop) {
  const int nLines =
      Surface::StretchDIBits(xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, pBits, pInfo, nUsage, nRop);
  RecordedCall& call = Record(Kind::StretchDIBits);
  call.args = {xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc, static_cast<std::int32_t>(nUsage),
               static_cast<std::int32_t>(nRop)};
  // Tells whether a bitmap was given, not how many lines were copied: with both pointers set and
  // cySrc 0 the call returns 0, yet this is true. The pixels themselves are not kept.
  call.bResult = pBits != nullptr && pInfo != nullptr;
  TakeState(*this, call);
  return nLines;
}

// Returns copies in call order, which stay valid after Clear, unlike the reference from Calls.
std::vector<RecordedCall> RecordingSurface::CallsOf(Kind kind) const {
  std::vector<RecordedCall> calls;
  std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(calls),
               [kind](const RecordedCall& call) { return call.kind == kind; });
  return calls;
}

}  // namespace platform
