// How fast a colour library goes through line input and the declaration
// parser: a 100 MB library of mixed lines, read in 512-byte blocks.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "idle_host.hpp"
#include "loading/declaration_parser.hpp"
#include "machine/host.hpp"
#include "services/text_file/line_reader.hpp"

namespace tintdeck {
namespace {

constexpr std::size_t kLibraryBytes = 100u << 20;

// Mostly declarations as the colour libraries write them, with the comments,
// blank lines, alpha values, invalid colours and base forms they also hold.
std::string MixedLines(int n) {
  const std::string k = std::to_string(n);
  switch (n % 10) {
    case 0:
      return "// Colours of group " + k + ": reds and browns\r\n";
    case 1:
      return "\r\n";
    case 2:
      return "#declare Clear" + k + " = colour red 1 green 1 blue 1 alpha 0.35\r\n";
    case 3:
      return "#declare TooBright" + k + " = color red 1.0 green 1.0 blue 1.5\r\n";
    case 4:
      return "#declare Hex" + k + " = color red &H1 green 0\r\n";
    default:
      return "#declare Shade" + k + " = color red 0.647059 green 0.164706 blue 0.164706\r\n";
  }
}

const std::string& LibraryPath() {
  static const std::string path = [] {
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tintdeck-bench-" + std::to_string(getpid()) + ".inc");
    std::ofstream out(file, std::ios::binary);
    std::string chunk;
    std::size_t written = 0;
    for (int n = 0; written < kLibraryBytes; ++n) {
      chunk += MixedLines(n);
      if (chunk.size() > (1u << 16)) {
        out << chunk;
        written += chunk.size();
        chunk.clear();
      }
    }
    return file.string();
  }();
  return path;
}

void BM_ReadAndParseLibrary(benchmark::State& state) {
  const std::string& path = LibraryPath();
  const auto bytes = static_cast<int64_t>(std::filesystem::file_size(path));
  IdleHost host;
  int64_t colours = 0;
  for (auto _ : state) {
    LineReader reader(host);
    reader.OpenLineFile(path);
    do {
      const std::string line = reader.ReadLine();
      if (const std::optional<ParseResult> result = ParseDeclaration(line)) {
        colours += result->redLevel;
      }
    } while (reader.AtEndOfFile() == 0);
    benchmark::DoNotOptimize(colours);
  }
  state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadAndParseLibrary)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace tintdeck

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(tintdeck::LibraryPath().c_str());
  return 0;
}
