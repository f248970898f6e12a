// The --modern reader alone, no program around it and no pictures: how many
// of a file's tokens it gets through in a second. A 5 MB scene of objects
// painted from colors.inc's colours, where most words are passed over, and a
// loop of ten million rounds of `#declare S = S + sin(I) * 0.5;`, where every
// word of the body runs again in each round. The tokens of a loop are those
// of its body and its condition, times the rounds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "loading/povray_reader/file_source.hpp"
#include "loading/povray_reader/povray_reader.hpp"
#include "loading/povray_reader/tokens.hpp"
#include "povray_scenes.hpp"

namespace tintdeck {
namespace {

const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const std::filesystem::path made = std::filesystem::temp_directory_path() /
                                       ("tintdeck-bench-reader-" + std::to_string(getpid()));
    std::filesystem::create_directories(made);
    return made;
  }();
  return folder;
}

std::string TextOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return povray::WithLineFeeds(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

int64_t TokensIn(const std::string& text) {
  const povray::SourceFile file("counted", text);
  uint32_t at = 0;
  while (file.At(at).kind != povray::TokenKind::End) ++at;
  return at;
}

// Reads the file once a round; `tokens` is what one reading goes through.
void ReadRounds(benchmark::State& state, const std::filesystem::path& file, int64_t tokens) {
  const std::string text = TextOf(file);
  int64_t colours = 0;
  bool whole = true;
  for (auto _ : state) {
    povray::DiskFileSource disk;
    povray::PovrayReader reader(disk, {"/usr/share/povray-3.7/include"});
    reader.Read(file.string(), text, [&](const ParseResult&) { ++colours; });
    whole = whole && reader.Notes().empty();
  }
  benchmark::DoNotOptimize(colours);
  state.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens) * state.iterations(),
                                                  benchmark::Counter::kIsRate);
  // 0 when the reading ended early or passed something over: the figure is
  // then not of the whole file.
  state.counters["whole"] = whole ? 1 : 0;
}

void BM_ScenePassedOver(benchmark::State& state) {
  const std::filesystem::path file = Folder() / "scene.pov";
  bench::WriteObjectScene(file, 5u << 20, 400);
  ReadRounds(state, file,
             TokensIn(TextOf(file)) + TokensIn(TextOf("/usr/share/povray-3.7/include/colors.inc")));
}
BENCHMARK(BM_ScenePassedOver)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_TenMillionRounds(benchmark::State& state) {
  constexpr int kRounds = 10'000'000;
  const std::filesystem::path file = Folder() / "sine.pov";
  bench::WriteSineLoop(file, kRounds);
  const int64_t perRound =
      TokensIn("#while (I < 10000000) #declare S = S + sin(I) * 0.5; #declare I = I + 1;");
  ReadRounds(state, file, perRound * kRounds);
}
BENCHMARK(BM_TenMillionRounds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace tintdeck

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(tintdeck::Folder());
  return 0;
}
