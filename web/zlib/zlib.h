/* The part of zlib's interface the PNG encoder uses, for the browser
   edition, which has no zlib of its target. It stores rather than
   compresses: the sheet's own pictures come ready packed from the build,
   and anything else is still a valid PNG, only larger. */
#ifndef KORVANE_WEB_ZLIB_H
#define KORVANE_WEB_ZLIB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char Bytef;
typedef unsigned long uLong;
typedef uLong uLongf;
typedef size_t z_size_t;

#define Z_OK 0
#define Z_BUF_ERROR (-5)
#define Z_BEST_COMPRESSION 9

uLong compressBound(uLong sourceLen);
int compress2(Bytef* dest, uLongf* destLen, const Bytef* source, uLong sourceLen, int level);
uLong crc32_z(uLong crc, const Bytef* buf, z_size_t len);

#ifdef __cplusplus
}
#endif

#endif
