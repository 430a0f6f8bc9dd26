// The native core's answers for the browser edition's tests, which put the
// same questions to the module: one question a line on standard input, one
// answer a line on standard output.
//   compute A B TP K NU   five floats as hex bits -> area's bits, then the
//                         four doubles' bits (single D, t, pair D, t)
//   parse HEX             a field's text as hex bytes -> the float's bits
//                         by the number rule, or "none"
//   deflate LEVEL HEX     bytes as hex -> zlib's compress2 stream of them
//                         at that level (Debian's zlib) as hex, or
//                         "status" and zlib's error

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
      int nLevel = 0;
      std::string strHex;
      in >> nLevel >> strHex;
      const std::string strBytes = FromHex(strHex);
      uLongf nPacked = compressBound(strBytes.size());
      std::string strPacked(nPacked, '\0');
      const int nStatus = compress2(reinterpret_cast<Bytef*>(strPacked.data()), &nPacked,
                                    reinterpret_cast<const Bytef*>(strBytes.data()), strBytes.size(), nLevel);
      if (nStatus == Z_OK) {
        strPacked.resize(nPacked);
        std::printf("%s\n", Hex(strPacked).c_str());
      } else {
        std::printf("status %d\n", nStatus);
      }
    } else {
      std::printf("unknown question\n");
    }
    std::fflush(stdout);
  }
  return 0;
}
