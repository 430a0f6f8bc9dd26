#include "app/sheet_export.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <optional>

#include "app/command_line.h"
#include "model/korvane_doc.h"
#include "files/atomic_file.h"
#include "graphics/qt/painter_surface.h"
#include "sheet/sheet_svg.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"
#include "sheet/summary_page.h"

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
    m_painter = std::make_unique<QPainter>(m_writer.get());
  } else {
    m_writer->newPage();
  }
  // The origin sits 0.25 in from the corner, where a typical printer's
  // printable area begins.
  const platform::PageMapping mapping{kDpi, kDpi, -kDpi / 4, -kDpi / 4};
  return platform::PainterSurface(*m_painter, mapping, m_cache.get(), m_textCache.get());
}

QByteArray SheetPdfWriter::Finish() {
  if (m_painter) m_painter->end();
  m_painter.reset();
  m_writer.reset();
  if (!m_buffer) return {};
  m_buffer->close();
  return m_buffer->data();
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

int RunExportCommand(const CommandLineRequest& request) {
  const std::filesystem::path& out = *request.output;
  if (request.document && platform::NameTheSameFile(out, *request.document))
    return Fail("\"" + out.string() + "\" is the document FILE itself; name another file");

  CKorvaneDoc doc;
  if (request.document) {
    const platform::FileStatus status = doc.OnOpenDocument(*request.document);
    if (!status.Ok()) return Fail(status.strError);
  }
  request.ApplyTo(doc);

  QByteArray bytes;
  if (request.eFormat == CommandLineRequest::Format::Pdf) {
    SheetPdfWriter writer;
    writer.AddSheet(doc);
    bytes = writer.Finish();
  } else if (request.eFormat == CommandLineRequest::Format::Png) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!RenderSheetImage(doc, request.nDpi).save(&buffer, "PNG"))
      return Fail("\"" + out.string() + "\": the picture could not be made");
  } else {
    const std::string strSvg = RenderSheetSvg(doc);
    bytes = QByteArray(strSvg.data(), static_cast<qsizetype>(strSvg.size()));
  }

  const std::string strReason =
      platform::WriteFileAtomically(out, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!strReason.empty()) return Fail("could not write \"" + out.string() + "\": " + strReason);
  return 0;
}
