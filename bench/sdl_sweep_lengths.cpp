// Prints the closing sweeps found in raw 16-bit mono samples (SDL's disk audio
// file), in samples and in tone periods, for tools/measure_sdl.sh.

#include <cstdio>
#include <cstdlib>

#include "hosts/sdl/sweep_lengths.hpp"

int main(int argc, char** argv) {
  using namespace tintdeck::testing;
  if (argc < 2) {
    std::fprintf(stderr, "usage: sdl_sweep_lengths FILE.raw [RATE]\n");
    return 2;
  }
  const int rate = argc > 2 ? std::atoi(argv[2]) : 48000;
  const auto samples = ReadRawSamples(argv[1]);
  if (!samples) {
    std::fprintf(stderr, "sdl_sweep_lengths: cannot read %s\n", argv[1]);
    return 1;
  }
  const auto sweeps = FindClosingSweeps(SoundStretches(*samples));
  if (!sweeps) {
    std::fprintf(stderr, "sdl_sweep_lengths: no sweep, pause, sweep found\n");
    return 1;
  }
  const struct {
    const char* name;
    long long samples;
    int periods;
  } parts[] = {{"rising sweep", static_cast<long long>(sweeps->rising), 61},
               {"pause", static_cast<long long>(sweeps->pause), 165},
               {"falling sweep", static_cast<long long>(sweeps->falling), 51}};
  int worst = 0;
  for (const auto& part : parts) {
    const double expected = PeriodsAsSamples(part.periods, rate);
    const double off = part.samples - expected;
    std::printf("%-14s %6lld samples, %3d tone periods are %9.2f: off by %+.2f\n", part.name,
                part.samples, part.periods, expected, off);
    if (off > 1.0 || off < -1.0) worst = 1;
  }
  return worst;
}
