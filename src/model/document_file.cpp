/*
 * Turns a document's values into JSON text and back, refusing with a short message whatever would
 * not survive the trip. ContentsOf and ApplyContents move values between the document and
 * DocumentFileContents, which WriteDocumentFile and ReadDocumentFile convert. Two key tables drive
 * both directions, so the names written are the names looked up. Reading goes through
 * DocumentReader, which builds the JSON tree and also remembers what the tree loses: numbers as
 * written, repeated keys and the place of an overflow. Both conversions fill their output only
 * after every check has passed.
 */
#include "model/document_file.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <vector>

#include "model/brace_sizing.h"
#include "model/korvane_doc.h"
#include "framework/data_exchange.h"
#include "text/utf8.h"

namespace {

using nlohmann::json;

struct FloatKey {
  const char* pszKey;
  float Plate::*pValue;
};
struct TextKey {
  const char* pszKey;
  std::string DocumentFileContents::*pValue;
};

// The order matters twice: it is the order in the file, and ReadDocumentFile indexes this table
// with the PlateValue that UsOverflow returns, so the rows must follow that enumeration.
constexpr std::array kPlateKeys{
    FloatKey{"side_a", &Plate::fSideA},
    FloatKey{"side_b", &Plate::fSideB},
    FloatKey{"thickness", &Plate::fThickness},
    FloatKey{"correction", &Plate::fCorrection},
    FloatKey{"poisson", &Plate::fPoisson},
};
constexpr std::array kProjectKeys{
    TextKey{"client", &DocumentFileContents::strClient},
    TextKey{"project", &DocumentFileContents::strProject},
    TextKey{"task", &DocumentFileContents::strTask},
    TextKey{"project_no", &DocumentFileContents::strProjectNo},
    TextKey{"engineer", &DocumentFileContents::strEngineer},
};

// Reads with the "C" locale whatever the process has set; under a locale with a decimal comma,
// plain strtod would stop at the point in "0.5" and give 0. The locale object is made once and
// kept.
double ReadDoubleC(const std::string& str) {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return strtod_l(str.c_str(), nullptr, cLocale);
}

template <typename T>
std::string ShortestText(T value) {
  // Without a precision, to_chars writes the fewest digits that read back to the same value of
  // type T. It adds no terminating zero, so the end comes from result.ptr.
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// The shortest float text is what an engineer typed; a JSON reader takes it
// as a double, so keep it only if that double narrows back to the same bits.
// Otherwise the widened double's own shortest text always does.
std::string FloatJsonText(float fValue) {
  // A JSON reader takes "-0" for the integer 0 and loses the sign.
  if (fValue == 0.0f && std::signbit(fValue)) return "-0.0";
  // For 0.1f this gives "0.1", where the widened double would need "0.10000000149011612". The
  // check below catches a text that is rounded twice, to double and then to float, and lands on a
  // neighbouring float.
  std::string str = ShortestText(fValue);
  if (std::bit_cast<std::uint32_t>(NarrowToFloat(ReadDoubleC(str))) != std::bit_cast<std::uint32_t>(fValue))
    str = ShortestText(static_cast<double>(fValue));
  return str;
}

std::string JsonString(const std::string& str) { return json(str).dump(-1, ' ', false); }

// Escapes nothing, so it suits only the fixed keys and the format tag; text from the document goes
// through JsonString.
std::string Quoted(const std::string& str) { return "\"" + str + "\""; }

// Reads the text as json::parse does, and keeps what a message about a
// number needs: the number as written, under its key ("plate.side_a"), and
// the one the reader refused as beyond a double's range.
class DocumentReader : public nlohmann::detail::json_sax_dom_parser<json> {
 public:
  using Base = nlohmann::detail::json_sax_dom_parser<json>;
  // The false turns exceptions off: a parse error makes sax_parse return false instead of
  // throwing.
  explicit DocumentReader(json& result) : Base(result, false) {}

  bool start_object(std::size_t nElements) {
    // Both stacks grow and shrink together, one entry per open object. Arrays add none, so a
    // number inside an array goes by the key of that array.
    m_keys.emplace_back();
    m_objectKeys.emplace_back();
    return Base::start_object(nElements);
  }
  bool end_object() {
    if (!m_keys.empty()) m_keys.pop_back();
    if (!m_objectKeys.empty()) m_objectKeys.pop_back();
    return Base::end_object();
  }
  bool key(string_t& strKey) {
    // The key must be in place before Path() is called, so that a duplicate is reported with its
    // own name. Keys are compared within one object only: "plate" and "project" may both hold the
    // same key.
    if (!m_keys.empty()) m_keys.back() = strKey;
    // A reader would keep one of the two values and drop the other unseen.
    if (!m_objectKeys.empty() && !m_objectKeys.back().insert(strKey).second && m_strDuplicate.empty())
      m_strDuplicate = Path();
    return Base::key(strKey);
  }
  bool number_integer(number_integer_t n) { return Base::number_integer(n); }
  bool number_unsigned(number_unsigned_t n) { return Base::number_unsigned(n); }
  bool number_float(number_float_t d, const string_t& strText) {
    // Integers do not come through here, so NumberText is empty for a value written as 12 and
    // callers need a fallback.
    m_numberTexts[Path()] = strText;
    return Base::number_float(d, strText);
  }
  bool parse_error(std::size_t nPosition, const std::string& strToken, const nlohmann::detail::exception& error) {
    // 406 is the library's number for a value beyond a double's range, such as 1e999. Base then
    // fails the parse, and ReadDocumentFile shows this text in place of the general one.
    if (error.id == 406) m_strOverflow = Path() + ": " + platform::QuotedValue(strToken) + " " + std::string(platform::kTooLargeMessage);
    return Base::parse_error(nPosition, strToken, error);
  }

  /// The number under a key as the file writes it, or empty.
  std::string NumberText(const std::string& strPath) const {
    const auto it = m_numberTexts.find(strPath);
    return it == m_numberTexts.end() ? std::string() : it->second;
  }
  /// Why the text did not read, where a number was too large for a double.
  const std::string& Overflow() const { return m_strOverflow; }
  /// The first key an object gives twice ("plate.side_a"), or empty.
  const std::string& Duplicate() const { return m_strDuplicate; }

 private:
  // Joins the current key of each open object with dots: inside "plate" at "side_a" the stack is
  // {"plate", "side_a"} and the path "plate.side_a".
  std::string Path() const {
    std::string str;
    for (const std::string& strKey : m_keys) str += (str.empty() ? "" : ".") + strKey;
    return str;
  }
  std::vector<std::string> m_keys;  // of each object the reader is in
  std::vector<std::set<std::string>> m_objectKeys;  // every key so far of each
  std::string m_strDuplicate;
  std::map<std::string, std::string> m_numberTexts;
  std::string m_strOverflow;
};

}  // namespace

std::string OfferedFileName(const platform::CDocument& doc) {
  if (!doc.GetPathName().empty()) return doc.GetPathName().filename().string();
  return doc.GetTitle() + std::string(kDocumentExtension);
}

// Must copy the same members as ApplyContents: one missing from either would be lost on the way to
// or from the document.
DocumentFileContents ContentsOf(const CKorvaneDoc& doc) {
  DocumentFileContents contents;
  contents.plate = doc.GetPlate();
  contents.units = doc.m_units;
  contents.lastSwitch = doc.m_lastSwitch;
  contents.strClient = doc.m_strClient;
  contents.strProject = doc.m_strProject;
  contents.strTask = doc.m_strTask;
  contents.strProjectNo = doc.m_strProjectNo;
  contents.strEngineer = doc.m_strEngineer;
  return contents;
}

void ApplyContents(const DocumentFileContents& contents, CKorvaneDoc& doc) {
  doc.SetPlate(contents.plate);
  doc.m_units = contents.units;
  doc.m_lastSwitch = contents.lastSwitch;
  doc.m_strClient = contents.strClient;
  doc.m_strProject = contents.strProject;
  doc.m_strTask = contents.strTask;
  doc.m_strProjectNo = contents.strProjectNo;
  doc.m_strEngineer = contents.strEngineer;
}

std::string WriteDocumentFile(const DocumentFileContents& contents, std::string& strFile) {
  // JSON has no notation for infinity or NaN, so such a value is refused before any text is built.
  for (const FloatKey& key : kPlateKeys)
    if (!std::isfinite(contents.plate.*key.pValue))
      return std::string("the value of ") + key.pszKey + " is not a finite number";
  for (const TextKey& key : kProjectKeys)
    if (!platform::IsValidUtf8(contents.*key.pValue)) return "a project text is not valid UTF-8";

  std::string str = "{\n";
  str += "  \"format\": " + Quoted(std::string(kDocumentFormatTag)) + ",\n";
  const bool bMetric = contents.units == UnitSystem::kMetric;
  str += "  \"version\": " + std::to_string(bMetric ? kDocumentFormatVersion : 1) + ",\n";
  // A US file has no units line; ReadDocumentFile takes a missing key as US.
  if (bMetric) str += "  \"units\": \"metric\",\n";
  str += "  \"plate\": {\n";
  for (std::size_t i = 0; i < kPlateKeys.size(); ++i) {
    const FloatKey& key = kPlateKeys[i];
    str += "    " + Quoted(key.pszKey) + ": " + FloatJsonText(contents.plate.*key.pValue);
    // JSON allows no comma after the last member.
    str += i + 1 < kPlateKeys.size() ? ",\n" : "\n";
  }
  str += "  },\n";
  str += "  \"project\": {\n";
  for (std::size_t i = 0; i < kProjectKeys.size(); ++i) {
    const TextKey& key = kProjectKeys[i];
    str += "    " + Quoted(key.pszKey) + ": " + JsonString(contents.*key.pValue);
    str += i + 1 < kProjectKeys.size() ? ",\n" : "\n";
  }
  str += "  }\n";
  str += "}\n";
  strFile = std::move(str);
  return {};
}

std::string ReadDocumentFile(std::string_view bytes, DocumentFileContents& contents) {
  if (bytes.empty()) return {};
  if (!platform::IsValidUtf8(bytes)) return "it is not a Korvane document (not UTF-8 text)";

  json root;
  DocumentReader reader(root);
  if (!json::sax_parse(bytes.begin(), bytes.end(), &reader) || root.is_discarded()) {
    // Asked first, because an overflow also fails the parse and would otherwise be reported as
    // "not JSON".
    if (!reader.Overflow().empty()) return reader.Overflow();
    return "it is not a Korvane document (not JSON)";
  }
  // A repeated key still parses, so it has to be refused separately, before any value is looked
  // up.
  if (!reader.Duplicate().empty()) return "the key " + platform::EscapedText(reader.Duplicate()) + " is given twice";
  if (!root.is_object()) return "it is not a Korvane document";
  const auto format = root.find("format");
  if (format == root.end() || !format->is_string() || format->get<std::string>() != kDocumentFormatTag)
    return "it is not a Korvane document";

  const auto version = root.find("version");
  if (version == root.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1)
    return "its format version is missing or not valid";
  if (version->get<std::int64_t>() > kDocumentFormatVersion)
    return "it was saved by a newer version of Korvane (format version " + std::to_string(version->get<std::int64_t>()) +
           ")";

  // Everything goes into a copy, so a return further down leaves contents as they were. Units and
  // the last switch are reset because the file may not mention them, and the old ones must not
  // carry over to the new plate.
  DocumentFileContents read = contents;
  read.units = UnitSystem::kUs;
  read.lastSwitch.reset();
  if (const auto units = root.find("units"); units != root.end()) {
    if (!units->is_string() || (*units != "us" && *units != "metric"))
      return "the value units is not \"us\" or \"metric\"";
    if (*units == "metric") read.units = UnitSystem::kMetric;
  }
  const auto plate = root.find("plate");
  if (plate == root.end() || !plate->is_object()) return "the section \"plate\" is missing";
  for (const FloatKey& key : kPlateKeys) {
    const std::string strName = std::string("plate.") + key.pszKey;
    const auto value = plate->find(key.pszKey);
    if (value == plate->end()) return "the value " + strName + " is missing";
    if (!value->is_number()) return "the value " + strName + " is not a number";
    const double dValue = value->get<double>();
    const float fValue = NarrowToFloat(dValue);
    // 1e39 is a finite double but beyond the largest float, about 3.4e38, so NarrowToFloat makes
    // it infinite and it is refused here.
    if (!std::isfinite(dValue) || !std::isfinite(fValue)) {
      const std::string strText = reader.NumberText(strName);
      return strName + ": " + platform::QuotedValue(strText.empty() ? json(dValue).dump() : strText) + " " +
             std::string(platform::kTooLargeMessage);
    }
    read.plate.*key.pValue = fValue;
  }
  // A metric value must still be a float in feet or inches.
  if (const std::optional<PlateValue> which = UsOverflow(read.plate, read.units)) {
    const FloatKey& key = kPlateKeys[static_cast<std::size_t>(*which)];
    const std::string strName = std::string("plate.") + key.pszKey;
    const std::string strText = reader.NumberText(strName);
    return strName + ": " +
           platform::QuotedValue(strText.empty() ? FloatJsonText(read.plate.*key.pValue) : strText) + " " +
           std::string(platform::kTooLargeMessage);
  }

  const auto project = root.find("project");
  if (project == root.end() || !project->is_object()) return "the section \"project\" is missing";
  for (const TextKey& key : kProjectKeys) {
    const std::string strName = std::string("project.") + key.pszKey;
    const auto value = project->find(key.pszKey);
    if (value == project->end()) return "the text " + strName + " is missing";
    if (!value->is_string()) return "the text " + strName + " is not a text";
    // Any string is accepted, the empty one included; only a missing key or another type is an
    // error.
    read.*key.pValue = value->get<std::string>();
  }

  contents = std::move(read);
  return {};
}
