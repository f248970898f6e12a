#include "palettes/zlib_stream.hpp"

#include <algorithm>

namespace tintdeck {
namespace {

// Deflate's longest repeat, the shortest worth a code, and how far back one may reach.
constexpr int kLongest = 258;
constexpr int kShortest = 3;
constexpr int64_t kWindow = 32768;
// How many earlier places of the same three bytes are tried: past a few the
// files shrink little and take much longer.
constexpr int kTries = 32;
constexpr int kHashBits = 15;
// Adler-32 sums modulo the largest prime below 2^16, reduced every 5552
// bytes, the most that cannot overflow 32 bits.
constexpr uint32_t kAdlerModulus = 65521;
constexpr std::size_t kAdlerRun = 5552;

uint32_t HashOf(const uint8_t* three) {
  const uint32_t key = three[0] | three[1] << 8 | three[2] << 16;
  return (key * 2654435761u) >> (32 - kHashBits);
}

// A code that stands for 2^extra values from its base: deflate's lengths
// (from 257) and distances (from 0) each grow so, the step doubling every
// `perStep` codes once the first `plain` have no extra bits.
struct Coded {
  int code, extra, base;
};
Coded CodeOf(int value, int first, int base, int plain, int perStep) {
  Coded coded{first, 0, base};
  for (;; ++coded.code) {
    const int index = coded.code - first;
    coded.extra = index < plain ? 0 : (index - plain) / perStep + 1;
    if (value < coded.base + (1 << coded.extra)) return coded;
    coded.base += 1 << coded.extra;
  }
}

}  // namespace

ZlibStream::ZlibStream() : head_(std::size_t{1} << kHashBits, -1), before_(kWindow, -1) {
  // Deflate with a 32 KiB window, no dictionary: 0x78 0x01 is a multiple of 31.
  encoded_ = "\x78\x01";
  PutBits(1, 1);  // the last block, and the only one
  PutBits(1, 2);  // of the fixed codes
}

void ZlibStream::PutBits(uint32_t value, int count) {
  bits_ |= value << bitCount_;
  bitCount_ += count;
  while (bitCount_ >= 8) {
    encoded_ += static_cast<char>(bits_);
    bits_ >>= 8;
    bitCount_ -= 8;
  }
}

void ZlibStream::PutCode(uint32_t code, int length) {
  uint32_t reversed = 0;
  for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1) << (length - 1 - i);
  PutBits(reversed, length);
}

void ZlibStream::PutLiteral(uint8_t byte) {
  if (byte < 144) {
    PutCode(0x30 + byte, 8);
  } else {
    PutCode(0x190 + byte - 144, 9);
  }
}

// Length codes 257 to 284 (3 to 10 with no extra bits, then four codes for
// each count of extra bits from 1 to 5) and 285 for 258 alone; distance codes
// 0 to 29 (1 to 4 with none, then two for each count from 1 to 13).
void ZlibStream::PutRepeat(Repeat repeat) {
  const Coded length = repeat.length == kLongest ? Coded{285, 0, kLongest}
                                                 : CodeOf(repeat.length, 257, kShortest, 8, 4);
  if (length.code < 280) {
    PutCode(static_cast<uint32_t>(length.code - 256), 7);
  } else {
    PutCode(static_cast<uint32_t>(0xC0 + length.code - 280), 8);
  }
  PutBits(static_cast<uint32_t>(repeat.length - length.base), length.extra);
  const Coded distance = CodeOf(repeat.distance, 0, 1, 4, 2);
  PutCode(static_cast<uint32_t>(distance.code), 5);
  PutBits(static_cast<uint32_t>(repeat.distance - distance.base), distance.extra);
}

// The longest repeat of the bytes at `at` (in seen_) before `end`, the
// nearest of the longest.
ZlibStream::Repeat ZlibStream::LongestRepeat(std::size_t at, std::size_t end) const {
  Repeat best;
  if (end - at < kShortest) return best;
  const int64_t here = start_ + static_cast<int64_t>(at);
  const std::size_t most = std::min<std::size_t>(kLongest, end - at);
  int64_t earlier = head_[HashOf(&seen_[at])];
  for (int tries = 0; tries < kTries && earlier >= 0 && here - earlier <= kWindow; ++tries) {
    const uint8_t* from = &seen_[static_cast<std::size_t>(earlier - start_)];
    std::size_t length = 0;
    while (length < most && from[length] == seen_[at + length]) ++length;
    if (static_cast<int>(length) > best.length) {
      best = {static_cast<int>(length), static_cast<int>(here - earlier)};
      if (length == most) break;
    }
    earlier = before_[static_cast<std::size_t>(earlier % kWindow)];
  }
  return best.length >= kShortest ? best : Repeat{};
}

void ZlibStream::Remember(std::size_t at, std::size_t end) {
  if (end - at < kShortest) return;
  const int64_t here = start_ + static_cast<int64_t>(at);
  int64_t& latest = head_[HashOf(&seen_[at])];
  before_[static_cast<std::size_t>(here % kWindow)] = latest;
  latest = here;
}

void ZlibStream::Add(const uint8_t* data, std::size_t count) {
  // Only the window before the new piece is kept.
  if (seen_.size() > static_cast<std::size_t>(kWindow)) {
    const std::size_t drop = seen_.size() - static_cast<std::size_t>(kWindow);
    seen_.erase(seen_.begin(), seen_.begin() + static_cast<std::ptrdiff_t>(drop));
    start_ += static_cast<int64_t>(drop);
  }
  std::size_t at = seen_.size();
  seen_.insert(seen_.end(), data, data + count);
  const std::size_t end = seen_.size();
  while (at < end) {
    const Repeat repeat = LongestRepeat(at, end);
    const std::size_t next = at + static_cast<std::size_t>(std::max(repeat.length, 1));
    if (repeat.length > 0) {
      PutRepeat(repeat);
    } else {
      PutLiteral(seen_[at]);
    }
    for (; at < next; ++at) Remember(at, end);
  }
  Check(data, count);
}

void ZlibStream::Check(const uint8_t* data, std::size_t count) {
  for (std::size_t from = 0; from < count; from += kAdlerRun) {
    const std::size_t to = std::min(count, from + kAdlerRun);
    for (std::size_t i = from; i < to; ++i) {
      adlerLow_ += data[i];
      adlerHigh_ += adlerLow_;
    }
    adlerLow_ %= kAdlerModulus;
    adlerHigh_ %= kAdlerModulus;
  }
}

void ZlibStream::Finish() {
  PutCode(0, 7);  // the end of the block
  if (bitCount_ > 0) PutBits(0, 8 - bitCount_);
  const uint32_t adler = adlerHigh_ << 16 | adlerLow_;
  for (int shift = 24; shift >= 0; shift -= 8) {
    encoded_ += static_cast<char>(adler >> shift);
  }
}

uint32_t Crc32(uint32_t crc, const uint8_t* data, std::size_t count) {
  crc = ~crc;
  for (std::size_t i = 0; i < count; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

}  // namespace tintdeck
