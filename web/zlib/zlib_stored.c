/* zlib streams of stored blocks, and the CRC-32 of PNG chunks. */
#include "zlib.h"

#include <string.h>

/* Wraps bytes in a zlib stream of uncompressed blocks and, independently, computes a CRC-32. A
   block's length field has 16 bits, so longer input is split. */
enum { kMaxStored = 65535 };

uLong compressBound(uLong sourceLen) {
  /* Header, five bytes a block (at least one), the Adler-32 checksum. */
  return 2 + sourceLen + 5 * (sourceLen / kMaxStored + 1) + 4;
}

int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level) {
  (void)level;
  /* This one check covers the writes below; for 65535 bytes it asks room for two block headers
     though one is written. */
  if (*destLen < compressBound(sourceLen)) return Z_BUF_ERROR;
  Bytef* out = dest;
  *out++ = 0x78;
  *out++ = 0x01;
  uLong a = 1, b = 0;
  uLong done = 0;
  /* Runs once even for empty input, which still needs a final block. */
  do {
    const uLong n = sourceLen - done < kMaxStored ? sourceLen - done : kMaxStored;
    *out++ = done + n == sourceLen ? 1 : 0;
    *out++ = (Bytef)(n & 0xFF);
    *out++ = (Bytef)(n >> 8);
    *out++ = (Bytef)(~n & 0xFF);
    *out++ = (Bytef)((~n >> 8) & 0xFF);
    memcpy(out, source + done, n);
    for (uLong i = 0; i < n; ++i) {
      a = (a + source[done + i]) % 65521;
      b = (b + a) % 65521;
    }
    out += n;
    done += n;
  } while (done < sourceLen);
  const uLong adler = (b << 16) | a;
  *out++ = (Bytef)(adler >> 24);
  *out++ = (Bytef)(adler >> 16);
  *out++ = (Bytef)(adler >> 8);
  *out++ = (Bytef)adler;
  *destLen = (uLongf)(out - dest);
  return Z_OK;
}

uLong crc32_z(uLong crc, const Bytef* buf, z_size_t len) {
  if (buf == NULL) return 0;
  /* Undoes the last call's closing inversion, so a CRC can continue across buffers. */
  crc = ~crc & 0xFFFFFFFFul;
  for (z_size_t i = 0; i < len; ++i) {
    crc ^= buf[i];
    /* 0 - 1 wraps to all ones, so the polynomial is applied only when the low bit is set. */
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320ul & (0ul - (crc & 1)));
  }
  return ~crc & 0xFFFFFFFFul;
}
