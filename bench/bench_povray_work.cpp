// The --modern reader's work bound, by processor time: each runaway below
// (a loop that never ends, doing one kind of work each round) is read until
// the bound ends it, and each program POV-Ray reads, loops of a million and
// of ten million rounds among them, is read to its end. The counters give
// the seconds and the nanoseconds per step of the bound, so that the weights
// of the steps (interpreter.hpp) can be set by measuring.
#include <benchmark/benchmark.h>

#include <ctime>
#include <optional>
#include <string>

#include "loading/povray_reader/povray_reader.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck::povray {
namespace {

class NoFiles : public FileSource {
 public:
  std::optional<std::string> Read(const std::string&) override { return std::nullopt; }
};

// A string of 16 KB, made by the file itself.
const std::string kLongString =
    "#declare S = \"0123456789abcdef\";\n"
    "#for (K, 1, 10) #declare S = concat(S, S); #end\n";

std::string Repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

struct Work {
  const char* label;
  std::string text;
};

const Work kRunaways[] = {
    {"empty_loop", "#while (1) #end\n"},
    {"counting_loop", "#declare I = 0;\n#while (1) #declare I = I + 1; #end\n"},
    {"array_assigned", "#declare A = array[300000];\n#while (1) #declare B = A; #end\n"},
    {"array_copied_on_change",
     "#declare A = array[300000];\n#while (1) #declare B = A; #declare B[0] = 1; #end\n"},
    {"string_copied", kLongString + "#while (1) #declare T = S; #end\n"},
    {"element_stored", kLongString +
                           "#declare A = array[16];\n#declare I = 0;\n"
                           "#while (1) #declare A[mod(I, 16)] = S; #declare I = I + 1; #end\n"},
    {"comment_read_again", "#while (1) /*" + std::string(16384, '-') + "*/ #end\n"},
    {"scene_words_passed_over",
     "#while (1)\n" + Repeated("box { <0, 0, 0>, <1, 1, 1> texture { T } }\n", 400) + "#end\n"},
    {"macro_doubling", "#macro R(N) #if (N > 0) R(N - 1) R(N - 1) #end #end\nR(50)\n"},
};

std::string Loop(int rounds) {
  return "#declare I = 0;\n#while (I < " + std::to_string(rounds) +
         ")\n  #declare I = I + 1;\n#end\n#declare Done = rgb 1;\n";
}

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Reads text once; the colours loaded.
int64_t ReadOnce(const std::string& text, std::string* lastNote) {
  NoFiles files;
  PovrayReader reader(files, {});
  try {
    reader.Read("MAIN.POV", text, [](const ParseResult&) {});
  } catch (const Failure& failure) {
    *lastNote = "failure " + std::to_string(failure.number);
    return reader.Loaded();
  }
  *lastNote = reader.Notes().empty() ? "" : reader.Notes().back();
  return reader.Loaded();
}

void Runaway(benchmark::State& state, const std::string& text) {
  std::string note;
  double seconds = 0;
  for (auto _ : state) {
    const double start = ProcessorSeconds();
    ReadOnce(text, &note);
    seconds = ProcessorSeconds() - start;
  }
  state.counters["seconds"] = seconds;
  state.counters["ns_per_step"] = seconds * 1e9 / static_cast<double>(ReaderLimits{}.mostWork);
  state.SetLabel(note);
}

void ReadToTheEnd(benchmark::State& state) {
  const std::string text = Loop(static_cast<int>(state.range(0)));
  std::string note;
  double seconds = 0;
  int64_t loaded = 0;
  for (auto _ : state) {
    const double start = ProcessorSeconds();
    loaded = ReadOnce(text, &note);
    seconds = ProcessorSeconds() - start;
  }
  state.counters["seconds"] = seconds;
  if (loaded != 1) state.SkipWithError(("Done was not loaded: " + note).c_str());
}

int Register() {
  for (const Work& work : kRunaways) {
    benchmark::RegisterBenchmark((std::string("Runaway/") + work.label).c_str(), Runaway, work.text)
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
  }
  benchmark::RegisterBenchmark("Loop", ReadToTheEnd)
      ->Arg(1'000'001)
      ->Arg(10'000'000)
      ->Iterations(1)
      ->Unit(benchmark::kSecond);
  return 0;
}
const int kRegistered = Register();

}  // namespace
}  // namespace tintdeck::povray

BENCHMARK_MAIN();
