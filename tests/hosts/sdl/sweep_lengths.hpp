// Finds the stretches of sound and of silence in rendered speaker samples, with
// each edge placed where the smoothed step crosses half the wave's level.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace tintdeck::testing {

struct Stretch {
  bool sounding = false;
  int64_t start = 0;
  int64_t length = 0;
};

// Sound is anything louder than quietLevel; silence shorter than minSilence
// samples (the wave's own edges pass near zero) counts as sound.
inline std::vector<Stretch> SoundStretches(const std::vector<int16_t>& samples, int quietLevel = 50,
                                           int64_t minSilence = 30) {
  const auto n = static_cast<int64_t>(samples.size());
  int level = 1;
  for (const int16_t s : samples) level = std::max(level, std::abs(static_cast<int>(s)));
  auto loud = [&](int64_t i) { return std::abs(static_cast<int>(samples[i])) > quietLevel; };
  auto full = [&](int64_t i) { return 2 * std::abs(static_cast<int>(samples[i])) > level; };
  // Sounding runs: from the first sample at half level or above to the last
  // sample above half level, each run separated by enough silence.
  std::vector<std::pair<int64_t, int64_t>> runs;
  int64_t i = 0;
  while (i < n) {
    while (i < n && !loud(i)) ++i;
    if (i >= n) break;
    int64_t end = i;
    int64_t quiet = 0;
    int64_t j = i;
    for (; j < n && quiet < minSilence; ++j) {
      if (loud(j)) {
        end = j + 1;
        quiet = 0;
      } else {
        ++quiet;
      }
    }
    int64_t first = i;
    while (first < end && 2 * std::abs(static_cast<int>(samples[first])) < level) ++first;
    int64_t last = end;
    while (last > first && !full(last - 1)) --last;
    runs.emplace_back(first, last);
    i = j;
  }
  std::vector<Stretch> stretches;
  int64_t position = 0;
  for (const auto& [first, last] : runs) {
    if (first > position) stretches.push_back({false, position, first - position});
    stretches.push_back({true, first, last - first});
    position = last;
  }
  if (position < n) stretches.push_back({false, position, n - position});
  return stretches;
}

inline std::optional<std::vector<int16_t>> ReadRawSamples(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<int16_t> samples;
  int16_t buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, sizeof(int16_t), 4096, file)) > 0) {
    samples.insert(samples.end(), buffer, buffer + got);
  }
  std::fclose(file);
  return samples;
}

// The closing sweeps: the first sounding stretch, the silence after it and
// the sounding stretch after that, in samples.
struct ClosingSweeps {
  int64_t rising = 0;
  int64_t pause = 0;
  int64_t falling = 0;
};

inline std::optional<ClosingSweeps> FindClosingSweeps(const std::vector<Stretch>& stretches) {
  for (std::size_t k = 0; k + 2 < stretches.size(); ++k) {
    if (stretches[k].sounding && !stretches[k + 1].sounding && stretches[k + 2].sounding) {
      return ClosingSweeps{stretches[k].length, stretches[k + 1].length, stretches[k + 2].length};
    }
  }
  return std::nullopt;
}

// Tone periods as samples at a rate, exactly.
inline double PeriodsAsSamples(int periods, int rate) {
  return periods * 2048.0 * rate / 1193182.0;
}

}  // namespace tintdeck::testing
