// seed() and rand(): the renderer's random number streams, each a 32-bit
// linear congruential generator, so that a scene's rand() gives the same
// sequence here as there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tintdeck::povray {

class RandomStreams {
 public:
  // Streams past this many are refused, so a loop of seed() cannot fill
  // memory (4 bytes each).
  static constexpr std::size_t kMostStreams = std::size_t{1} << 22;

  // A new stream started from the seed as the renderer's int conversion
  // makes it; its number, counted from 0. Raises NoValue past the bound.
  double Seed(double seed);
  // The stream's next value, in [0, 1]. Raises NoValue when no stream has
  // that number.
  double Rand(double stream);

  // A draw that can be taken back, noted in `drawn` when it is given: false
  // when no stream has that number, and nothing drawn then.
  struct Drawn {
    std::size_t stream;
    uint32_t before;
  };
  bool Draw(double stream, double& value, std::vector<Drawn>* drawn);
  void TakeBack(const std::vector<Drawn>& drawn);

 private:
  std::vector<uint32_t> states_;
};

}  // namespace tintdeck::povray
