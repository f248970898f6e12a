// The reader of POV-Ray's language over a whole include chain held in
// memory: the input is files split at NUL bytes, the first read as
// MAIN.POV and the others as F1.INC, F2.INC, ... which any of them may
// include. Each colour handed on is counted; the reading ends in a summary,
// or in a failure number.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "loading/povray_reader/povray_reader.hpp"
#include "services/text_file/failures.hpp"

namespace {

class MemoryFiles : public tintdeck::povray::FileSource {
 public:
  std::optional<std::string> Read(const std::string& name) override {
    const auto found = files.find(name);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  std::map<std::string, std::string> files;
};

// Small bounds, so that a loop or a table reaches them quickly.
std::string Outcome(MemoryFiles& files, const std::string& main, bool compileValues) {
  using namespace tintdeck;
  povray::ReaderLimits limits;
  limits.mostWork = 200'000;
  limits.mostNames = 10'000;
  limits.mostNameBytes = 4 << 20;
  limits.compileValues = compileValues;
  povray::PovrayReader reader(files, {"LIB"}, limits);
  std::string outcome;
  int64_t colors = 0;
  try {
    reader.Read("MAIN.POV", main, [&](const ParseResult& result) {
      if (result.file.empty() || result.line < 1) std::abort();
      ++colors;
      char terms[96];
      std::snprintf(terms, sizeof terms, " %a %a %a %a %a %d\n", result.red, result.green,
                    result.blue, result.alpha, result.transmit, static_cast<int>(result.line));
      outcome += result.name + terms;
    });
  } catch (const Failure& failure) {
    return outcome + "failed with " + std::to_string(failure.number);
  }
  if (colors != reader.Loaded() || reader.Summary().empty()) std::abort();
  for (const std::string& note : reader.Notes()) outcome += note + "\n";
  // A reading ended by the bound may pass it by a few steps more one way.
  const bool bounded = reader.Work() > limits.mostWork;
  return outcome + reader.Summary() + (bounded ? "" : " " + std::to_string(reader.Work()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace tintdeck;
  std::string_view text = fuzzing::AsText(data, size);
  MemoryFiles files;
  std::string main;
  for (int i = 0;; ++i) {
    const std::size_t end = text.find('\0');
    const std::string part(text.substr(0, end));
    if (i == 0) {
      main = part;
    } else {
      files.files["F" + std::to_string(i) + ".INC"] = part;
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  // Values compiled where they are read again give what reading their
  // tokens gives: every colour, the summary, the notes, the work and the
  // failure, if any, are the same both ways.
  const std::string compiled = Outcome(files, main, true);
  if (compiled != Outcome(files, main, false)) std::abort();
  return 0;
}
