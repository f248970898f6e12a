// The monitor's face: how the screen image fills a 4:3 frame in an output of
// any size. The image is enlarged by the smallest whole numbers that reach the
// frame, then shrunk the last bit to it with linear filtering, so every pixel
// of the machine keeps one size and only the edges between pixels soften.
// Plain arithmetic on pixels: each host hands the result to its own surface.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tintdeck {

struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// The largest 4:3 frame of whole 4 x 3 units, centred in the output; the rest
// of the output is the black letterbox.
FrameRect LetterboxFrame(int outputWidth, int outputHeight);

// The largest whole multiple of the monitor's 320 x 240 face that fits the
// output, centred; empty when not even one fits. Drawn there with each screen
// pixel a block of whole output pixels, the screen keeps its own colours.
FrameRect WholeMultipleFrame(int outputWidth, int outputHeight);

// A picture of sourceWidth x sourceHeight in an output: where its frame lies,
// and the whole-number factors across and down that enlarge it to just at or
// above the frame before the filtered last step.
struct FramePlan {
  FrameRect frame;
  int across = 1;
  int down = 1;
  friend bool operator==(const FramePlan&, const FramePlan&) = default;
};
FramePlan PlanFrame(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight);

// Where red, green and blue go in a 32-bit output pixel, and the bits that are
// always set (an opaque alpha).
struct PixelLayout {
  int redShift = 16;
  int greenShift = 8;
  int blueShift = 0;
  uint32_t alwaysSet = 0;
};
// 0xAARRGGBB values, as most window surfaces take them.
inline constexpr PixelLayout kXrgbPixels{16, 8, 0, 0};
// R, G, B, A bytes in memory on a little-endian machine, as a canvas takes them.
inline constexpr PixelLayout kRgbaBytes{0, 8, 16, 0xFF000000u};

// Produces the frame's pixels. It keeps the filter's taps for the last plan,
// so showing a changing screen in an unchanged output computes them once.
class FrameScaler {
 public:
  // rgb holds sourceWidth x sourceHeight pixels of 3 bytes, row after row.
  // Writes plan.frame.width x plan.frame.height pixels: row y of the frame
  // starts at out + y * pitch (pitch in pixels). The letterbox is not touched.
  void Scale(std::span<const uint8_t> rgb, int sourceWidth, int sourceHeight, const FramePlan& plan,
             PixelLayout layout, uint32_t* out, int pitch);
  // The same for the part of the frame that the source pixels in `changed`
  // reach (source coordinates); returns that part, in frame coordinates. The
  // rest of the frame is left as it was: a small change costs a small part.
  FrameRect ScalePart(std::span<const uint8_t> rgb, int sourceWidth, int sourceHeight,
                      const FramePlan& plan, FrameRect changed, PixelLayout layout, uint32_t* out,
                      int pitch);

  // One line's working values. Each thread that scales a band has its own.
  // One output line's two source rows blended down, times 256; those values
  // rounded and packed for every source column, then the line's blends across.
  struct Lines {
    std::vector<uint16_t> mixed;
    std::vector<uint32_t> packed;
  };
  // ScalePart in two steps, so that bands of one part can be scaled at once:
  // Reach computes the taps and returns the part that `changed` reaches (empty
  // when there is nothing to scale); ScaleBand then writes the part's output
  // rows [rowFrom, rowTo), using only `lines` besides what Reach computed.
  // Bands with disjoint rows touch disjoint pixels.
  FrameRect Reach(std::span<const uint8_t> rgb, int sourceWidth, int sourceHeight,
                  const FramePlan& plan, FrameRect changed);
  void ScaleBand(std::span<const uint8_t> rgb, FrameRect part, int rowFrom, int rowTo,
                 PixelLayout layout, uint32_t* out, int pitch, Lines& lines) const;

  // One output line of the filter: the weight (of 256) that source index
  // `second` gets against `first`.
  struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;
    friend bool operator==(const Tap&, const Tap&) = default;
  };
  // The taps along one axis: frameLength outputs from sourceLength pixels
  // each repeated `factor` times.
  static std::vector<Tap> AxisTaps(int sourceLength, int factor, int frameLength);

 private:
  void Prepare(int sourceWidth, int sourceHeight, const FramePlan& plan);
  static void MixRows(const uint8_t* first, const uint8_t* second, int weight, int from, int to,
                      PixelLayout layout, Lines& lines);
  static uint32_t BlendAcross(const Tap& across, PixelLayout layout, const Lines& lines);

  FramePlan plan_{};
  int sourceWidth_ = 0;
  int sourceHeight_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  // Where each output column takes its pixel in Lines::packed: a source column's own
  // value, or one of the blends across that follow them (the columns between
  // two source pixels, in order, as blendColumns_ lists them).
  std::vector<uint32_t> slots_;
  std::vector<int> blendColumns_;
  // The lines of a part scaled on the calling thread alone.
  Lines lines_;
};

}  // namespace tintdeck
