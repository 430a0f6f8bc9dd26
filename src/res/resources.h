#pragma once
/// The program's embedded pictures and icons, found by resource number as
/// FindResource and LoadResource find them: the data is part of the program
/// and stays valid, unchanged, for the life of the process.

#include <cstddef>
#include <cstdint>
#include <span>

/// The packed bitmap (40-byte header, colour table, pixels; no 14-byte file
/// header), 4-byte aligned, of bitmap resource nId: IDB_LOGO,
/// IDB_FORMULATION or IDB_TOOLBAR. Null for any other number.
const void* FindBitmapResource(int nId);
/// Its size in bytes; 0 for an unknown number.
std::size_t SizeofBitmapResource(int nId);
/// Bitmap resource nId as the PNG file that platform::PackedDibToPng makes
/// of it, made when the program was built: IDB_LOGO and IDB_FORMULATION,
/// the pictures an SVG sheet embeds. Empty for any other number.
std::span<const std::uint8_t> FindBitmapPng(int nId);

/// Icon resource nId (IDR_MAINFRAME, IDI_DOCUMENT) as an .ico file holding
/// its two 16-colour images, 32 x 32 and 16 x 16. Empty for any other number.
std::span<const std::uint8_t> FindIconResource(int nId);
/// Icon nId as a PNG file drawn at nSize x nSize pixels: 16 and 32 are the
/// 16-colour images, 48, 128 and 256 are for the desktop. Empty when there is
/// none of that size.
std::span<const std::uint8_t> FindIconImage(int nId, int nSize);
/// The sizes FindIconImage has, smallest first.
std::span<const int> IconImageSizes();
