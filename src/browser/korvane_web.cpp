// The browser edition's entry points (module_exports.h): the page calls
// these on the one document the module holds.

#include "browser/module_exports.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

#include "dib/dib.h"
#include "formats/png_encoder.h"
#include "framework/data_exchange.h"
#include "framework/dialog_labels.h"
#include "framework/dialog_units.h"
#include "graphics/page_mapping.h"
#include "graphics/text_measure.h"
#include "model/brace_sizing.h"
#include "model/document_fields.h"
#include "model/document_file.h"
#include "model/edit_rules.h"
#include "model/korvane_doc.h"
#include "res/string_table.h"
#include "res/dialog_templates.h"
#include "res/resource_ids.h"
#include "res/resources.h"
#include "sheet/sheet_hit_test.h"
#include "sheet/sheet_pdf.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"
#include "sheet/sheet_state.h"
#include "sheet/sheet_svg.h"
#include "sheet/sheet_text.h"
#include "sheet/summary_page.h"
#include "text/face_names.h"
#include "browser/page_commands.h"
#include "browser/package_run.h"
#include "browser/schedule_run.h"

namespace {

using nlohmann::json;

// The bytes of a file being made, to the page as they are written.
class PageSink final : public platform::PdfSink {
 public:
  // Each piece is passed straight on and not kept here, so a long package does not pile up in the
  // module. The empty string tells the writer that nothing went wrong.
  std::string Write(std::string_view bytes) override {
    kv_take_bytes(bytes.data(), bytes.size());
    return {};
  }
};

// What lasts between two calls from the page. The package is made from the schedule and writes to
// pageSink, so it is declared after both, is destroyed first, and is reset before the schedule is
// replaced or dropped.
struct Module {
  std::unique_ptr<CKorvaneDoc> doc = std::make_unique<CKorvaneDoc>();
  std::string strOut;
  std::time_t nSheetTime = 0;
  std::unique_ptr<ScheduleRun> schedule;
  PageSink pageSink;
  std::unique_ptr<PackageRun> package;
  double dPdfTime = 0;
  int nPdfOffsetMinutes = 0;
  // The open Plate Input's units, as its Metric units box has them.
  struct PlateForm {
    UnitSystem units = UnitSystem::kUs;
    std::optional<UnitSwitch> last;
    std::optional<Plate> switched;  ///< what the last switch put in the fields
  };
  // Set when kv_dialog opens Plate Input and cleared by its OK or Cancel. While it is empty,
  // FormUnits answers with the document's units.
  std::optional<PlateForm> form;
};

Module& The() {
  static Module module;
  return module;
}

CKorvaneDoc& Doc() { return *The().doc; }

std::string_view View(const char* p, std::size_t n) { return std::string_view(p, n); }

// A PDF's clock: the instant the page gives, and the day on the page's own
// clock, which the module's knows no time zone for.
void SetPdfClock() {
  const auto nTime = static_cast<std::time_t>(The().dPdfTime);
  // The page gives the offset in minutes and the clock takes seconds: 120 becomes 7200.
  SetSheetClock([nTime] { return nTime; }, true, The().nPdfOffsetMinutes * 60);
}

void KeepPdfClock(double dTime, int nUtcOffsetMinutes) {
  // Outside the range a PDF date and the offset can hold, the clock's start.
  const bool bTime = std::isfinite(dTime) && dTime >= 0 && dTime <= 253402300799.0;
  The().dPdfTime = bTime ? std::floor(dTime) : 0;
  The().nPdfOffsetMinutes = nUtcOffsetMinutes >= -24 * 60 && nUtcOffsetMinutes <= 24 * 60 ? nUtcOffsetMinutes : 0;
  SetPdfClock();
}

// Leaves a result for the page to fetch with kv_out and kv_out_size, replacing the one before. It
// returns 0 so that an entry point can end in "return Give(...)" to report success.
int Give(std::string str) {
  The().strOut = std::move(str);
  return 0;
}

// A pointer to a member, not a value, so the same lookup serves the document's plate, the copy
// being edited and the plate a switch made. It is null for an id that has no field, so test it
// before use.
float Plate::*NumberMember(int nId) {
  const DocumentField* pField = DocumentFieldOf(nId);
  return pField ? pField->pNumber : nullptr;
}

std::string CKorvaneDoc::*TextMember(int nId) {
  const DocumentField* pField = DocumentFieldOf(nId);
  return pField ? pField->pText : nullptr;
}

bool IsReadOnly(const DialogControl* pControl) {
  return pControl != nullptr && (pControl->dwStyle & ES_READONLY) == ES_READONLY;
}

const char* KindName(DialogControlKind kind) {
  switch (kind) {
    case DialogControlKind::PushButton:
      return "button";
    case DialogControlKind::DefPushButton:
      return "default";
    case DialogControlKind::LeftText:
      return "label";
    case DialogControlKind::Edit:
      return "edit";
    case DialogControlKind::CheckBox:
      return "checkBox";
    case DialogControlKind::Icon:
      return "icon";
  }
  return "";
}

// The template's face as the window sizes it: 8 points on a 96 dpi screen,
// the base units from the sans serif's table.
platform::DialogBaseUnits BaseUnits(const DialogTemplate& dialog) {
  platform::FontDesc desc;
  desc.nHeight = -platform::FontPixelHeight(dialog.nPointSize, 96);
  desc.strFaceName = "Arial";
  const platform::TextExtent letters = platform::MeasureText(desc, platform::kDialogBaseLetters);
  const platform::FaceMetrics& metrics = platform::MetricsOf(platform::SheetFace::Sans);
  // The font's height is negative, meaning the em without the space around it. The sign is turned
  // back and scaled by ascent plus descent over the em to get the full cell.
  const double dCell = -desc.nHeight * static_cast<double>(metrics.nAscent + metrics.nDescent) / metrics.nUnitsPerEm;
  // The width is cut to whole pixels while the height is rounded up, so a cell is never lower than
  // its letters need.
  return platform::DialogBaseUnitsOf(static_cast<int>(letters.dWidth), static_cast<int>(std::ceil(dCell)));
}

// A text as shown, around its mnemonic, which is its lower case key.
json MnemonicJson(std::string_view strText) {
  const platform::MnemonicParts parts = platform::SplitMnemonic(strText);
  return {{"before", parts.strBefore}, {"key", parts.strKey}, {"after", parts.strAfter}};
}

// The fields' texts from the page, one after another, each after its
// length in bytes (four bytes, little-endian): a text may hold any
// character, NUL too. Nothing at all when the lengths do not add up.
std::vector<std::string_view> Split(std::string_view str) {
  // The bytes 2 0 0 0 a b 0 0 0 0 give two texts, "ab" and an empty one. The parts are views into
  // the page's bytes, so a caller must copy what it wants to keep.
  std::vector<std::string_view> parts;
  while (!str.empty()) {
    if (str.size() < 4) return {};
    std::uint32_t nLength = 0;
    // Goes from the highest byte down, shifting the earlier ones up. The cast to unsigned keeps a
    // byte above 127 from spreading its sign over the rest.
    for (int i = 3; i >= 0; --i) nLength = (nLength << 8) | static_cast<unsigned char>(str[static_cast<std::size_t>(i)]);
    str.remove_prefix(4);
    // Compares with what is left instead of adding to a position, so a huge length cannot wrap
    // round and pass.
    if (nLength > str.size()) return {};
    parts.push_back(str.substr(0, nLength));
    str.remove_prefix(nLength);
  }
  return parts;
}

// A metric document's Plate Input is the one with "m" and "mm", as in the
// window.
// The units of the open Plate Input, else the document's.
UnitSystem FormUnits() { return The().form ? The().form->units : Doc().m_units; }

// Only the template depends on the units. The field rules are looked up with the plain id, so the
// page's texts keep one order for both templates.
int TemplateOf(int nId) {
  return nId == IDD_PLATE_INPUT && FormUnits() == UnitSystem::kMetric ? IDD_PLATE_INPUT_METRIC : nId;
}

// A number field's value: what a switch put in it while its text is still
// that value's (the text holds fewer digits than the float), else the
// text's number.
std::optional<float> FieldNumber(int nId, std::string_view text) {
  const auto pNumber = NumberMember(nId);
  const std::optional<Plate>& switched = The().form ? The().form->switched : std::nullopt;
  // Comparing the texts tells whether the user has touched the field since the switch. If not, the
  // stored float is used, so that switching to and fro does not lose the digits the text leaves
  // out.
  if (pNumber && switched && text == platform::FormatFloatText((*switched).*pNumber)) return (*switched).*pNumber;
  return platform::ParseFloatText(text);
}

}  // namespace

// malloc may answer a request for nothing with null, which would look like a failure, so at least
// one byte is asked for.
void* kv_alloc(std::size_t nBytes) { return std::malloc(nBytes == 0 ? 1 : nBytes); }
void kv_free(void* p) { std::free(p); }
// Valid until the next result is stored. The page must take the length from kv_out_size, because
// the bytes may contain NUL.
const char* kv_out() { return The().strOut.data(); }
std::size_t kv_out_size() { return The().strOut.size(); }

// The inputs are the bit patterns of floats, so each value arrives exactly as it was.
void kv_compute(std::uint32_t a, std::uint32_t b, std::uint32_t tp, std::uint32_t k, std::uint32_t nu,
                void* pOut) {
  const BraceSizing sizing = ComputeBraceSizing(std::bit_cast<float>(a), std::bit_cast<float>(b),
                                                std::bit_cast<float>(tp), std::bit_cast<float>(k),
                                                std::bit_cast<float>(nu));
  const double doubles[4] = {sizing.dSingleDiameter, sizing.dSingleWall, sizing.dPairDiameter, sizing.dPairWall};
  // The caller's buffer needs 36 bytes: four doubles in bytes 0 to 31 and the float area in 32 to
  // 35. Copying by bytes asks for no alignment of pOut.
  std::memcpy(pOut, doubles, sizeof doubles);
  std::memcpy(static_cast<char*>(pOut) + sizeof doubles, &sizing.fArea, sizeof sizing.fArea);
}

int kv_parse_number(const char* p, std::size_t n, std::uint32_t* pOut) {
  const std::optional<float> value = platform::ParseFloatText(View(p, n));
  // A text that is no number leaves *pOut as it was, so the page must look at the result first.
  if (!value) return 0;
  *pOut = std::bit_cast<std::uint32_t>(*value);
  return 1;
}

// The bytes deflated in one go as a zlib stream, with deflateInit2's level,
// window and memory level (the PNG writer's compress2 is level 9, 15, 8),
// the stream left in the out buffer; zlib's status. For the tests that hold
// the module's zlib to the desktop's.
int kv_deflate(const char* p, std::size_t n, int nLevel, int nWindowBits, int nMemLevel) {
  z_stream stream{};
  int nStatus = deflateInit2(&stream, nLevel, Z_DEFLATED, nWindowBits, nMemLevel, Z_DEFAULT_STRATEGY);
  std::string strPacked;
  if (nStatus == Z_OK) {
    // deflateBound gives room for the worst case of a single call with Z_FINISH, so one deflate is
    // enough and no loop is needed.
    strPacked.resize(deflateBound(&stream, static_cast<uLong>(n)));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p));
    stream.avail_in = static_cast<uInt>(n);
    stream.next_out = reinterpret_cast<Bytef*>(strPacked.data());
    stream.avail_out = static_cast<uInt>(strPacked.size());
    nStatus = deflate(&stream, Z_FINISH) == Z_STREAM_END ? Z_OK : Z_BUF_ERROR;
    // avail_out is the room not used: 100 bytes with 40 left over are cut to 60. After a failure
    // the result is empty, so no half stream reaches the page.
    strPacked.resize(nStatus == Z_OK ? strPacked.size() - stream.avail_out : 0);
    deflateEnd(&stream);
  }
  Give(std::move(strPacked));
  return nStatus;
}

// The sheet's two pictures (IDB_LOGO, IDB_FORMULATION) packed as PNG here
// and now, where the sheet takes the files the desktop build made: the same
// tests compare them. 1 for any other number.
int kv_picture_png(int nId) {
  CDib dibLogo;
  CDib dibFormulation;
  AttachSheetPictures(dibLogo, dibFormulation);
  const CDib* pDib = nId == IDB_LOGO ? &dibLogo : nId == IDB_FORMULATION ? &dibFormulation : nullptr;
  if (pDib == nullptr) return 1;
  return Give(platform::PackedDibToPng(pDib->m_pHeader, pDib->m_pBits));
}

// Replaces the document object itself, while kv_new starts a new document in the same object. Do
// not hold a reference from Doc() across this call.
void kv_doc_reset() { The().doc = std::make_unique<CKorvaneDoc>(); }

void kv_new() { Doc().OnNewDocument(); }

int kv_open(const char* pBytes, std::size_t nBytes, const char* pName, std::size_t nName) {
  const platform::FileStatus status = Doc().OpenFromBytes(View(pBytes, nBytes), std::string(View(pName, nName)));
  // On failure the out buffer holds the reason; on success it is left as it was.
  if (!status.Ok()) {
    Give(status.strError);
    return 1;
  }
  return 0;
}

int kv_save(const char* pName, std::size_t nName) {
  const std::filesystem::path path(std::string(View(pName, nName)));
  std::string strBytes;
  // The bytes come first and SavedAs only once they exist, so a refused save keeps the document's
  // name and modified flag.
  const platform::FileStatus status = Doc().BytesToSave(path, strBytes);
  if (!status.Ok()) {
    Give(status.strError);
    return 1;
  }
  Doc().SavedAs(path);
  Give(std::move(strBytes));
  return 0;
}

int kv_keep() {
  std::string strBytes;
  // Makes the same bytes as a save but without SavedAs, so keeping a document does not mark it as
  // saved. Title, named and modified go along, in the form kv_set_state takes them.
  if (!Doc().BytesToSave(Doc().GetTitle(), strBytes).Ok()) return 1;
  Give(json{{"document", strBytes},
            {"title", Doc().GetTitle()},
            {"named", !Doc().GetPathName().empty()},
            {"modified", Doc().IsModified()}}
           .dump(-1, ' ', false, json::error_handler_t::replace));
  return 0;
}

void kv_set_state(const char* pTitle, std::size_t nTitle, int bNamed, int bModified) {
  if (bNamed) {
    Doc().SetPathName(std::string(View(pTitle, nTitle)));
  } else {
    Doc().OnNewDocument();
  }
  // Set last, so that the page's flag stands whatever the steps above did to it. The title is used
  // only when bNamed is not 0.
  Doc().SetModifiedFlag(bModified != 0);
}

int kv_title() { return Give(Doc().GetTitle()); }
int kv_named() { return Doc().GetPathName().empty() ? 0 : 1; }
int kv_modified() { return Doc().IsModified() ? 1 : 0; }

int kv_sheet(double dTime) {
  The().nSheetTime = static_cast<std::time_t>(dTime);
  // This clock reads nSheetTime whenever it is asked, while SetPdfClock fixes its moment when it
  // is set. Both replace the one sheet clock, so each drawing sets its own first.
  SetSheetClock([] { return The().nSheetTime; });
  return Give(RenderSheetSvg(Doc()));
}

int kv_sheet_pdf(double dTime, int nUtcOffsetMinutes) {
  KeepPdfClock(dTime, nUtcOffsetMinutes);
  return Give(RenderSheetPdf(Doc()));
}

int kv_result_lines() {
  json lines = json::array();
  for (const SheetLine& line : DescribeSheet(Doc()).results) lines.push_back(line.strText);
  // By default dump throws on text that is not UTF-8. With replace, such bytes become the
  // replacement character and the page still gets its JSON.
  return Give(lines.dump(-1, ' ', false, json::error_handler_t::replace));
}

int kv_edit_at(std::int32_t x, std::int32_t y, int nAfterDialog) {
  // At 1000 units to the inch, the page passes x = 1500 for a point one and a half inches across,
  // whatever size the sheet has on the screen.
  const platform::PageMapping mapping{1000.0, 1000.0, 0, 0};
  return SheetEditAt(mapping, platform::POINT{x, y}, s_nBlockRow, s_rcSketch, nAfterDialog);
}

int kv_dialog(int nId) {
  // Must come before TemplateOf, which reads the form's units to choose the template. Opening the
  // dialog again starts afresh from the document and forgets an earlier switch.
  if (nId == IDD_PLATE_INPUT) The().form = Module::PlateForm{Doc().m_units, Doc().m_lastSwitch, std::nullopt};
  const DialogTemplate* pDialog = LoadDialogTemplate(TemplateOf(nId));
  if (pDialog == nullptr) return 1;
  const platform::DialogBaseUnits units = BaseUnits(*pDialog);
  json controls = json::array();
  for (const DialogControl& control : pDialog->controls) {
    controls.push_back({{"kind", KindName(control.kind)},
                        {"id", control.nId},
                        {"text", std::string(control.strText)},
                        {"x", platform::DialogUnitsToPixelsX(control.x, units)},
                        {"y", platform::DialogUnitsToPixelsY(control.y, units)},
                        {"cx", platform::DialogUnitsToPixelsX(control.cx, units)},
                        {"cy", platform::DialogUnitsToPixelsY(control.cy, units)},
                        {"readOnly", IsReadOnly(&control)},
                        {"tabStop", (control.dwStyle & WS_TABSTOP) == WS_TABSTOP},
                        {"noPrefix", (control.dwStyle & SS_NOPREFIX) == SS_NOPREFIX},
                        {"shown", MnemonicJson(control.strText)}});
    if (control.nId == IDC_METRIC) controls.back()["checked"] = FormUnits() == UnitSystem::kMetric;
  }
  const std::vector<platform::FieldLabels> labels = platform::LabelsOfFields(*pDialog);
  json fields = json::array();
  for (const DialogFieldRule& rule : DialogFieldRules(nId)) {
    json label = nullptr;
    json unit = nullptr;
    for (const platform::FieldLabels& field : labels) {
      // The labels name their field by its place among the controls and the rules by its id, so
      // the two are matched here. A field without a label or unit keeps null in the JSON.
      if (pDialog->controls[field.nField].nId != rule.nId) continue;
      if (field.label) label = *field.label;
      if (field.unit) unit = *field.unit;
    }
    std::string strValue;
    // A field's text comes from the plate or from one of the document's strings, depending on
    // which lookup finds a member.
    if (const auto pNumber = NumberMember(rule.nId)) strValue = platform::FormatFloatText(Doc().GetPlate().*pNumber);
    if (const auto pText = TextMember(rule.nId)) strValue = Doc().*pText;
    fields.push_back({{"id", rule.nId},
                      {"number", rule.bNumber},
                      {"maxChars", rule.nMaxChars},
                      {"value", strValue},
                      {"label", label},
                      {"unit", unit}});
  }
  return Give(json{{"caption", std::string(pDialog->strCaption)},
                   {"width", platform::DialogUnitsToPixelsX(pDialog->cx, units)},
                   {"height", platform::DialogUnitsToPixelsY(pDialog->cy, units)},
                   {"fontPixels", platform::FontPixelHeight(pDialog->nPointSize, 96)},
                   {"editAfterCancel", CountsAsEditAfterCancel(nId)},
                   {"controls", controls},
                   {"fields", fields}}
                  .dump(-1, ' ', false, json::error_handler_t::replace));
}

// Returns -1 when the dialog is accepted, -2 when the template or the number of texts does not
// fit, and otherwise the index of the refused field, with its message in the out buffer. Numbers
// gather in a copy of the plate and the document changes only after every field has passed, so a
// refusal leaves it whole.
int kv_dialog_ok(int nId, const char* p, std::size_t n) {
  const DialogTemplate* pDialog = LoadDialogTemplate(TemplateOf(nId));
  const std::span<const DialogFieldRule> rules = DialogFieldRules(nId);
  const std::vector<std::string_view> texts = Split(View(p, n));
  if (pDialog == nullptr || texts.size() != rules.size()) return -2;
  Plate plate = Doc().GetPlate();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const DialogFieldRule& rule = rules[i];
    // A field that is not taken back is neither held to its length limit nor written to the
    // document below.
    const bool bShownOnly = !TakesFieldBack(nId, rule.nId);
    std::string strMessage;
    if (rule.bNumber) {
      const std::optional<float> value = FieldNumber(rule.nId, texts[i]);
      if (!value) strMessage = platform::kEnterNumberMessage;
      else if (const auto pNumber = NumberMember(rule.nId)) plate.*pNumber = *value;
      // Metres beyond the float range in feet, as the window refuses them.
      if (strMessage.empty() && UsOverflow(plate, FormUnits())) strMessage = platform::kEnterNumberMessage;
    } else if (!bShownOnly && !platform::FitsCharacterLimit(texts[i], static_cast<std::size_t>(rule.nMaxChars))) {
      strMessage = platform::MaxCharsMessage(static_cast<std::size_t>(rule.nMaxChars));
    }
    if (!strMessage.empty()) {
      Give(std::move(strMessage));
      return static_cast<int>(i);
    }
  }
  // The values and the units the box says are one edit.
  const bool bSwitched = nId == IDD_PLATE_INPUT && FormUnits() != Doc().m_units;
  // Has to be worked out before SetPlate, while the document still holds the old plate to compare
  // with.
  const bool bChanged = EditMarksModified(nId, true, Doc().GetPlate(), plate) || bSwitched;
  if (bSwitched) {
    // The new plate is in the form's units, so the document takes over the units along with the
    // numbers.
    Doc().m_units = The().form->units;
    Doc().m_lastSwitch = The().form->last;
  }
  // Only now, since the lines above still read the form's units and its last switch.
  if (nId == IDD_PLATE_INPUT) The().form.reset();
  Doc().SetPlate(plate);
  for (std::size_t i = 0; i < rules.size(); ++i)
    if (const auto pText = TextMember(rules[i].nId); pText && TakesFieldBack(nId, rules[i].nId))
      Doc().*pText = std::string(texts[i]);
  if (bChanged) Doc().SetModifiedFlag();
  return -1;
}

int kv_metric() { return Doc().m_units == UnitSystem::kMetric ? 1 : 0; }

int kv_switch_units() {
  const UnitSystem units = Doc().m_units == UnitSystem::kMetric ? UnitSystem::kUs : UnitSystem::kMetric;
  // A value means the switch was refused and names the number at fault; the modified flag is then
  // not set. This switches the document itself, where kv_dialog_units switches only the open form.
  if (const std::optional<PlateValue> which = Doc().SwitchUnits(units)) {
    Give(SwitchRefusal(*which, units) + ".");
    return 1;
  }
  Doc().SetModifiedFlag();
  return 0;
}

// Converts the numbers in the open Plate Input without touching the document; kv_dialog_ok takes
// them over later. With five fields, 0 to 4 name a field that holds no number, 5 says the switch
// was refused, -1 that it was done and -2 that the call does not fit the form.
int kv_dialog_units(int nId, const char* p, std::size_t n, int nMetric) {
  const std::span<const DialogFieldRule> rules = DialogFieldRules(nId);
  const std::vector<std::string_view> texts = Split(View(p, n));
  if (nId != IDD_PLATE_INPUT || !The().form || texts.size() != rules.size()) return -2;
  Module::PlateForm& form = *The().form;
  const UnitSystem units = nMetric ? UnitSystem::kMetric : UnitSystem::kUs;
  Plate plate;
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const std::optional<float> value = FieldNumber(rules[i].nId, texts[i]);
    const auto pNumber = NumberMember(rules[i].nId);
    if (!value || !pNumber) {
      Give(std::string(platform::kEnterNumberMessage));
      return static_cast<int>(i);
    }
    plate.*pNumber = *value;
  }
  if (const std::optional<PlateValue> which = SwitchPlateUnits(plate, form.units, units, form.last)) {
    Give(SwitchRefusal(*which, units) + ".");
    return static_cast<int>(rules.size());
  }
  // Only a real change of units replaces the kept values. A call with the units already in use
  // leaves the earlier ones for FieldNumber to compare with.
  if (units != form.units) form.switched = plate;
  form.units = units;
  json values = json::array();
  for (const DialogFieldRule& rule : rules) values.push_back(platform::FormatFloatText(plate.*NumberMember(rule.nId)));
  json labels = json::array();
  // Loaded after the form has its new units, so that TemplateOf picks the template with the
  // matching labels. Each index is the label's place in the controls, as kv_dialog listed them.
  const DialogTemplate* pDialog = LoadDialogTemplate(TemplateOf(nId));
  for (std::size_t i = 0; i < pDialog->controls.size(); ++i)
    if (pDialog->controls[i].kind == DialogControlKind::LeftText)
      labels.push_back({{"index", i}, {"shown", MnemonicJson(pDialog->controls[i].strText)}});
  // Give returns 0, which here would name the first field, so 1 is taken off to make the -1 for
  // success.
  return Give(json{{"values", values}, {"labels", labels}}.dump(-1, ' ', false, json::error_handler_t::replace)) - 1;
}

void kv_dialog_cancel(int nId) {
  if (nId == IDD_PLATE_INPUT) The().form.reset();
  // The same plate is passed twice because a cancel changes no values. Whether it still counts as
  // an edit depends on the dialog alone.
  if (EditMarksModified(nId, false, Doc().GetPlate(), Doc().GetPlate())) Doc().SetModifiedFlag();
}

std::size_t kv_count_characters(const char* p, std::size_t n) {
  return platform::CountCharacters(View(p, n));
}

void kv_schedule_begin(const char* p, std::size_t n, const char* pName, std::size_t nName) {
  // The old package goes before the schedule it was made from. The page's bytes and name are
  // copied into strings, so the page may free its own.
  The().package.reset();
  The().schedule = std::make_unique<ScheduleRun>(std::string(View(p, n)), std::string(View(pName, nName)),
                                                 ContentsOf(Doc()));
}

// Call until the result is not 0: 0 means more to read, 1 finished, 2 a problem or a call that
// cannot be served. What each step yields goes to the out buffer, and a problem's text takes its
// place.
int kv_schedule_step(int nRows) {
  ScheduleRun* pRun = The().schedule.get();
  if (pRun == nullptr || nRows < 0) return 2;
  Give(pRun->Step(static_cast<std::size_t>(nRows)));
  if (!pRun->Finished()) return 0;
  if (pRun->Problem().empty()) return 1;
  Give(pRun->Problem());
  return 2;
}

double kv_schedule_limit() { return static_cast<double>(kMaxScheduleBytes); }

int kv_schedule_done() {
  return The().schedule ? static_cast<int>(The().schedule->Done()) : 0;
}

double kv_schedule_progress() {
  const ScheduleRun* pRun = The().schedule.get();
  // No schedule or an empty one counts as complete, which also avoids dividing by zero. Otherwise
  // 512 of 2048 bytes read gives 0.25.
  if (pRun == nullptr || pRun->Bytes() == 0) return 1.0;
  return static_cast<double>(pRun->BytesRead()) / static_cast<double>(pRun->Bytes());
}

int kv_schedule_note() {
  return Give(The().schedule ? The().schedule->SkippedNote() : std::string());
}

int kv_schedule_summary(int nFirst, int nCount) {
  // Negative numbers are refused before the casts, which would turn -1 into the largest size.
  if (!The().schedule || nFirst < 0 || nCount < 0) return 1;
  return Give(The().schedule->SummaryTexts(static_cast<std::size_t>(nFirst), static_cast<std::size_t>(nCount)));
}

void kv_schedule_end() {
  The().package.reset();
  The().schedule.reset();
}

int kv_package_begin(int bSummary, double dTime, int nUtcOffsetMinutes) {
  // The old package is dropped even when the new one is then refused, so a failed begin leaves
  // none to step.
  The().package.reset();
  const ScheduleRun* pRun = The().schedule.get();
  // A package needs a schedule read to its end without a problem; one still being read is refused
  // with 1.
  if (pRun == nullptr || !pRun->Finished() || !pRun->Problem().empty()) return 1;
  // Keeps the time and offset in the module, because kv_package_step sets the clock from them
  // again at each step.
  KeepPdfClock(dTime, nUtcOffsetMinutes);
  The().package = std::make_unique<PackageRun>(*pRun, bSummary != 0, The().pageSink);
  return 0;
}

int kv_package_step(int nRows) {
  PackageRun* pRun = The().package.get();
  if (pRun == nullptr || nRows < 0) return 2;
  // Each sheet is dated as the package is, whatever was drawn between steps.
  SetPdfClock();
  // The file's bytes leave through pageSink during the step. The out buffer is used only for a
  // problem, with the same 0, 1 and 2 as kv_schedule_step.
  pRun->Step(static_cast<std::size_t>(nRows));
  if (!pRun->Finished()) return 0;
  if (pRun->Problem().empty()) return 1;
  Give(pRun->Problem());
  return 2;
}

double kv_package_progress() { return The().package ? The().package->Progress() : 1.0; }

void kv_package_end() { The().package.reset(); }

int kv_page() {
  // The picture's size is worked out with the same mapping and rounding as RenderSheetImage uses,
  // here at 96 dpi: 768 x 1056 for an 8 x 11 inch sheet.
  const platform::PageMapping png{96.0, 96.0, 0, 0};
  // Hands the page the ids and limits that the module itself works with, so that it need not keep
  // numbers of its own that could drift apart from these.
  return Give(json{{"dialogs", {{"about", IDD_ABOUTBOX}, {"projectInfo", IDD_PROJECT_INFO}, {"plateInput", IDD_PLATE_INPUT}}},
                   {"maxDocumentBytes", platform::CDocument::kMaxFileBytes},
                   {"summaryLinesPerPage", kSummaryLinesPerPage},
                   {"sheet", {{"width", kSheetWidth}, {"height", kSheetHeight}}},
                   {"png", {{"width", std::lround(png.ToDeviceX(kSheetWidth))},
                            {"height", std::lround(png.ToDeviceY(kSheetHeight))}}},
                   {"extension", std::string(kDocumentExtension)},
                   {"faces", {platform::SvgFontFamilies(platform::SheetFace::Sans),
                              platform::SvgFontFamilies(platform::SheetFace::Script),
                              platform::SvgFontFamilies(platform::SheetFace::Symbol)}},
                   {"commands", PageCommands()}}
                  .dump(-1, ' ', false, json::error_handler_t::replace));
}

int kv_frame_title() { return Give(platform::FrameTitle(Doc())); }

int kv_save_prompt() { return Give(platform::SaveChangesPrompt(Doc())); }

int kv_file_name() { return Give(OfferedFileName(Doc())); }

int kv_mnemonic(const char* p, std::size_t n) {
  // Gives the same before, key and after as "shown" in kv_dialog, so the page can draw its other
  // texts in the same way.
  return Give(MnemonicJson(View(p, n)).dump(-1, ' ', false, json::error_handler_t::replace));
}
