// The native core's answers for the browser edition's tests, which put the
// same questions to the module: one question a line on standard input, one
// answer a line on standard output.
//   compute A B TP K NU   five floats as hex bits -> area's bits, then the
//                         four doubles' bits (single D, t, pair D, t)
//   parse HEX             a field's text as hex bytes -> the float's bits
//                         by the number rule, or "none"
//   deflate LEVEL WINDOW MEMORY HEX
//                         bytes as hex -> their zlib stream from Debian's
//                         zlib, deflateInit2 with that level, window and
//                         memory level, as hex; or "status" and zlib's error

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <zlib.h>

#include "framework/data_exchange.h"
#include "model/brace_sizing.h"

namespace {

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

std::string FromHex(const std::string& strHex) {
  std::string str;
  for (std::size_t i = 0; i + 1 < strHex.size(); i += 2) str += static_cast<char>(std::stoi(strHex.substr(i, 2), nullptr, 16));
  return str;
}

std::string Hex(const std::string& str) {
  static const char kDigits[] = "0123456789abcdef";
  std::string strHex;
  for (const unsigned char c : str) {
    strHex += kDigits[c >> 4];
    strHex += kDigits[c & 15];
  }
  return strHex;
}

}  // namespace

int main() {
  std::string strLine;
  while (std::getline(std::cin, strLine)) {
    std::istringstream in(strLine);
    std::string strVerb;
    in >> strVerb;
    if (strVerb == "compute") {
      std::uint32_t v[5] = {};
      for (std::uint32_t& n : v) in >> std::hex >> n;
      const BraceSizing s = ComputeBraceSizing(std::bit_cast<float>(v[0]), std::bit_cast<float>(v[1]),
                                               std::bit_cast<float>(v[2]), std::bit_cast<float>(v[3]),
                                               std::bit_cast<float>(v[4]));
      std::printf("%08" PRIx32 " %016" PRIx64 " %016" PRIx64 " %016" PRIx64 " %016" PRIx64 "\n",
                  std::bit_cast<std::uint32_t>(s.fArea), Bits(s.dSingleDiameter), Bits(s.dSingleWall),
                  Bits(s.dPairDiameter), Bits(s.dPairWall));
    } else if (strVerb == "parse") {
      std::string strHex;
      in >> strHex;
      const std::optional<float> value = platform::ParseFloatText(FromHex(strHex));
      if (value) {
        std::printf("%08" PRIx32 "\n", std::bit_cast<std::uint32_t>(*value));
      } else {
        std::printf("none\n");
      }
    } else if (strVerb == "deflate") {
      int nLevel = 0, nWindowBits = 0, nMemLevel = 0;
      std::string strHex;
      in >> nLevel >> nWindowBits >> nMemLevel >> strHex;
      const std::string strBytes = FromHex(strHex);
      z_stream stream{};
      int nStatus = deflateInit2(&stream, nLevel, Z_DEFLATED, nWindowBits, nMemLevel, Z_DEFAULT_STRATEGY);
      if (nStatus == Z_OK) {
        std::string strPacked(deflateBound(&stream, strBytes.size()), '\0');
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(strBytes.data()));
        stream.avail_in = static_cast<uInt>(strBytes.size());
        stream.next_out = reinterpret_cast<Bytef*>(strPacked.data());
        stream.avail_out = static_cast<uInt>(strPacked.size());
        nStatus = deflate(&stream, Z_FINISH) == Z_STREAM_END ? Z_OK : Z_BUF_ERROR;
        strPacked.resize(strPacked.size() - stream.avail_out);
        deflateEnd(&stream);
        if (nStatus == Z_OK) std::printf("%s\n", Hex(strPacked).c_str());
      }
      if (nStatus != Z_OK) std::printf("status %d\n", nStatus);
    } else {
      std::printf("unknown question\n");
    }
    std::fflush(stdout);
  }
  return 0;
}
