#pragma once
/// Which edit a double-click on the sheet opens: the title block, the input
/// rows and the drawn plate, tested in that order on the screen's mapping.

#include <array>
#include <cstdint>

#include "graphics/gdi.h"
#include "graphics/page_mapping.h"

/// The title block with the page's top margin above it, in page units.
platform::RECT TitleBlockHitRect();

/// The band of the three input rows for the input block's row nBlockRow
/// (s_nBlockRow), in page units.
platform::RECT InputBlockHitRect(std::int32_t nBlockRow);

/// Whether a click at ptClient (device pixels, y down) lies in the title
/// block's rectangle: the Project Information edit. Rectangles are converted
/// corner by corner with the repaint's own mapping and never reordered, so
/// one drawn reversed stays empty.
bool HitsProjectInfo(const platform::PageMapping& mapping, platform::POINT ptClient);

/// Whether a click at ptClient lies in the input rows of nBlockRow or in the
/// plate rectangle rcSketch (s_rcSketch): the Plate Input edit, once.
bool HitsPlateInput(const platform::PageMapping& mapping, platform::POINT ptClient, std::int32_t nBlockRow,
                    const platform::RECT& rcSketch);

/// The edits a double-click at ptClient opens, one after another: the dialog
/// to open after nAfterDialog (0 to start), or 0 when there is none. Project
/// Information comes first; Plate Input is tested when asked, that is once
/// the first edit has closed, on the sheet as drawn since (nBlockRow and
/// rcSketch as they are then).
int SheetEditAt(const platform::PageMapping& mapping, platform::POINT ptClient, std::int32_t nBlockRow,
                const platform::RECT& rcSketch, int nAfterDialog);

/// The parts of the sheet that the keyboard moves between, in reading order.
enum class SheetRegion { TitleBlock, InputRows, Results, PlateSketch };
inline constexpr std::array<SheetRegion, 4> kSheetRegions = {SheetRegion::TitleBlock, SheetRegion::InputRows,
                                                             SheetRegion::Results, SheetRegion::PlateSketch};

/// What the part shows, in page units: the title block's band, the input
/// rows of nBlockRow, the two result lines below them (as wide as the
/// widest line they print), the drawn plate rcSketch (s_rcSketch).
platform::RECT SheetRegionRect(SheetRegion region, std::int32_t nBlockRow, const platform::RECT& rcSketch);

/// Whether Enter on the part opens Project Information; the other parts open
/// Plate Input, as a double-click on the input rows or the plate does (the
/// results follow from the plate).
inline bool OpensProjectInfo(SheetRegion region) { return region == SheetRegion::TitleBlock; }
