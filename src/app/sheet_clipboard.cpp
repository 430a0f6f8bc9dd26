/*
 * Offers one sheet in several clipboard formats at once, so that the pasting program takes the one
 * it understands. The picture is rendered once and serves both the PNG bytes and the plain image.
 */
#include "app/sheet_clipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>

#include "app/sheet_export.h"
#include "sheet/sheet_svg.h"
#include "sheet/sheet_text.h"
#include "text/qt/qt_text.h"

QMimeData* SheetMimeData(const CKorvaneDoc& doc, int nDpi) {
  auto* pData = new QMimeData;
  const QImage image = RenderSheetImage(doc, nDpi);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  pData->setData(QStringLiteral("image/png"), png);
  // Also as an image, for programs that ask for another picture format.
  pData->setImageData(image);
  const std::string strSvg = RenderSheetSvg(doc);
  pData->setData(QStringLiteral("image/svg+xml"), QByteArray(strSvg.data(), static_cast<qsizetype>(strSvg.size())));
  pData->setText(platform::ToQString(SheetPlainText(DescribeSheet(doc))));
  return pData;
}

// The clipboard takes ownership of the data object, so nothing here deletes it.
void CopySheet(const CKorvaneDoc& doc, int nDpi) { QApplication::clipboard()->setMimeData(SheetMimeData(doc, nDpi)); }
