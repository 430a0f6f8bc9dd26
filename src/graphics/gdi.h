#pragma once
/// The graphics interface's values and objects, as the sheet and the bitmaps
/// use them: colours, points, bitmap headers, fonts, pens, brushes, palettes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

/// A colour as 0x00BBGGRR.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return COLORREF{r} | (COLORREF{g} << 8) | (COLORREF{b} << 16);
}
constexpr std::uint8_t GetRValue(COLORREF color) { return static_cast<std::uint8_t>(color & 0xFF); }
constexpr std::uint8_t GetGValue(COLORREF color) { return static_cast<std::uint8_t>((color >> 8) & 0xFF); }
constexpr std::uint8_t GetBValue(COLORREF color) { return static_cast<std::uint8_t>((color >> 16) & 0xFF); }

struct POINT {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  friend bool operator==(const RECT&, const RECT&) = default;
};

/// Half-open: left <= x < right and top <= y < bottom.
constexpr bool PtInRect(const RECT& rc, POINT pt) {
  return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// The 40-byte header of a device-independent bitmap, little-endian, as stored
// in BMP files and bitmap resources.
struct BITMAPINFOHEADER {
  std::uint32_t biSize;
  std::int32_t biWidth;
  std::int32_t biHeight;
  std::uint16_t biPlanes;
  std::uint16_t biBitCount;
  std::uint32_t biCompression;
  std::uint32_t biSizeImage;
  std::int32_t biXPelsPerMeter;
  std::int32_t biYPelsPerMeter;
  std::uint32_t biClrUsed;
  std::uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

/// A colour-table entry: blue first.
struct RGBQUAD {
  std::uint8_t rgbBlue;
  std::uint8_t rgbGreen;
  std::uint8_t rgbRed;
  std::uint8_t rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

/// A palette entry: red first.
struct PALETTEENTRY {
  std::uint8_t peRed;
  std::uint8_t peGreen;
  std::uint8_t peBlue;
  std::uint8_t peFlags;
  friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
};

// Font description values.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr std::uint8_t ANSI_CHARSET = 0;
inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t SYMBOL_CHARSET = 2;
inline constexpr std::uint8_t OUT_DEFAULT_PRECIS = 0;
inline constexpr std::uint8_t CLIP_DEFAULT_PRECIS = 0;
inline constexpr std::uint8_t DEFAULT_QUALITY = 0;
inline constexpr std::uint8_t DEFAULT_PITCH = 0;
inline constexpr std::uint8_t FF_DONTCARE = 0x00;
inline constexpr std::uint8_t FF_ROMAN = 0x10;
inline constexpr std::uint8_t FF_SWISS = 0x20;
inline constexpr std::uint8_t FF_MODERN = 0x30;
inline constexpr std::uint8_t FF_SCRIPT = 0x40;
inline constexpr std::uint8_t FF_DECORATIVE = 0x50;

// Pens, stock objects, stretching and raster operations.
inline constexpr int PS_SOLID = 0;
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_PEN = 7;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int BLACKONWHITE = 1;
inline constexpr int COLORONCOLOR = 3;
inline constexpr unsigned DIB_RGB_COLORS = 0;
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint16_t kPaletteVersion = 0x300;

/// Everything CreateFont takes. A positive height asks for the character
/// cell's height (ascent plus descent), a negative one for the em height.
struct FontDesc {
  int nHeight = 0;
  int nWidth = 0;
  int nEscapement = 0;
  int nOrientation = 0;
  int nWeight = FW_NORMAL;
  bool bItalic = false;
  bool bUnderline = false;
  bool bStrikeOut = false;
  std::uint8_t nCharSet = ANSI_CHARSET;
  std::uint8_t nOutPrecision = OUT_DEFAULT_PRECIS;
  std::uint8_t nClipPrecision = CLIP_DEFAULT_PRECIS;
  std::uint8_t nQuality = DEFAULT_QUALITY;
  std::uint8_t nPitchAndFamily = DEFAULT_PITCH;
  std::string strFaceName;  ///< empty: no face name; the device chooses by family and character set
  friend bool operator==(const FontDesc&, const FontDesc&) = default;
};

/// A graphics object: created, selected into surfaces, deleted.
class GdiObject {
 public:
  enum class Kind { Font, Pen, Brush, Palette };
  explicit GdiObject(Kind kind);
  virtual ~GdiObject();
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  Kind GetKind() const { return m_kind; }

 private:
  Kind m_kind;
};

class Font final : public GdiObject {
 public:
  explicit Font(FontDesc desc) : GdiObject(Kind::Font), m_desc(std::move(desc)) {}
  const FontDesc& Desc() const { return m_desc; }

 private:
  FontDesc m_desc;
};

class Pen final : public GdiObject {
 public:
  Pen(int nStyle, int nWidth, COLORREF color) : GdiObject(Kind::Pen), m_nStyle(nStyle), m_nWidth(nWidth), m_color(color) {}
  int Style() const { return m_nStyle; }
  int Width() const { return m_nWidth; }
  COLORREF Color() const { return m_color; }

 private:
  int m_nStyle;
  int m_nWidth;
  COLORREF m_color;
};

class Brush final : public GdiObject {
 public:
  explicit Brush(COLORREF color) : GdiObject(Kind::Brush), m_color(color) {}
  COLORREF Color() const { return m_color; }

 private:
  COLORREF m_color;
};

class Palette final : public GdiObject {
 public:
  Palette(std::uint16_t nVersion, std::vector<PALETTEENTRY> entries)
      : GdiObject(Kind::Palette), m_nVersion(nVersion), m_entries(std::move(entries)) {}
  std::uint16_t Version() const { return m_nVersion; }
  const std::vector<PALETTEENTRY>& Entries() const { return m_entries; }

 private:
  std::uint16_t m_nVersion;
  std::vector<PALETTEENTRY> m_entries;
};

using HGDIOBJ = GdiObject*;
using HFONT = Font*;
using HPEN = Pen*;
using HBRUSH = Brush*;
using HPALETTE = Palette*;

/// Creation and deletion, as the graphics interface offers them. Objects
/// belong to their creator until DeleteObject; stock objects live forever
/// and are never deleted.
HFONT CreateFontIndirect(const FontDesc& desc);
HPEN CreatePen(int nStyle, int nWidth, COLORREF color);
HPALETTE CreatePalette(std::uint16_t nVersion, std::span<const PALETTEENTRY> entries);
/// WHITE_BRUSH, BLACK_PEN or SYSTEM_FONT; null for any other index.
HGDIOBJ GetStockObject(int nIndex);
/// Deletes an object made by a Create function. Stock objects and null are
/// refused (false).
bool DeleteObject(HGDIOBJ hObject);

/// Objects created and not yet deleted, over the whole process (tests use it
/// to show that nothing leaks).
std::size_t LiveGdiObjectCount();

}  // namespace platform
