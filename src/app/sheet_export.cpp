#include "app/sheet_export.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <cstdio>
#include <optional>

#include "model/korvane_doc.h"
#include "platform/atomic_file.h"
#include "platform/data_exchange.h"
#include "platform/qt/painter_surface.h"
#include "platform/svg_surface.h"
#include "sheet/sheet_pictures.h"
#include "sheet/sheet_repaint.h"

namespace {


platform::TextExtent MeasureInPageUnits(const platform::FontDesc& desc, std::string_view strUtf8) {
  // One pixel per page unit: the metrics come out in page units.
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(72 * 10000 / 254);
  device.setDotsPerMeterY(72 * 10000 / 254);
  const QFont font = platform::MakeCellFont(desc, std::abs(desc.nHeight), device.logicalDpiY());
  const QFontMetricsF metrics(font, &device);
  const QString str = QString::fromUtf8(strUtf8.data(), static_cast<qsizetype>(strUtf8.size()));
  return platform::TextExtent{metrics.horizontalAdvance(str), metrics.ascent(),
                              font.pointSizeF() * device.logicalDpiY() / 72.0};
}

}  // namespace

SheetPictureSet::SheetPictureSet() { AttachSheetPictures(m_dibLogo, m_dibFormulation); }

SheetPdfWriter::SheetPdfWriter()
    : m_buffer(std::make_unique<QBuffer>()), m_cache(std::make_unique<platform::DibImageCache>()) {
  m_buffer->open(QIODevice::WriteOnly);
  m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
  m_writer->setPageSize(QPageSize(QPageSize::Letter));
  m_writer->setPageMargins(QMarginsF(0, 0, 0, 0));
  m_writer->setResolution(kDpi);
  m_writer->setCreator(QStringLiteral("Korvane 1.0"));
  m_writer->setTitle(QStringLiteral("Korvane calculation sheet"));
}

SheetPdfWriter::~SheetPdfWriter() = default;

void SheetPdfWriter::AddSheet(const CKorvaneDoc& doc) {
  if (!m_painter) {
    m_painter = std::make_unique<QPainter>(m_writer.get());
  } else {
    m_writer->newPage();
  }
  // The origin sits 0.25 in from the corner, where a typical printer's
  // printable area begins.
  platform::PageMapping mapping{kDpi, kDpi, -kDpi / 4, -kDpi / 4};
  platform::PainterSurface dc(*m_painter, mapping, m_cache.get());
  DrawSheet(dc, doc, m_pictures.m_dibLogo, m_pictures.m_dibFormulation);
  ++m_nPages;
}

QByteArray SheetPdfWriter::Finish() {
  if (m_painter) m_painter->end();
  m_painter.reset();
  m_writer.reset();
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

std::string RenderSheetSvg(const CKorvaneDoc& doc) {
  SheetPictureSet pictures;
  platform::SvgSurface dc(kSheetWidth, kSheetHeight, MeasureInPageUnits);
  DrawSheet(dc, doc, pictures.m_dibLogo, pictures.m_dibFormulation);
  return dc.Document();
}

namespace {

struct FloatOption {
  const char* pszName;
  float CKorvaneDoc::*pField;
  const char* pszHelp;
};
struct TextOption {
  const char* pszName;
  std::string CKorvaneDoc::*pField;
  const char* pszHelp;
};

constexpr FloatOption kFloatOptions[] = {
    {"side-a", &CKorvaneDoc::m_fSideA, "Panel side a, feet."},
    {"side-b", &CKorvaneDoc::m_fSideB, "Panel side b, feet."},
    {"thickness", &CKorvaneDoc::m_fThickness, "Plate thickness tp, inches."},
    {"correction", &CKorvaneDoc::m_fCorrection, "Correction factor k."},
    {"poisson", &CKorvaneDoc::m_fPoisson, "Poisson's ratio."},
};
constexpr TextOption kTextOptions[] = {
    {"client", &CKorvaneDoc::m_strClient, "Client."},
    {"project", &CKorvaneDoc::m_strProject, "Project title."},
    {"task", &CKorvaneDoc::m_strTask, "Task."},
    {"project-no", &CKorvaneDoc::m_strProjectNo, "Project number."},
    {"engineer", &CKorvaneDoc::m_strEngineer, "Engineer."},
};

int Fail(const QString& strMessage) {
  std::fprintf(stderr, "korvane: %s\n", strMessage.toLocal8Bit().constData());
  return 2;
}

}  // namespace

void AddExportOptions(QCommandLineParser& parser) {
  parser.addOption({QStringLiteral("export"), QStringLiteral("Write the sheet to OUT (.pdf, .png or .svg)."),
                    QStringLiteral("OUT")});
  parser.addOption({QStringLiteral("dpi"), QStringLiteral("Resolution of a PNG (default 96)."), QStringLiteral("N"),
                    QStringLiteral("96")});
  for (const FloatOption& option : kFloatOptions)
    parser.addOption({QString::fromLatin1(option.pszName), QString::fromLatin1(option.pszHelp), QStringLiteral("VALUE")});
  for (const TextOption& option : kTextOptions)
    parser.addOption({QString::fromLatin1(option.pszName), QString::fromLatin1(option.pszHelp), QStringLiteral("TEXT")});
}

QStringList ExportValueOptionNames() {
  QStringList names{QStringLiteral("dpi")};
  for (const FloatOption& option : kFloatOptions) names << QString::fromLatin1(option.pszName);
  for (const TextOption& option : kTextOptions) names << QString::fromLatin1(option.pszName);
  return names;
}

int RunExportCommand(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Writes the calculation sheet to a file."));
  AddExportOptions(parser);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A saved Korvane document (optional)."));
  if (!parser.parse(arguments)) return Fail(parser.errorText());

  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) return Fail(QStringLiteral("only one document can be exported at a time"));
  const QString strOut = parser.value(QStringLiteral("export"));
  if (strOut.isEmpty()) return Fail(QStringLiteral("--export needs a file name"));
  const QString strSuffix = QFileInfo(strOut).suffix().toLower();
  if (strSuffix != QLatin1String("pdf") && strSuffix != QLatin1String("png") && strSuffix != QLatin1String("svg"))
    return Fail(QStringLiteral("%1: the file name must end in .pdf, .png or .svg").arg(strOut));

  CKorvaneDoc doc;
  if (!positional.isEmpty()) {
    const platform::FileStatus status = doc.OnOpenDocument(positional.front().toStdString());
    if (!status.Ok()) return Fail(QString::fromStdString(status.strError));
  }
  for (const FloatOption& option : kFloatOptions) {
    const QString strName = QString::fromLatin1(option.pszName);
    if (!parser.isSet(strName)) continue;
    const QString strValue = parser.value(strName);
    const std::optional<float> value = platform::ParseFloatText(strValue.toStdString());
    if (!value) return Fail(QStringLiteral("--%1: '%2' is not a number").arg(strName, strValue));
    doc.*option.pField = *value;
  }
  for (const TextOption& option : kTextOptions) {
    const QString strName = QString::fromLatin1(option.pszName);
    if (parser.isSet(strName)) doc.*option.pField = parser.value(strName).toStdString();
  }

  QByteArray bytes;
  if (strSuffix == QLatin1String("pdf")) {
    SheetPdfWriter writer;
    writer.AddSheet(doc);
    bytes = writer.Finish();
  } else if (strSuffix == QLatin1String("png")) {
    const QString strDpi = parser.value(QStringLiteral("dpi"));
    bool bOk = false;
    const int nDpi = strDpi.trimmed().toInt(&bOk);
    if (!bOk || nDpi < 1 || nDpi > 1200) return Fail(QStringLiteral("--dpi: '%1' is not a resolution from 1 to 1200").arg(strDpi));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!RenderSheetImage(doc, nDpi).save(&buffer, "PNG")) return Fail(QStringLiteral("%1: the picture could not be made").arg(strOut));
  } else {
    const std::string strSvg = RenderSheetSvg(doc);
    bytes = QByteArray(strSvg.data(), static_cast<qsizetype>(strSvg.size()));
  }

  const std::string strReason =
      platform::WriteFileAtomically(strOut.toStdString(), std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!strReason.empty()) return Fail(QStringLiteral("could not write \"%1\": %2").arg(strOut, QString::fromStdString(strReason)));
  return 0;
}
