// The module's exports: what the page calls, under the names it calls them
// by. Texts cross as UTF-8 in the module's memory; a function that gives a
// text leaves it in the out buffer (kv_out, kv_out_size) until the next call
// that gives one.

#pragma once

#include <cstddef>
#include <cstdint>

// Each is exported under its own name, which is all the page sees of it.
extern "C" {

/// The page's: takes the next bytes of a file the module is making, which
/// the module then no longer holds.
[[clang::import_module("korvane"), clang::import_name("take_bytes")]]
void kv_take_bytes(const char* p, std::size_t n);

[[clang::export_name("kv_alloc")]]
void* kv_alloc(std::size_t nBytes);

[[clang::export_name("kv_free")]]
void kv_free(void* p);

[[clang::export_name("kv_out")]]
const char* kv_out();

[[clang::export_name("kv_out_size")]]
std::size_t kv_out_size();

/// The calculation on the bits of five floats, for the tests that hold the
/// module to the native program: area (float) then the four doubles.
[[clang::export_name("kv_compute")]]
void kv_compute(std::uint32_t a, std::uint32_t b, std::uint32_t tp, std::uint32_t k, std::uint32_t nu,
                void* pOut);

/// A field's text read by the number rule: 1 and the float's bits at pOut,
/// or 0 when it does not read.
[[clang::export_name("kv_parse_number")]]
int kv_parse_number(const char* p, std::size_t n, std::uint32_t* pOut);

/// The bytes deflated as a zlib stream with deflateInit2's level, window and
/// memory level, the stream in the out buffer; zlib's status. For the tests
/// that hold the module's zlib to the desktop's.
[[clang::export_name("kv_deflate")]]
int kv_deflate(const char* p, std::size_t n, int nLevel, int nWindowBits, int nMemLevel);

/// A sheet picture (IDB_LOGO, IDB_FORMULATION) packed as PNG by the module,
/// in the out buffer; 1 for any other number.
[[clang::export_name("kv_picture_png")]]
int kv_picture_png(int nId);

[[clang::export_name("kv_doc_reset")]]
void kv_doc_reset();

/// File New: a new untitled document that keeps the values, as the window's.
[[clang::export_name("kv_new")]]
void kv_new();

[[clang::export_name("kv_open")]]
int kv_open(const char* pBytes, std::size_t nBytes, const char* pName, std::size_t nName);

/// Save as the named file: the bytes to download, or the message; the
/// document takes the name and is clean once saved.
[[clang::export_name("kv_save")]]
int kv_save(const char* pName, std::size_t nName);

/// The document's bytes, its name and whether it is modified, to keep in the
/// browser's storage; none of them changes.
[[clang::export_name("kv_keep")]]
int kv_keep();

[[clang::export_name("kv_set_state")]]
void kv_set_state(const char* pTitle, std::size_t nTitle, int bNamed, int bModified);

[[clang::export_name("kv_title")]]
int kv_title();

[[clang::export_name("kv_named")]]
int kv_named();

[[clang::export_name("kv_modified")]]
int kv_modified();

/// The sheet as SVG, dated from nTime (seconds since 1970; the page gives
/// the user's day as noon UTC, which the module's clock reads as it is).
[[clang::export_name("kv_sheet")]]
int kv_sheet(double dTime);

/// The sheet as PDF, what `--export sheet.pdf` writes: the file dated
/// dTime (seconds since 1970), the title block the day it is then on a
/// clock nUtcOffsetMinutes east of UTC (the page's own).
[[clang::export_name("kv_sheet_pdf")]]
int kv_sheet_pdf(double dTime, int nUtcOffsetMinutes);

/// The two result lines as the sheet prints them, the diameter sign in its
/// place, as JSON: what the page's live region says after an edit.
[[clang::export_name("kv_result_lines")]]
int kv_result_lines();

/// The dialog a double-click at (x, y) page units, y down, opens after the
/// dialog nAfterDialog (0 at first), or 0: the window's own hit test, on the
/// last sheet drawn.
[[clang::export_name("kv_edit_at")]]
int kv_edit_at(std::int32_t x, std::int32_t y, int nAfterDialog);

/// A dialog as the page builds it: the template in pixels of a 96 dpi
/// screen, and its fields in the order the data exchange takes them, with
/// their limits, labels, units and the document's values; each control's
/// text also as shown, around its mnemonic; whether the edit counts after
/// Cancel.
[[clang::export_name("kv_dialog")]]
int kv_dialog(int nId);

/// OK in a dialog: the fields' texts in kv_dialog's order, each after its
/// length in bytes (four bytes, little-endian). Checked in that order as the window checks them: the first that
/// fails gives its index and the window's message (in the out buffer), and
/// nothing changes; else the document takes them as the window's view does
/// and -1 comes back.
[[clang::export_name("kv_dialog_ok")]]
int kv_dialog_ok(int nId, const char* p, std::size_t n);

/// Metric units checked (metric 1) or cleared in the open Plate Input: the
/// fields' texts as for kv_dialog_ok, converted as the window converts them.
/// -1 when done, the fields' new texts and labels in the out buffer as JSON;
/// else the field refused, or the number of fields for a refused switch,
/// and why in the out buffer; -2 for texts that are not the dialog's.
[[clang::export_name("kv_dialog_units")]]
int kv_dialog_units(int nId, const char* p, std::size_t n, int nMetric);

/// Cancel: Project Information marks the document edited all the same.
[[clang::export_name("kv_dialog_cancel")]]
void kv_dialog_cancel(int nId);

/// The document's units: 1 for metric.
[[clang::export_name("kv_metric")]]
int kv_metric();

/// Input, Metric Units: switches the document's units as the window does.
/// 0 when done; else 1, and why in the out buffer.
[[clang::export_name("kv_switch_units")]]
int kv_switch_units();

/// How many characters a text has, as the fields' limits count them.
[[clang::export_name("kv_count_characters")]]
std::size_t kv_count_characters(const char* p, std::size_t n);

/// A schedule, read a step at a time. See ScheduleRun.
[[clang::export_name("kv_schedule_begin")]]
void kv_schedule_begin(const char* p, std::size_t n, const char* pName, std::size_t nName);

/// Up to nRows more rows: 0 while there are more, 1 at the end, with the
/// results' piece in the out buffer; 2 on the schedule's problem, which the
/// out buffer then holds.
[[clang::export_name("kv_schedule_step")]]
int kv_schedule_step(int nRows);

/// The largest schedule read: the page hands over no more than a byte past it.
[[clang::export_name("kv_schedule_limit")]]
double kv_schedule_limit();

[[clang::export_name("kv_schedule_done")]]
int kv_schedule_done();

/// How far into the schedule's bytes the reading is, as a fraction.
[[clang::export_name("kv_schedule_progress")]]
double kv_schedule_progress();

[[clang::export_name("kv_schedule_note")]]
int kv_schedule_note();

[[clang::export_name("kv_schedule_summary")]]
int kv_schedule_summary(int nFirst, int nCount);

[[clang::export_name("kv_schedule_end")]]
void kv_schedule_end();

/// The PDF package of the schedule read last, with or without its summary,
/// what `--batch --export [--summary]` writes, dated as kv_sheet_pdf. 1
/// when there is no schedule read whole without a problem. See PackageRun.
[[clang::export_name("kv_package_begin")]]
int kv_package_begin(int bSummary, double dTime, int nUtcOffsetMinutes);

/// Up to nRows more rows: 0 while there are more, 1 at the end, the
/// package's next bytes handed to kv_take_bytes as they are written; 2 on a
/// problem, which the out buffer then holds.
[[clang::export_name("kv_package_step")]]
int kv_package_step(int nRows);

/// How far the package is, as a fraction.
[[clang::export_name("kv_package_progress")]]
double kv_package_progress();

[[clang::export_name("kv_package_end")]]
void kv_package_end();

/// What the page takes from the core rather than writing it again: the
/// dialogs' numbers, the document size limit, the summary's lines a page,
/// the sheet's size in page units and as a 96 dpi PNG, the documents'
/// extension, the SVG's font-family of the sans serif, script and symbol
/// faces, and the menus, toolbar and shortcuts (page_commands.h).
[[clang::export_name("kv_page")]]
int kv_page();

/// The window's title for the document: "Untitled - Korvane".
[[clang::export_name("kv_frame_title")]]
int kv_frame_title();

/// "Save changes to Untitled?"
[[clang::export_name("kv_save_prompt")]]
int kv_save_prompt();

/// The name a save offers: the document's own, or "Untitled.kvn".
[[clang::export_name("kv_file_name")]]
int kv_file_name();

/// A text as shown, split around its mnemonic: {before, key, after}.
[[clang::export_name("kv_mnemonic")]]
int kv_mnemonic(const char* p, std::size_t n);

}  // extern "C"
