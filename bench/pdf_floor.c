/* The floor a PDF package page stands on: a page stream of the same
   varying content a package page has (its values and texts as text
   operators, about 2 KB), deflated at level 6 and written, and nothing
   else. scripts/bench-batch sets a package page's time beside it.
   With "summary", the floor of a tagged summary page instead: its 40 rows
   of 10 cells, each the least a tagged table cell takes (its marked
   content with its own MCID, placed from the cell before, shown in
   one-byte codes; its TD element; its place in the object stream's index,
   its row's kids and the parent tree), deflated at zlib's fastest level,
   and nothing else: no title block, no forms, no drawing.
   Usage: pdf_floor [summary] [PAGES] [OUT]; prints microseconds a page. */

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

static z_stream z;
static unsigned char packed[1 << 17];

/* One stream deflated and written as an object. */
static int put_stream(FILE* out, long object, const char* data, int n) {
  deflateReset(&z);
  z.next_in = (unsigned char*)data;
  z.avail_in = (unsigned)n;
  z.next_out = packed;
  z.avail_out = sizeof packed;
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return 0;
  const size_t bytes = sizeof packed - z.avail_out;
  fprintf(out, "%ld 0 obj\n<</Length %zu /Filter /FlateDecode>>\nstream\n", object, bytes);
  fwrite(packed, 1, bytes, out);
  fputs("\nendstream\nendobj\n", out);
  return 1;
}

/* A summary page of a building's schedule: panel i's row. */
static int summary_page(long page, char* content, int* content_bytes, char* objects, int* object_bytes) {
  static char bodies[1 << 16], index[1 << 14];
  int c = snprintf(content, 1 << 16, "BT /F1 161 Tf 0 g 1 0 0 -1 1380 3205.749 Tm\n");
  int b = 0, x = 0, mcid = 0;
  const long first = 1000 + page * 500;
  char kids[10][16];
  char parents[1 << 13];
  int p = 0;
  for (int row = 0; row < 40; ++row) {
    const long i = page * 40 + row;
    char cells[10][32];
    snprintf(cells[0], 32, "P-%ld", 10000 + i);
    snprintf(cells[1], 32, "%d.%d", 4 + (int)(i % 27), (int)(i % 4) * 25 / 10);
    snprintf(cells[2], 32, "%d.0", 8 + (int)(i % 13));
    snprintf(cells[3], 32, "%.3f", i % 3 == 0 ? 0.375 : i % 3 == 1 ? 0.5 : 0.1875);
    snprintf(cells[4], 32, "0.80");
    snprintf(cells[5], 32, "0.30");
    snprintf(cells[6], 32, "%.2f", 30.0 + (double)(i % 997) * 0.37);
    snprintf(cells[7], 32, "%d x %.3f", 12 + (int)(i % 17), 0.5 + (double)(i % 89) * 0.011);
    snprintf(cells[8], 32, "%d x %.3f", 10 + (int)(i % 13), 0.4 + (double)(i % 83) * 0.009);
    snprintf(cells[9], 32, "%d", 1 + (int)(i % 40));
    static const int widths[10] = {0, 1757, 600, 361, 509, 420, 631, 910, 1020, 1443};
    for (int k = 0; k < 10; ++k, ++mcid) {
      const int dx = k == 0 ? (row == 0 ? 0 : -7651) : widths[k];
      c += snprintf(content + c, (size_t)(1 << 16) - (size_t)c, "/TD<</MCID %d>>BDC %d %d Td(%s)Tj EMC\n", mcid, dx,
                    k == 0 && row > 0 ? -240 : 0, cells[k]);
      const long element = first + 2 + mcid;
      x += snprintf(index + x, sizeof index - (size_t)x, "%ld %d ", element, b);
      b += snprintf(bodies + b, sizeof bodies - (size_t)b, "<</S/TD/P %ld 0 R/K %d>>", first + 450 + row, mcid);
      snprintf(kids[k], sizeof kids[k], "%ld 0 R", element);
      p += snprintf(parents + p, sizeof parents - (size_t)p, "%ld 0 R ", element);
    }
    x += snprintf(index + x, sizeof index - (size_t)x, "%ld %d ", first + 450 + row, b);
    b += snprintf(bodies + b, sizeof bodies - (size_t)b, "<</S/TR/P %ld 0 R/K[%s %s %s %s %s %s %s %s %s %s]>>",
                  first + 1, kids[0], kids[1], kids[2], kids[3], kids[4], kids[5], kids[6], kids[7], kids[8],
                  kids[9]);
  }
  c += snprintf(content + c, (size_t)(1 << 16) - (size_t)c, "ET\n");
  x += snprintf(index + x, sizeof index - (size_t)x, "%ld %d ", first + 499, b);
  b += snprintf(bodies + b, sizeof bodies - (size_t)b, "[%s]", parents);
  memcpy(objects, index, (size_t)x);
  memcpy(objects + x, bodies, (size_t)b);
  *content_bytes = c;
  *object_bytes = x + b;
  return 1;
}

int main(int argc, char** argv) {
  const int summary = argc > 1 && strcmp(argv[1], "summary") == 0;
  if (summary) --argc, ++argv;
  const long pages = argc > 1 ? atol(argv[1]) : 10000;
  FILE* out = fopen(argc > 2 ? argv[2] : "/dev/null", "wb");
  if (out == NULL || pages <= 0) return 2;
  if (deflateInit(&z, summary ? 1 : 6) != Z_OK) return 2;
  static char page[1 << 16], objects[1 << 17];
  /* The summary's pages are made before the clock starts: the floor is
     what deflating and writing them costs, not printf's formatting. */
  enum { kMade = 64 };
  static char made[kMade][2][1 << 16];
  static int made_bytes[kMade][2];
  if (summary)
    for (int k = 0; k < kMade; ++k) {
      summary_page(k, page, &made_bytes[k][0], objects, &made_bytes[k][1]);
      memcpy(made[k][0], page, (size_t)made_bytes[k][0]);
      if (made_bytes[k][1] > (int)sizeof made[k][1]) return 2;
      memcpy(made[k][1], objects, (size_t)made_bytes[k][1]);
    }
  const double start = now_us();
  long total = 0;
  for (long i = 0; i < pages; ++i) {
    int n = 0;
    if (summary) {
      const int k = (int)(i % kMade);
      if (!put_stream(out, 10 + 2 * i, made[k][0], made_bytes[k][0]) ||
          !put_stream(out, 11 + 2 * i, made[k][1], made_bytes[k][1]))
        return 2;
      total += made_bytes[k][0] + made_bytes[k][1];
      continue;
    }
    /* Twelve texts a page, values that change from page to page among them. */
    for (int t = 0; t < 12; ++t)
      n += snprintf(page + n, sizeof page - (size_t)n,
                    "/P <</MCID %d>> BDC 1 1 1 rg %d %d %.3f 179.867 re f BT /F1 161 Tf 1 0 0 -1 %d %.3f Tm "
                    "0 0 0 rg (Panel P-%ld side %d.%d x %d tp %.3f area %.2f) Tj ET EMC\n",
                    t, 1560 + t * 7, 2820 + t * 240, 1000.0 + (double)(i % 97), 1560 + t * 7,
                    2965.749 + t * 240, 10000 + i, 4 + (int)(i % 27), (int)(i % 4) * 25, 8 + (int)(i % 13),
                    0.375, 77.40235 + (double)(i % 1000));
    if (!put_stream(out, i + 10, page, n)) return 2;
    total += n;
  }
  const double elapsed = now_us() - start;
  deflateEnd(&z);
  fclose(out);
  printf("%.1f us a page (%ld pages, %ld bytes a page before deflating)\n", elapsed / (double)pages, pages,
         total / pages);
  return 0;
}
