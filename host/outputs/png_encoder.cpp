// SPDX-License-Identifier: GPL-2.0-or-later
#include "host/outputs/png_encoder.h"

#include <algorithm>
#include <array>
#include <vector>

namespace host {

namespace {

// Builds a whole PNG in memory from palette indices. Pixels are packed into rows at the smallest
// bit depth the palette allows, the rows are compressed into a zlib stream, and the parts are
// framed as chunks with checksums. The compressor finds repeats through hash chains and sends
// literals and matches through a bit writer that appends to the output string, so bytes added to
// that string directly must wait for a flush.
constexpr uint8_t ColourTypeIndexed = 3;

// Deflate: a 32 KB window, matches of 3 to 258 bytes.
constexpr int WindowSize = 32768;
constexpr int MinimumMatch = 3;
constexpr int MaximumMatch = 258;
constexpr int HashBits = 15;
constexpr int HashSize = 1 << HashBits;
// How many earlier places with the same three bytes are tried for a match:
// screens are long runs and repeated rows, found within the first few.
constexpr int ChainLimit = 64;
constexpr int EndOfBlock = 256;

// Entry i is the shortest length sent with symbol 257 + i; the extra bits at the same index count
// up from it. Length 258 has the last entry to itself, with no extra bits.
constexpr std::array<uint16_t, 29> LengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                 15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> DistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> DistanceExtra = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                   4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                   9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

constexpr std::array<uint32_t, 256> CrcTable = [] {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

uint32_t Crc32(const std::string& bytes, size_t from) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = from; i < bytes.size(); ++i) {
    c = CrcTable[(c ^ static_cast<uint8_t>(bytes[i])) & 0xFF] ^ (c >> 8);
  }
  return c ^ 0xFFFFFFFFu;
}

// Both sums are reduced after every byte, so they stay below 65521 and fit their 16-bit halves.
// Empty input gives 1.
uint32_t Adler32(const std::vector<uint8_t>& bytes) {
  constexpr uint32_t Modulus = 65521;
  uint32_t a = 1;
  uint32_t b = 0;
  for (uint8_t byte : bytes) {
    a = (a + byte) % Modulus;
    b = (b + a) % Modulus;
  }
  return (b << 16) | a;
}

void PutBigEndian(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// Deflate's bit order: values from their lowest bit up, Huffman codes from
// their highest bit.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  void Bits(uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  // Pads a partial byte with zero bits. With no bits waiting it adds nothing, so a final call on a
  // byte boundary leaves no spare byte.
  void Flush() {
    if (used_ > 0) out_ += static_cast<char>(pending_);
    pending_ = 0;
    used_ = 0;
  }

 private:
  void Bit(uint32_t bit) {
    pending_ = static_cast<uint8_t>(pending_ | (bit << used_));
    if (++used_ == 8) Flush();
  }
  std::string& out_;
  uint8_t pending_ = 0;
  int used_ = 0;
};

// The fixed literal/length code of deflate's block type 1.
void WriteSymbol(BitWriter& bits, int symbol) {
  if (symbol < 144) {
    bits.Code(0x30 + symbol, 8);
  } else if (symbol < 256) {
    bits.Code(0x190 + symbol - 144, 9);
  } else if (symbol < 280) {
    bits.Code(symbol - 256, 7);
  } else {
    bits.Code(0xC0 + symbol - 280, 8);
  }
}

template <size_t N>
int CodeIndex(const std::array<uint16_t, N>& bases, int value) {
  int index = 0;
  while (index + 1 < static_cast<int>(N) && bases[index + 1] <= value) ++index;
  return index;
}

// Length 20 has index 12 (base 19): symbol 269, then 1 in two extra bits. Distance 100 has index
// 13 (base 97): code 13 in five bits, then 3 in five extra bits.
void WriteMatch(BitWriter& bits, int length, int distance) {
  const int lengthCode = CodeIndex(LengthBase, length);
  WriteSymbol(bits, 257 + lengthCode);
  bits.Bits(length - LengthBase[lengthCode], LengthExtra[lengthCode]);
  const int distanceCode = CodeIndex(DistanceBase, distance);
  bits.Code(distanceCode, 5);
  bits.Bits(distance - DistanceBase[distanceCode], DistanceExtra[distanceCode]);
}

// A zlib stream of one fixed-code deflate block, greedy LZ77 matching.
std::string Compress(const std::vector<uint8_t>& data) {
  std::string out;
  out += static_cast<char>(0x78);  // deflate, 32 KB window
  out += static_cast<char>(0x01);  // no dictionary, check bits
  BitWriter bits(out);
  bits.Bits(1, 1);  // the final block
  bits.Bits(1, 2);  // fixed Huffman codes

  const int size = static_cast<int>(data.size());
  // head holds the latest position for each hash and previous links a position to the one before
  // it, with -1 ending the chain. previous is a ring, so a slot is reused one window later.
  std::vector<int> head(HashSize, -1);
  std::vector<int> previous(WindowSize, -1);
  // The mask drops the top three bits of the first byte, so different triples can share a chain;
  // candidates are therefore compared byte by byte.
  auto hashAt = [&data](int at) {
    return ((data[at] << 10) ^ (data[at + 1] << 5) ^ data[at + 2]) & (HashSize - 1);
  };
  auto insert = [&](int at) {
    if (at + MinimumMatch > size) return;
    const int hash = hashAt(at);
    previous[at % WindowSize] = head[hash];
    head[hash] = at;
  };

  int at = 0;
  while (at < size) {
    int bestLength = 0;
    int bestDistance = 0;
    if (at + MinimumMatch <= size) {
      // Capping at the bytes left keeps the comparison inside data. A match may overlap its own
      // start: ten equal bytes become one literal and a match of length 9 at distance 1.
      const int longest = std::min(MaximumMatch, size - at);
      int candidate = head[hashAt(at)];
      // The search runs before this position is inserted: a candidate exactly 32768 back shares
      // its slot in previous, and its link is still intact here. Links of older candidates may be
      // overwritten, so the distance test stops the walk first.
      for (int tries = 0; candidate >= 0 && at - candidate <= WindowSize && tries < ChainLimit;
           ++tries) {
        int length = 0;
        while (length < longest && data[candidate + length] == data[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = at - candidate;
          if (length == longest) break;
        }
        candidate = previous[candidate % WindowSize];
      }
    }
    if (bestLength >= MinimumMatch) {
      WriteMatch(bits, bestLength, bestDistance);
      // Positions inside the match are indexed too, so later data can match from them.
      for (int i = 0; i < bestLength; ++i) insert(at + i);
      at += bestLength;
    } else {
      WriteSymbol(bits, data[at]);
      insert(at);
      ++at;
    }
  }
  WriteSymbol(bits, EndOfBlock);
  // The checksum goes straight to out, so the last partial byte must be there first.
  bits.Flush();
  PutBigEndian(out, Adler32(data));
  return out;
}

void PutChunk(std::string& png, const char* type, const std::string& data) {
  PutBigEndian(png, static_cast<uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length, so its start is noted after the
  // length is written.
  const size_t typeAt = png.size();
  png += type;
  png += data;
  PutBigEndian(png, Crc32(png, typeAt));
}

int BitDepthFor(size_t colours) {
  if (colours <= 2) return 1;
  if (colours <= 4) return 2;
  if (colours <= 16) return 4;
  return 8;
}

// Rows packed at the bit depth, leftmost pixel in the highest bits, each
// after its filter byte (0: none).
std::vector<uint8_t> FilteredRows(int width, int height, std::span<const uint8_t> pixels,
                                  int depth) {
  const int perByte = 8 / depth;
  // Rounded up: 5 pixels at depth 4 take 3 bytes, the spare half left zero.
  const int rowBytes = (width + perByte - 1) / perByte;
  std::vector<uint8_t> rows;
  rows.reserve(static_cast<size_t>(rowBytes + 1) * height);
  for (int y = 0; y < height; ++y) {
    rows.push_back(0);
    const uint8_t* row = pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; x += perByte) {
      uint8_t byte = 0;
      for (int i = 0; i < perByte; ++i) {
        const uint8_t value = x + i < width ? row[x + i] : 0;
        // At depth 2, pixels 1, 2, 3, 0 shift by 6, 4, 2, 0 and give 0x6C. A value must fit the
        // depth, or its high bits would spill into the pixel on its left.
        byte = static_cast<uint8_t>(byte | (value << (8 - depth * (i + 1))));
      }
      rows.push_back(byte);
    }
  }
  return rows;
}

}  // namespace

std::string EncodeIndexedPng(int width, int height, std::span<const uint8_t> pixels,
                             std::span<const emu::Rgb> palette) {
  const int depth = BitDepthFor(palette.size());
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header += static_cast<char>(depth);
  header += static_cast<char>(ColourTypeIndexed);
  header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace
  PutChunk(png, "IHDR", header);
  std::string colours;
  for (size_t index = 0; index < palette.size(); ++index) {
    colours += static_cast<char>(palette[index].r);
    colours += static_cast<char>(palette[index].g);
    colours += static_cast<char>(palette[index].b);
  }
  // PNG requires the palette ahead of the pixel data that uses it.
  PutChunk(png, "PLTE", colours);
  PutChunk(png, "IDAT", Compress(FilteredRows(width, height, pixels, depth)));
  PutChunk(png, "IEND", "");
  return png;
}

}  // namespace host
