// The filtered last step samples the enlarged picture at the centre of every
// output pixel and blends the two nearest enlarged pixels, as a graphics card's
// linear filter does with its 8-bit weights. Inside one enlarged pixel both
// neighbours are the same source pixel, so only the edges between pixels blend.

#include "machine/frame_scaler.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tintdeck {

FrameRect LetterboxFrame(int outputWidth, int outputHeight) {
  // Whole units of 4 x 3 pixels keep the picture exactly 4:3.
  const int unit = std::min(outputWidth / 4, outputHeight / 3);
  if (unit <= 0) return {};
  const int width = 4 * unit;
  const int height = 3 * unit;
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

FrameRect WholeMultipleFrame(int outputWidth, int outputHeight) {
  const int times = std::min(outputWidth / 320, outputHeight / 240);
  if (times <= 0) return {};
  const int width = 320 * times;
  const int height = 240 * times;
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

FramePlan PlanFrame(int sourceWidth, int sourceHeight, int outputWidth, int outputHeight) {
  FramePlan plan{.frame = LetterboxFrame(outputWidth, outputHeight)};
  if (sourceWidth > 0)
    plan.across = std::max(1, (plan.frame.width + sourceWidth - 1) / sourceWidth);
  if (sourceHeight > 0)
    plan.down = std::max(1, (plan.frame.height + sourceHeight - 1) / sourceHeight);
  return plan;
}

std::vector<FrameScaler::Tap> FrameScaler::AxisTaps(int sourceLength, int factor, int frameLength) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(frameLength, 0)));
  if (sourceLength <= 0 || factor <= 0) return taps;
  const int64_t enlarged = static_cast<int64_t>(sourceLength) * factor;
  const int64_t twice = 2 * static_cast<int64_t>(frameLength);
  for (int i = 0; i < frameLength; ++i) {
    // The output pixel's centre in enlarged pixels, less half a pixel, times
    // 2 x frameLength: whole integers, no rounding until the weight.
    const int64_t position = (2 * static_cast<int64_t>(i) + 1) * enlarged - frameLength;
    int64_t near = 0;
    int64_t weight = 0;
    if (position > 0) {
      near = position / twice;
      weight = ((position % twice) * 256 + frameLength) / twice;
      if (weight == 256) {
        ++near;
        weight = 0;
      }
    }
    near = std::min(near, enlarged - 1);
    const int64_t far = std::min(near + 1, enlarged - 1);
    Tap& tap = taps[static_cast<std::size_t>(i)];
    tap.first = static_cast<int>(near / factor);
    tap.second = static_cast<int>(far / factor);
    tap.weight = tap.first == tap.second ? 0 : static_cast<int>(weight);
    if (tap.weight == 0) tap.second = tap.first;
  }
  return taps;
}

void FrameScaler::Prepare(int sourceWidth, int sourceHeight, const FramePlan& plan) {
  if (plan == plan_ && sourceWidth == sourceWidth_ && sourceHeight == sourceHeight_) return;
  plan_ = plan;
  sourceWidth_ = sourceWidth;
  sourceHeight_ = sourceHeight;
  columns_ = AxisTaps(sourceWidth, plan.across, plan.frame.width);
  rows_ = AxisTaps(sourceHeight, plan.down, plan.frame.height);
  slots_.resize(columns_.size());
  blendColumns_.clear();
  for (int x = 0; x < static_cast<int>(columns_.size()); ++x) {
    if (columns_[x].weight == 0) {
      slots_[x] = static_cast<uint32_t>(columns_[x].first);
    } else {
      slots_[x] = static_cast<uint32_t>(sourceWidth) + static_cast<uint32_t>(blendColumns_.size());
      blendColumns_.push_back(x);
    }
  }
}

namespace {

uint32_t Pack(uint32_t red, uint32_t green, uint32_t blue, PixelLayout layout) {
  return (red << layout.redShift) | (green << layout.greenShift) | (blue << layout.blueShift) |
         layout.alwaysSet;
}

// The outputs [from, to) whose taps reach a source index in [low, high).
std::pair<int, int> Reached(const std::vector<FrameScaler::Tap>& taps, int low, int high) {
  int from = 0;
  const int count = static_cast<int>(taps.size());
  while (from < count && taps[from].second < low) ++from;
  int to = from;
  while (to < count && taps[to].first < high) ++to;
  return {from, to};
}

}  // namespace

// The blend down comes first, over the few source columns, and the blend
// across second: the same sums of the four neighbours' weighted values as the
// other order, so the same pixels, for a fraction of the work.
void FrameScaler::MixRows(const uint8_t* first, const uint8_t* second, int weight, int from, int to,
                          PixelLayout layout, Lines& lines) {
  if (weight == 0) {
    // A line of one source row: its own pixels, times 256.
    for (int x = from; x < to; ++x) {
      const uint8_t* pixel = first + 3 * x;
      uint16_t* mixed = &lines.mixed[3 * static_cast<std::size_t>(x)];
      mixed[0] = static_cast<uint16_t>(pixel[0] << 8);
      mixed[1] = static_cast<uint16_t>(pixel[1] << 8);
      mixed[2] = static_cast<uint16_t>(pixel[2] << 8);
      lines.packed[x] = Pack(pixel[0], pixel[1], pixel[2], layout);
    }
    return;
  }
  const int keep = 256 - weight;
  for (int x = from; x < to; ++x) {
    uint16_t* mixed = &lines.mixed[3 * static_cast<std::size_t>(x)];
    for (int channel = 0; channel < 3; ++channel) {
      mixed[channel] =
          static_cast<uint16_t>(first[3 * x + channel] * keep + second[3 * x + channel] * weight);
    }
    lines.packed[x] =
        Pack((mixed[0] + 128u) >> 8, (mixed[1] + 128u) >> 8, (mixed[2] + 128u) >> 8, layout);
  }
}

uint32_t FrameScaler::BlendAcross(const Tap& across, PixelLayout layout, const Lines& lines) {
  const uint16_t* a = &lines.mixed[3 * static_cast<std::size_t>(across.first)];
  const uint16_t* b = &lines.mixed[3 * static_cast<std::size_t>(across.second)];
  const uint32_t keep = 256u - static_cast<uint32_t>(across.weight);
  const uint32_t weight = static_cast<uint32_t>(across.weight);
  const auto blend = [&](int channel) {
    return (a[channel] * keep + b[channel] * weight + 32768u) >> 16;
  };
  return Pack(blend(0), blend(1), blend(2), layout);
}

void FrameScaler::Scale(std::span<const uint8_t> rgb, int sourceWidth, int sourceHeight,
                        const FramePlan& plan, PixelLayout layout, uint32_t* out, int pitch) {
  ScalePart(rgb, sourceWidth, sourceHeight, plan, {0, 0, sourceWidth, sourceHeight}, layout, out,
            pitch);
}

FrameRect FrameScaler::ScalePart(std::span<const uint8_t> rgb, int sourceWidth, int sourceHeight,
                                 const FramePlan& plan, FrameRect changed, PixelLayout layout,
                                 uint32_t* out, int pitch) {
  const FrameRect part = Reach(rgb, sourceWidth, sourceHeight, plan, changed);
  ScaleBand(rgb, part, part.y, part.y + part.height, layout, out, pitch, lines_);
  return part;
}

FrameRect FrameScaler::Reach(std::span<const uint8_t> rgb, int sourceWidth, int sourceHeight,
                             const FramePlan& plan, FrameRect changed) {
  const std::size_t sourceBytes = static_cast<std::size_t>(std::max(sourceWidth, 0)) *
                                  static_cast<std::size_t>(std::max(sourceHeight, 0)) * 3;
  if (sourceWidth <= 0 || sourceHeight <= 0 || rgb.size() < sourceBytes) return {};
  Prepare(sourceWidth, sourceHeight, plan);
  const auto [left, right] = Reached(columns_, changed.x, changed.x + changed.width);
  const auto [top, bottom] = Reached(rows_, changed.y, changed.y + changed.height);
  if (left >= right || top >= bottom) return {};
  return {left, top, right - left, bottom - top};
}

void FrameScaler::ScaleBand(std::span<const uint8_t> rgb, FrameRect part, int rowFrom, int rowTo,
                            PixelLayout layout, uint32_t* out, int pitch, Lines& lines) const {
  const int left = part.x;
  const int right = part.x + part.width;
  const int top = std::max(rowFrom, part.y);
  const int bottom = std::min(rowTo, part.y + part.height);
  if (left >= right || top >= bottom) return;
  const int sourceWidth = sourceWidth_;
  const std::size_t mixedSize = static_cast<std::size_t>(sourceWidth) * 3;
  const std::size_t packedSize = static_cast<std::size_t>(sourceWidth) + blendColumns_.size();
  if (lines.mixed.size() != mixedSize) lines.mixed.assign(mixedSize, 0);
  if (lines.packed.size() != packedSize) lines.packed.assign(packedSize, 0);
  // The source columns those outputs read.
  const int sourceFrom = columns_[left].first;
  const int sourceTo = columns_[right - 1].second + 1;
  const std::size_t rowBytes = static_cast<std::size_t>(right - left) * sizeof(uint32_t);
  // The blends across among those outputs.
  const int firstBlend = static_cast<int>(
      std::lower_bound(blendColumns_.begin(), blendColumns_.end(), left) - blendColumns_.begin());
  const int lastBlend = static_cast<int>(
      std::lower_bound(blendColumns_.begin(), blendColumns_.end(), right) - blendColumns_.begin());
  const auto sourceRow = [&](int y) {
    return rgb.data() + static_cast<std::size_t>(y) * sourceWidth * 3;
  };
  for (int y = top; y < bottom; ++y) {
    uint32_t* line = out + static_cast<std::ptrdiff_t>(y) * pitch;
    const Tap& down = rows_[y];
    // Most lines repeat the one above: the same source rows, the same blend.
    // A band's first line is its own, as the line above may be another's.
    if (y > top && down == rows_[y - 1]) {
      std::memcpy(line + left, line + left - pitch, rowBytes);
      continue;
    }
    MixRows(sourceRow(down.first), sourceRow(down.second), down.weight, sourceFrom, sourceTo,
            layout, lines);
    for (int k = firstBlend; k < lastBlend; ++k) {
      lines.packed[sourceWidth + k] = BlendAcross(columns_[blendColumns_[k]], layout, lines);
    }
    // Every output is one look-up, in a loop without branches.
    const uint32_t* slot = slots_.data();
    const uint32_t* packed = lines.packed.data();
    for (int x = left; x < right; ++x) line[x] = packed[slot[x]];
  }
}

}  // namespace tintdeck
