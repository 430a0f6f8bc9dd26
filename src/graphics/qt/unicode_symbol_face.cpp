#include "graphics/qt/unicode_symbol_face.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "text/symbol_encoding.h"

namespace platform {
namespace {

constexpr const char* kInstalledFamily = "Standard Symbols PS";
constexpr const char* kFamily = "Korvane Symbols";

void Put16(QByteArray& bytes, quint16 nValue) {
  char buffer[2];
  qToBigEndian(nValue, buffer);
  bytes.append(buffer, 2);
}

void Put32(QByteArray& bytes, quint32 nValue) {
  char buffer[4];
  qToBigEndian(nValue, buffer);
  bytes.append(buffer, 4);
}

// The search fields of a table directory or a format 4 subtable for nCount
// entries of nSize bytes: the largest power of two not above nCount, times
// nSize, its logarithm, and what is left.
void PutSearchFields(QByteArray& bytes, int nCount, int nSize) {
  int nPower = 1;
  int nLog = 0;
  while (nPower * 2 <= nCount) {
    nPower *= 2;
    ++nLog;
  }
  Put16(bytes, static_cast<quint16>(nPower * nSize));
  Put16(bytes, static_cast<quint16>(nLog));
  Put16(bytes, static_cast<quint16>((nCount - nPower) * nSize));
}

// A cmap with one Unicode (3, 1) subtable of format 4: one segment for each
// code point, and the closing one.
QByteArray UnicodeCmap(const std::map<char16_t, quint16>& glyphs) {
  const int nSegments = static_cast<int>(glyphs.size()) + 1;
  QByteArray sub;
  Put16(sub, 4);
  Put16(sub, static_cast<quint16>(16 + 8 * nSegments));
  Put16(sub, 0);
  Put16(sub, static_cast<quint16>(2 * nSegments));
  PutSearchFields(sub, nSegments, 2);
  for (const auto& [ch, nGlyph] : glyphs) Put16(sub, ch);
  Put16(sub, 0xFFFF);
  Put16(sub, 0);
  for (const auto& [ch, nGlyph] : glyphs) Put16(sub, ch);
  Put16(sub, 0xFFFF);
  // The delta takes a code point to its glyph, modulo 65536.
  for (const auto& [ch, nGlyph] : glyphs) Put16(sub, static_cast<quint16>(nGlyph - ch));
  Put16(sub, 1);
  for (int i = 0; i < nSegments; ++i) Put16(sub, 0);

  QByteArray table;
  Put16(table, 0);
  Put16(table, 1);
  Put16(table, 3);
  Put16(table, 1);
  Put32(table, 12);
  return table + sub;
}

// A name table of our own: a changed face goes under a name of its own, and
// no font request for the installed face finds this one.
QByteArray NameTable() {
  const QString strFamily = QString::fromLatin1(kFamily);
  const std::array<std::pair<quint16, QString>, 4> names = {{
      {1, strFamily},
      {2, QStringLiteral("Regular")},
      {4, strFamily},
      {6, QString(strFamily).remove(QLatin1Char(' '))},
  }};
  QByteArray table;
  QByteArray strings;
  Put16(table, 0);
  Put16(table, static_cast<quint16>(names.size()));
  Put16(table, static_cast<quint16>(6 + 12 * names.size()));
  for (const auto& [nId, strName] : names) {
    QByteArray utf16;
    for (const QChar ch : strName) Put16(utf16, ch.unicode());
    Put16(table, 3);       // Windows
    Put16(table, 1);       // Unicode BMP
    Put16(table, 0x0409);  // US English
    Put16(table, nId);
    Put16(table, static_cast<quint16>(utf16.size()));
    Put16(table, static_cast<quint16>(strings.size()));
    strings += utf16;
  }
  return table + strings;
}

// An OpenType file of the given tables, sorted by tag as the format asks.
QByteArray Sfnt(std::vector<std::pair<QByteArray, QByteArray>> tables, bool bCff) {
  std::sort(tables.begin(), tables.end());
  const int nTables = static_cast<int>(tables.size());
  QByteArray file;
  Put32(file, bCff ? 0x4F54544F : 0x00010000);  // "OTTO", or TrueType outlines
  Put16(file, static_cast<quint16>(nTables));
  PutSearchFields(file, nTables, 16);
  QByteArray body;
  const quint32 nFirst = 12 + 16 * static_cast<quint32>(nTables);
  for (const auto& [strTag, data] : tables) {
    file += strTag;
    Put32(file, 0);  // checksums are not checked by the font machinery
    Put32(file, nFirst + static_cast<quint32>(body.size()));
    Put32(file, static_cast<quint32>(data.size()));
    body += data;
    while (body.size() % 4 != 0) body.append('\0');
  }
  return file + body;
}

QString MakeFamily() {
  QFont installed(QString::fromLatin1(kInstalledFamily));
  installed.setPixelSize(100);
  const QRawFont face = QRawFont::fromFont(installed);
  // Where no face was found at all, Qt's stand-in has no tables and no family.
  if (!face.isValid() || face.fontTable("head").isEmpty() || !face.familyName().startsWith(QLatin1String(kInstalledFamily))) return {};

  // Each byte's glyph, as the face shows the byte's letter code.
  std::map<char16_t, quint16> glyphs;
  for (int nByte = 0x20; nByte <= 0xFF; ++nByte) {
    const quint32 nGlyph = face.glyphIndexesForString(QString(QChar(nByte))).value(0);
    if (nGlyph != 0 && nGlyph <= 0xFFFF)
      glyphs.emplace(static_cast<char16_t>(SymbolCharToUnicode(static_cast<unsigned char>(nByte))),
                     static_cast<quint16>(nGlyph));
  }
  if (!glyphs.contains(u'\u03C6')) return {};

  std::vector<std::pair<QByteArray, QByteArray>> tables;
  bool bCff = false;
  for (const char* pszTag : {"CFF ", "CFF2", "glyf", "loca", "head", "hhea", "hmtx", "maxp", "OS/2", "post", "cvt ",
                             "fpgm", "prep", "gasp", "kern", "GDEF", "GPOS", "GSUB", "BASE", "VORG", "vhea", "vmtx"}) {
    const QByteArray data = face.fontTable(pszTag);
    if (data.isEmpty()) continue;
    bCff |= QByteArrayView(pszTag).startsWith("CFF");
    tables.emplace_back(QByteArray(pszTag, 4), data);
  }
  tables.emplace_back(QByteArrayLiteral("cmap"), UnicodeCmap(glyphs));
  tables.emplace_back(QByteArrayLiteral("name"), NameTable());

  // Kept in memory, not a file: Qt embeds it in a PDF all the same.
  const int nId = QFontDatabase::addApplicationFontFromData(Sfnt(std::move(tables), bCff));
  const QStringList families = QFontDatabase::applicationFontFamilies(nId);
  return families.contains(QString::fromLatin1(kFamily)) ? QString::fromLatin1(kFamily) : QString();
}

}  // namespace

QString UnicodeSymbolFamily() {
  static const QString strFamily = MakeFamily();
  return strFamily;
}

QString UnicodeSymbolText(std::string_view strText) {
  QString str;
  str.reserve(static_cast<qsizetype>(strText.size()));
  for (const char ch : strText) {
    const auto byte = static_cast<unsigned char>(ch);
    // On one line, as every text: a control character shows as a blank.
    str += byte < 0x20 || byte == 0x7F ? QChar(u' ') : QChar(static_cast<char16_t>(SymbolCharToUnicode(byte)));
  }
  return str;
}

}  // namespace platform
