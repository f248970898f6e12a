// How long the screen's heaviest drawing takes: a whole-screen flood fill, a
// whole-screen box and the closing scene's 200 circles.
#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

#include "idle_host.hpp"
#include "machine/machine.hpp"
#include "services/screen/graphics_screen.hpp"

namespace tintdeck {
namespace {

struct Bench {
  Bench() { screen.SelectGraphicsScreen(); }
  IdleHost host;
  Machine machine{host};
  GraphicsScreen screen{machine};
};

void BM_FloodFillWholeScreen(benchmark::State& state) {
  Bench bench;
  int16_t color = 1;
  for (auto _ : state) {
    // A new colour each time, so every pass repaints all 64,000 pixels.
    bench.screen.FloodFill(160, 100, color, 255);
    color = static_cast<int16_t>(color % 254 + 1);
    benchmark::DoNotOptimize(bench.machine.video.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_FloodFillWholeScreen);

void BM_FillBoxWholeScreen(benchmark::State& state) {
  Bench bench;
  int16_t color = 0;
  for (auto _ : state) {
    bench.screen.FillBox(0, 0, 319, 199, color);
    color = static_cast<int16_t>((color + 1) % 256);
    benchmark::DoNotOptimize(bench.machine.video.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 64000);
}
BENCHMARK(BM_FillBoxWholeScreen);

void BM_ClosingCircles(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    for (int radius = 199; radius >= 0; --radius) {
      bench.screen.DrawEllipse(160, 100, static_cast<float>(radius), 4);
    }
    benchmark::DoNotOptimize(bench.machine.video.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_ClosingCircles);

}  // namespace
}  // namespace tintdeck

BENCHMARK_MAIN();
