// The palette sheet's own encoder, read back by zlib and libpng themselves:
// every literal, every length and distance code, repeats that reach into
// earlier pieces and past the window's start, and images enlarged and
// marked with their print resolution.
#include "palettes/png_writer.hpp"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "palettes/zlib_stream.hpp"

namespace tintdeck {
namespace {

using Bytes = std::vector<uint8_t>;

// The pieces as one stream, inflated again by zlib.
Bytes RoundTrip(const std::vector<Bytes>& pieces) {
  ZlibStream stream;
  std::size_t total = 0;
  for (const Bytes& piece : pieces) {
    stream.Add(piece.data(), piece.size());
    total += piece.size();
  }
  stream.Finish();
  Bytes inflated(total + 1);
  uLongf length = inflated.size();
  const std::string& encoded = stream.Encoded();
  EXPECT_EQ(uncompress(inflated.data(), &length, reinterpret_cast<const Bytef*>(encoded.data()),
                       encoded.size()),
            Z_OK);
  inflated.resize(length);
  return inflated;
}

Bytes Joined(const std::vector<Bytes>& pieces) {
  Bytes all;
  for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

Bytes Random(std::size_t count, unsigned seed, int values = 256) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random() % values);
  return bytes;
}

// Runs of every length from 1 to 600 (each length code, 258 and past it).
Bytes Runs() {
  Bytes bytes;
  for (int length = 1; length <= 600; ++length) bytes.insert(bytes.end(), length, length & 0xFF);
  return bytes;
}

// A random block seen again at distances of every distance code, the
// window's last byte among them.
Bytes Distances() {
  Bytes bytes = Random(32768, 7);
  for (int distance : {1,    2,    3,    4,    5,    7,     9,     13,    17,   25,   33,
                       49,   65,   97,   129,  193,  257,   385,   513,   769,  1025, 1537,
                       2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577, 32768}) {
    const std::size_t from = bytes.size() - static_cast<std::size_t>(distance);
    for (int i = 0; i < 40; ++i) bytes.push_back(bytes[from + i]);
  }
  return bytes;
}

struct StreamCase {
  std::string label;
  std::vector<Bytes> pieces;
};

class ZlibStreams : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ZlibStreams, InflateToWhatWentIn) {
  const std::vector<Bytes>& pieces = GetParam().pieces;
  EXPECT_EQ(RoundTrip(pieces), Joined(pieces));
}

Bytes Every(int from, int to) {
  Bytes bytes;
  for (int b = from; b <= to; ++b) bytes.push_back(static_cast<uint8_t>(b));
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZlibStreams,
    ::testing::Values(
        StreamCase{"Nothing", {}}, StreamCase{"AnEmptyPiece", {{}}},
        StreamCase{"OneByte", {{0x90}}}, StreamCase{"EveryByteValue", {Every(0, 255)}},
        StreamCase{"EveryRunLength", {Runs()}}, StreamCase{"EveryDistance", {Distances()}},
        // A repeat of a piece long gone from the window is not one.
        StreamCase{"PiecesPastTheWindow",
                   {Random(20000, 1), Random(20000, 2), Random(20000, 1), Random(5000, 3, 4)}},
        StreamCase{"ManyRowsLikeASheet", std::vector<Bytes>(100, Random(3721, 4, 3))},
        StreamCase{"RandomBytes", {Random(100000, 5)}}),
    [](const auto& info) { return info.param.label; });

struct Decoded {
  int width = 0, height = 0;
  png_uint_32 perMetre = 0;
  Bytes rgb;
};

Decoded DecodePng(const std::string& text) {
  const Bytes file(text.begin(), text.end());
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Decoded decoded;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return decoded;
  image.format = PNG_FORMAT_RGB;
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) return decoded;
  decoded.width = static_cast<int>(image.width);
  decoded.height = static_cast<int>(image.height);
  // pHYs: after the signature and IHDR's 25 bytes, its length and type.
  if (file.size() > 53 && std::memcmp(&file[37], "pHYs", 4) == 0) {
    decoded.perMetre = png_get_uint_32(&file[41]);
  }
  return decoded;
}

// Rows of a held image, as the encoder asks for them.
class HeldRows final : public PngRows {
 public:
  HeldRows(int width, int height, Bytes rgb)
      : width_(width), height_(height), rgb_(std::move(rgb)) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void FillRow(int y, uint8_t* rgb) override {
    std::memcpy(rgb, &rgb_[static_cast<std::size_t>(y) * width_ * 3],
                static_cast<std::size_t>(width_) * 3);
  }
  const Bytes& Rgb() const { return rgb_; }

 private:
  int width_, height_;
  Bytes rgb_;
};

TEST(PngWriter, ImagesReadBackEnlargedWithTheirResolution) {
  // Flat rows, rows like the one above, noise: every filter's rows.
  const int width = 37;
  const int height = 23;
  Bytes image = Random(static_cast<std::size_t>(width) * height * 3, 9);
  for (int y = 0; y < 10; ++y) std::memset(&image[y * width * 3], 0x40 + y, width * 3);
  HeldRows rows(width, height, image);
  for (const int scale : {1, 2, 5}) {
    const Decoded decoded = DecodePng(EncodePngRows(rows, scale, 150));
    ASSERT_EQ(decoded.width, width * scale);
    ASSERT_EQ(decoded.height, height * scale);
    // 150 dots an inch is 5906 a metre (5905.5 rounded half up).
    EXPECT_EQ(decoded.perMetre, static_cast<png_uint_32>((150 * scale * 10000 + 127) / 254));
    for (int y = 0; y < height * scale; ++y) {
      for (int x = 0; x < width * scale; ++x) {
        const uint8_t* shown = &decoded.rgb[(static_cast<std::size_t>(y) * width * scale + x) * 3];
        const uint8_t* given =
            &image[(static_cast<std::size_t>(y / scale) * width + x / scale) * 3];
        ASSERT_EQ(std::memcmp(shown, given, 3), 0) << "scale " << scale << " at " << x << ", " << y;
      }
    }
  }
}

TEST(PngWriter, RefusesAnEmptyImageOrAScaleOutOfRange) {
  HeldRows empty(0, 1, {});
  HeldRows one(1, 1, {1, 2, 3});
  EXPECT_THROW(EncodePngRows(empty, 1, 0), std::invalid_argument);
  EXPECT_THROW(EncodePngRows(one, 0, 0), std::invalid_argument);
  EXPECT_THROW(EncodePngRows(one, 65, 0), std::invalid_argument);
}

TEST(Crc32, IsPngsAndZipsCheck) {
  // The check value of the CRC-32 catalogue, and PNG's IEND chunk.
  const std::string digits = "123456789";
  EXPECT_EQ(Crc32(0, reinterpret_cast<const uint8_t*>(digits.data()), digits.size()), 0xCBF43926u);
  EXPECT_EQ(Crc32(0, reinterpret_cast<const uint8_t*>("IEND"), 4), 0xAE426082u);
}

}  // namespace
}  // namespace tintdeck
