/* The floor a PDF package page stands on: a page stream of the same
   varying content a package page has (its values and texts as text
   operators, about 2 KB), deflated at level 6 and written, and nothing
   else. scripts/bench-batch sets a package page's time beside it.
   Usage: pdf_floor [PAGES] [OUT]; prints microseconds a page. */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <zlib.h>

static double now_us(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

int main(int argc, char** argv) {
  const long pages = argc > 1 ? atol(argv[1]) : 10000;
  FILE* out = fopen(argc > 2 ? argv[2] : "/dev/null", "wb");
  if (out == NULL || pages <= 0) return 2;
  z_stream z;
  memset(&z, 0, sizeof z);
  if (deflateInit(&z, 6) != Z_OK) return 2;
  static char page[8192];
  static unsigned char packed[16384];
  const double start = now_us();
  long total = 0;
  for (long i = 0; i < pages; ++i) {
    int n = 0;
    /* Twelve texts a page, values that change from page to page among them. */
    for (int t = 0; t < 12; ++t)
      n += snprintf(page + n, sizeof page - (size_t)n,
                    "/P <</MCID %d>> BDC 1 1 1 rg %d %d %.3f 179.867 re f BT /F1 161 Tf 1 0 0 -1 %d %.3f Tm "
                    "0 0 0 rg (Panel P-%ld side %d.%d x %d tp %.3f area %.2f) Tj ET EMC\n",
                    t, 1560 + t * 7, 2820 + t * 240, 1000.0 + (double)(i % 97), 1560 + t * 7,
                    2965.749 + t * 240, 10000 + i, 4 + (int)(i % 27), (int)(i % 4) * 25, 8 + (int)(i % 13),
                    0.375, 77.40235 + (double)(i % 1000));
    deflateReset(&z);
    z.next_in = (unsigned char*)page;
    z.avail_in = (unsigned)n;
    z.next_out = packed;
    z.avail_out = sizeof packed;
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) return 2;
    const size_t bytes = sizeof packed - z.avail_out;
    fprintf(out, "%ld 0 obj\n<</Length %zu /Filter /FlateDecode>>\nstream\n", i + 10, bytes);
    fwrite(packed, 1, bytes, out);
    fputs("\nendstream\nendobj\n", out);
    total += n;
  }
  const double elapsed = now_us() - start;
  deflateEnd(&z);
  fclose(out);
  printf("%.1f us a page (%ld pages, %ld bytes of content a page)\n", elapsed / (double)pages, pages, total / pages);
  return 0;
}
