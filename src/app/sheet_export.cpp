/*
 * Draws the sheet without a window and carries out the export command. RunExportCommand does its
 * work in two halves: it checks names, loads the document, applies the options and renders
 * everything into memory, and only then holds signals, takes the output's lock, stages the bytes
 * and commits them. A failure in the first half therefore touches no output. UseSourceDateEpoch
 * replaces the sheet clock and so has to run before a sheet is rendered.
 */
#include "app/sheet_export.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <new>
#include <optional>
#include <unistd.h>

#include "app/command_line.h"
#include "app/held_signals.h"
#include "model/korvane_doc.h"
#include "files/atomic_file.h"
#include "files/output_lock.h"
#include "framework/data_exchange.h"
#include "graphics/qt/painter_surface.h"
#include "text/utf8.h"
#include "sheet/sheet_pdf.h"
#include "sheet/sheet_svg.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"
#include "sheet/sheet_state.h"

SheetPictureSet::SheetPictureSet() { AttachSheetPictures(m_dibLogo, m_dibFormulation); }

// An 8 x 11 inch page at 96 dpi gives 768 x 1056 pixels. The image can come back null when there
// is no memory for it, so callers must test it.
QImage RenderSheetImage(const CKorvaneDoc& doc, int nDpi) {
  const platform::PageMapping mapping{static_cast<double>(nDpi), static_cast<double>(nDpi), 0, 0};
  QImage image(static_cast<int>(std::lround(mapping.ToDeviceX(kSheetWidth))),
               static_cast<int>(std::lround(mapping.ToDeviceY(kSheetHeight))), QImage::Format_RGB32);
  // Qt keeps the resolution in dots per metre: 96 / 0.0254 is 3779.5, stored as 3780.
  image.setDotsPerMeterX(static_cast<int>(std::lround(nDpi / 0.0254)));
  image.setDotsPerMeterY(static_cast<int>(std::lround(nDpi / 0.0254)));
  image.fill(Qt::white);
  SheetPictureSet pictures;
  QPainter painter(&image);
  platform::PainterSurface dc(painter, mapping);
  DrawSheet(dc, doc, pictures.m_dibLogo, pictures.m_dibFormulation);
  // The painter has to let go of the image before it is handed out.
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
  // The whole text must be the number: "12x" stops at the x and is refused, as are "-5", an empty
  // value and one too large for 64 bits.
  if (strValue.empty() || ec != std::errc() || ptr != strValue.data() + strValue.size() || nSeconds < 0 ||
      nSeconds > kLast)
    return "SOURCE_DATE_EPOCH: " + platform::QuotedValue(strValue) +
           " is not a number of seconds since 1970 (from 0 to " + std::to_string(kLast) + ")";
  SetSheetClock([nSeconds] { return static_cast<std::time_t>(nSeconds); }, true);
  return {};
}

int RunExportCommand(const CommandLineRequest& request) {
  const std::filesystem::path& out = *request.output;
  // The two are compared as files, not as spellings, so another path to the document is caught
  // before it could be overwritten.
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

  std::string bytes;
  if (request.eFormat == CommandLineRequest::Format::Pdf) {
    bytes = RenderSheetPdf(doc);
  } else if (request.eFormat == CommandLineRequest::Format::Png) {
    QByteArray png;
    // The PNG is encoded in memory, so that a failure here leaves an existing output as it was.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const QImage image = RenderSheetImage(doc, request.nDpi);
    // Qt gives an empty picture where it could not have the memory for one.
    if (image.isNull()) throw std::bad_alloc();
    if (!image.save(&buffer, "PNG"))
      return Fail(platform::QuotedName(out.native()) + ": the picture could not be made");
    bytes.assign(png.constData(), static_cast<std::size_t>(png.size()));
  } else {
    bytes = RenderSheetSvg(doc);
  }

  // From here the file is staged and put in place: a signal waits until it
  // is one or the other, and another run writing it waits its turn.
  const HeldSignals held;
  platform::OutputLocks locks;
  const std::vector<std::filesystem::path> outputs{out};
  if (std::string strReason = locks.Lock(outputs, SayWaiting); !strReason.empty()) {
    // A signal that came while waiting for the lock ends the run quietly, with the exit code alone
    // and no message.
    if (HeldSignals::Pending()) return kUsageExitCode;
    return Fail("could not write " + platform::QuotedName(out.native()) + ": " + strReason);
  }
  // This has to wait for the lock: before it, what looks left over could belong to a run still
  // writing the same output.
  SayLeftoversRemoved(out, platform::RemoveLeftovers(out, named));
  std::vector<platform::StagedFile> staged;
  staged.emplace_back(out);
  std::string strReason = staged.front().Stage(bytes);
  // The last look at signals before the output is replaced. A run told to stop while staging does
  // not go on to commit.
  if (HeldSignals::Pending()) return kUsageExitCode;
  // A spool folder that is set means the bytes were on their way there, so the message names that
  // folder and not only the output.
  if (!strReason.empty() && !staged.front().SpoolFolder().empty())
    return Fail("could not keep what goes to " + platform::QuotedName(out.native()) + " in the temporary folder " +
                staged.front().SpoolFolder() + ": " + strReason);
  // The commit runs only when staging gave no reason, and its own reason then takes the same path
  // below.
  if (strReason.empty()) strReason = platform::CommitStagedFiles(staged).strReason;
  if (!strReason.empty()) {
    if (HeldSignals::Pending()) return kUsageExitCode;
    return Fail("could not write " + platform::QuotedName(out.native()) + ": " + strReason);
  }
  return 0;
}
