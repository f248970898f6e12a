// Bytes as a zlib stream: one deflate block of the fixed Huffman codes, each
// byte a literal or part of a repeat of earlier bytes found through chains
// of the places where its next three bytes were seen, with the Adler-32
// check at its end. Code of its own rather than a library's, so that every
// host, the page's WebAssembly among them, writes a palette sheet with the
// same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tintdeck {

class ZlibStream {
 public:
  ZlibStream();

  // The next piece of the data; a repeat ends with its piece.
  void Add(const uint8_t* data, std::size_t count);
  // Ends the block and the stream; nothing may be added after it.
  void Finish();

  // What is encoded so far and not yet taken.
  std::string& Encoded() { return encoded_; }

 private:
  struct Repeat {
    int length = 0;
    int distance = 0;
  };
  Repeat LongestRepeat(std::size_t at, std::size_t end) const;
  void Remember(std::size_t at, std::size_t end);
  void Check(const uint8_t* data, std::size_t count);
  void PutBits(uint32_t value, int count);
  // A Huffman code, whose bits go most significant first.
  void PutCode(uint32_t code, int length);
  void PutLiteral(uint8_t byte);
  void PutRepeat(Repeat repeat);

  std::string encoded_;
  uint32_t bits_ = 0;
  int bitCount_ = 0;
  uint32_t adlerLow_ = 1;
  uint32_t adlerHigh_ = 0;
  // The data from its position start_ on, which holds the window a repeat
  // may reach back into; head_ the latest position of each hash of three
  // bytes, before_ the position before each one with the same hash.
  std::vector<uint8_t> seen_;
  int64_t start_ = 0;
  std::vector<int64_t> head_;
  std::vector<int64_t> before_;
};

// CRC-32 as PNG and zip have it, carried on from `crc` (0 to begin).
uint32_t Crc32(uint32_t crc, const uint8_t* data, std::size_t count);

}  // namespace tintdeck
