#include "app/sheet_export.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <unistd.h>

#include "app/command_line.h"
#include "app/held_signals.h"
#include "model/korvane_doc.h"
#include "files/atomic_file.h"
#include "files/output_lock.h"
#include "framework/data_exchange.h"
#include "formats/pdf_date.h"
#include "graphics/qt/painter_surface.h"
#include "text/utf8.h"
#include "sheet/sheet_svg.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"
#include "sheet/sheet_state.h"
#include "sheet/summary_page.h"

namespace {

// Qt stamps the creation date as it begins the file, in local time and as
// long as the zone makes it ("Z", or "+05'30'"). Begun in UTC every file has
// the one form, whatever the zone, which the stamp then dates anew in place.
class InUtc {
 public:
  InUtc() {
    if (const char* pszZone = std::getenv("TZ")) m_zone = pszZone;
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
  }
  ~InUtc() {
    if (m_zone) {
      ::setenv("TZ", m_zone->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  InUtc(const InUtc&) = delete;
  InUtc& operator=(const InUtc&) = delete;

 private:
  std::optional<std::string> m_zone;
};

// Qt writes the document information, and with it the creation date, at
// the very start of the file.
constexpr std::size_t kPdfHeadBytes = 1024;

std::size_t HeadBytes(qsizetype nSize) { return std::min(kPdfHeadBytes, static_cast<std::size_t>(nSize)); }

// The creation date is the sheet's own, in UTC, rather than the moment Qt
// stamped: with a fixed clock (SOURCE_DATE_EPOCH) the same input then gives
// the same bytes.
std::optional<platform::PdfPatch> DatePatch(std::string_view head) {
  return platform::CreationDatePatch(head, static_cast<std::int64_t>(SheetNow()));
}

}  // namespace

SheetPictureSet::SheetPictureSet() { AttachSheetPictures(m_dibLogo, m_dibFormulation); }

SheetPdfWriter::SheetPdfWriter() : m_buffer(std::make_unique<QBuffer>()) {
  m_buffer->open(QIODevice::WriteOnly);
  Open(*m_buffer);
}

SheetPdfWriter::SheetPdfWriter(QIODevice& device) { Open(device); }

void SheetPdfWriter::Open(QIODevice& device) {
  m_cache = std::make_unique<platform::DibImageCache>();
  m_textCache = std::make_unique<platform::TextCache>();
  m_writer = std::make_unique<QPdfWriter>(&device);
  m_writer->setPageSize(QPageSize(QPageSize::Letter));
  m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  m_writer->setResolution(kDpi);
  m_writer->setCreator(QStringLiteral("Korvane 1.0"));
  m_writer->setTitle(QStringLiteral("Korvane calculation sheet"));
}

SheetPdfWriter::~SheetPdfWriter() = default;

void SheetPdfWriter::AddSheet(const CKorvaneDoc& doc) {
  platform::PainterSurface dc = NewPage();
  DrawSheet(dc, doc, m_pictures.m_dibLogo, m_pictures.m_dibFormulation);
}

void SheetPdfWriter::AddSummaryPage(const CKorvaneDoc& doc, std::span<const SummaryLine> lines, std::size_t nPage,
                                    std::size_t nPageCount) {
  platform::PainterSurface dc = NewPage();
  DrawSummaryPage(dc, doc, m_pictures.m_dibLogo, lines, nPage, nPageCount);
}

platform::PainterSurface SheetPdfWriter::NewPage() {
  if (!m_painter) {
    const InUtc utc;
    m_painter = std::make_unique<QPainter>(m_writer.get());
  } else {
    m_writer->newPage();
  }
  // The origin sits 0.25 in from the corner, where a typical printer's
  // printable area begins.
  const platform::PageMapping mapping{kDpi, kDpi, -kDpi / 4, -kDpi / 4};
  return platform::PainterSurface(*m_painter, mapping, m_cache.get(), m_textCache.get(), true);
}

QByteArray SheetPdfWriter::Finish() {
  if (m_painter) m_painter->end();
  m_painter.reset();
  m_writer.reset();
  if (!m_buffer) return {};
  m_buffer->close();
  QByteArray bytes = m_buffer->data();
  const std::optional<platform::PdfPatch> patch = DatePatch(std::string_view(bytes.constData(), HeadBytes(bytes.size())));
  if (patch) bytes.replace(static_cast<qsizetype>(patch->nOffset), static_cast<qsizetype>(patch->strBytes.size()),
                           QByteArray::fromStdString(patch->strBytes));
  return bytes;
}

std::string StampCreationDate(int fd) {
  std::string strHead(kPdfHeadBytes, '\0');
  const ssize_t nRead = ::pread(fd, strHead.data(), strHead.size(), 0);
  if (nRead < 0) return platform::ErrnoText(errno);
  strHead.resize(static_cast<std::size_t>(nRead));
  const std::optional<platform::PdfPatch> patch = DatePatch(strHead);
  if (!patch) return {};
  const ssize_t nWritten = ::pwrite(fd, patch->strBytes.data(), patch->strBytes.size(), static_cast<off_t>(patch->nOffset));
  if (nWritten < 0) return platform::ErrnoText(errno);
  if (static_cast<std::size_t>(nWritten) != patch->strBytes.size()) return "nothing could be written";
  return {};
}

QImage RenderSheetImage(const CKorvaneDoc& doc, int nDpi) {
  const platform::PageMapping mapping{static_cast<double>(nDpi), static_cast<double>(nDpi), 0, 0};
  QImage image(static_cast<int>(std::lround(mapping.ToDeviceX(kSheetWidth))),
               static_cast<int>(std::lround(mapping.ToDeviceY(kSheetHeight))), QImage::Format_RGB32);
  image.setDotsPerMeterX(static_cast<int>(std::lround(nDpi / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(nDpi / 0.0254)));
  image.fill(Qt::white);
  SheetPictureSet pictures;
  QPainter painter(&image);
  platform::PainterSurface dc(painter, mapping);
  DrawSheet(dc, doc, pictures.m_dibLogo, pictures.m_dibFormulation);
  painter.end();
  return image;
}

std::string UseSourceDateEpoch() {
  const char* pszValue = std::getenv("SOURCE_DATE_EPOCH");
  if (pszValue == nullptr) return {};
  const std::string_view strValue = pszValue;
  // Up to the last second of the year 9999, which a PDF date can hold.
  constexpr std::int64_t kLast = 253402300799;
  std::int64_t nSeconds = -1;
  const auto [ptr, ec] = std::from_chars(strValue.data(), strValue.data() + strValue.size(), nSeconds);
  if (strValue.empty() || ec != std::errc() || ptr != strValue.data() + strValue.size() || nSeconds < 0 ||
      nSeconds > kLast)
    return "SOURCE_DATE_EPOCH: " + platform::QuotedValue(strValue) +
           " is not a number of seconds since 1970 (from 0 to " + std::to_string(kLast) + ")";
  SetSheetClock([nSeconds] { return static_cast<std::time_t>(nSeconds); }, true);
  return {};
}

int RunExportCommand(const CommandLineRequest& request) {
  const std::filesystem::path& out = *request.output;
  if (request.document && platform::NameTheSameFile(out, *request.document))
    return Fail(platform::QuotedName(out.native()) + " is the document FILE itself; name another file");
  std::vector<std::filesystem::path> named{out};
  if (request.document) named.push_back(*request.document);
  if (std::string strProblem = LockNameProblem(std::span(&out, 1), named); !strProblem.empty()) return Fail(strProblem);

  CKorvaneDoc doc;
  if (request.document) {
    const platform::FileStatus status = doc.OnOpenDocument(*request.document);
    if (!status.Ok()) return Fail(status.strError);
  }
  if (std::string strProblem = request.ApplyTo(doc); !strProblem.empty()) return Fail(strProblem);

  QByteArray bytes;
  if (request.eFormat == CommandLineRequest::Format::Pdf) {
    SheetPdfWriter writer;
    writer.AddSheet(doc);
    bytes = writer.Finish();
  } else if (request.eFormat == CommandLineRequest::Format::Png) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!RenderSheetImage(doc, request.nDpi).save(&buffer, "PNG"))
      return Fail(platform::QuotedName(out.native()) + ": the picture could not be made");
  } else {
    const std::string strSvg = RenderSheetSvg(doc);
    bytes = QByteArray(strSvg.data(), static_cast<qsizetype>(strSvg.size()));
  }

  // From here the file is staged and put in place: a signal waits until it
  // is one or the other, and another run writing it waits its turn.
  const HeldSignals held;
  platform::OutputLocks locks;
  const std::vector<std::filesystem::path> outputs{out};
  if (std::string strReason = locks.Lock(outputs, SayWaiting); !strReason.empty()) {
    if (HeldSignals::Pending()) return kUsageExitCode;
    return Fail("could not write " + platform::QuotedName(out.native()) + ": " + strReason);
  }
  SayLeftoversRemoved(out, platform::RemoveLeftovers(out, named));
  std::vector<platform::StagedFile> staged;
  staged.emplace_back(out);
  std::string strReason =
      staged.front().Stage(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (HeldSignals::Pending()) return kUsageExitCode;
  if (!strReason.empty() && !staged.front().SpoolFolder().empty())
    return Fail("could not keep what goes to " + platform::QuotedName(out.native()) + " in the temporary folder " +
                staged.front().SpoolFolder() + ": " + strReason);
  if (strReason.empty()) strReason = platform::CommitStagedFiles(staged).strReason;
  if (!strReason.empty()) {
    if (HeldSignals::Pending()) return kUsageExitCode;
    return Fail("could not write " + platform::QuotedName(out.native()) + ": " + strReason);
  }
  return 0;
}
