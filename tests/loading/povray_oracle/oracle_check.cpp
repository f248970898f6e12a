#include "loading/povray_oracle/oracle_check.hpp"

#include <cmath>
#include <map>
#include <set>

#include "apps/program_process.hpp"

namespace tintdeck::testing {
namespace {

std::string Shown(const std::array<double, 5>& value) {
  std::ostringstream text;
  text.precision(9);
  text << "<" << value[0] << ", " << value[1] << ", " << value[2] << ", " << value[3] << ", "
       << value[4] << ">";
  return text.str();
}

bool SameSingle(double expected, float got) {
  const float single = static_cast<float>(expected);
  return single == got || (std::isnan(single) && std::isnan(got));
}

std::string Shown(const TraceColour& got) {
  return Shown({got.value[0], got.value[1], got.value[2], got.value[3], got.value[4]}) +
         (got.valid ? "" : " invalid") + " (" + got.file + ":" + std::to_string(got.line) + ")";
}

// What the viewer shows for POV-Ray's colour: the same five values, or,
// when red, green and blue add up to more than 3, an invalid colour of
// white with POV-Ray's filter and transmit. A colour with a term that is
// infinite or no number is invalid too, its filter or transmit that is not
// finite shown as 0.
bool ShowsAsPovray(const std::array<double, 5>& povray, const TraceColour& got) {
  std::array<double, 5> expected = povray;
  bool finite = true;
  for (double& term : expected) {
    if (std::isfinite(static_cast<float>(term))) continue;
    finite = false;
    term = 0;
  }
  const long double sum = static_cast<long double>(static_cast<float>(expected[0])) +
                          static_cast<float>(expected[1]) + static_cast<float>(expected[2]);
  const bool valid = finite && !(sum > 3);
  if (!valid) expected[0] = expected[1] = expected[2] = 1;
  for (int i = 0; i < 5; ++i) {
    if (!SameSingle(expected[i], got.value[i])) return false;
  }
  return got.valid == valid;
}

// Every colour POV-Ray holds at the end against the last colour event of
// its name, and every name shown against POV-Ray's.
void Compare(const OracleAnswer& povray, const std::vector<TraceColour>& shown,
             const DeclaredNames& declared, Faults& faults) {
  std::map<std::string, const TraceColour*> last;
  for (const TraceColour& colour : shown) last[colour.name] = &colour;
  for (const auto& [name, colour] : povray.colours) {
    const auto found = last.find(name);
    if (found == last.end()) {
      faults.text << "  " << name << ": POV-Ray " << Shown(colour.value) << ", not shown\n";
      ++faults.count;
    } else if (!ShowsAsPovray(colour.value, *found->second)) {
      faults.text << "  " << name << ": POV-Ray " << Shown(colour.value) << ", shown "
                  << Shown(*found->second) << "\n";
      ++faults.count;
    }
  }
  for (const auto& [name, colour] : last) {
    if (povray.colours.count(name) != 0) continue;
    // What POV-Ray no longer holds at the end: a file's own #local, a name
    // undone or declared again as something else.
    const DeclaredName* source = declared.Find(name.substr(0, name.find('[')));
    if (source != nullptr && (source->local || source->undone || source->declarations > 1)) {
      continue;
    }
    faults.text << "  " << name << ": shown " << Shown(*colour)
                << ", POV-Ray declares no colour of that name\n";
    ++faults.count;
  }
}

// Esc leaves each full page's browser, the last page's and the closing scene:
// enough for 60 pages of 254 colours.
const std::string kEveryPage = [] {
  std::string keys = "Esc";
  for (int page = 0; page < 62; ++page) keys += " Esc";
  return keys;
}();

}  // namespace

std::string OracleCheck::Counts() const {
  return std::to_string(povray.colours.size()) + " colours from POV-Ray (" +
         std::to_string(povray.asked) + " names asked, " + std::to_string(povray.runs) +
         " runs), " + std::to_string(shown) + " shown";
}

OracleCheck CheckAgainstPovray(const std::filesystem::path& file,
                               const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& libraryPath) {
  OracleCheck check;
  const ProcessOutcome viewer = RunProcess(
      {TINTDECK_RECORD_BINARY,
       {"--modern", "--keys", kEveryPage, "--out", (folder / "out").string(), file.string()},
       folder,
       {{"HOME", folder.string()}}});
  check.viewerExited = viewer.exited;
  check.viewerErrors = viewer.errors;
  if (!viewer.exited) return check;
  const std::vector<TraceColour> shown = TraceColours(ReadWhole(folder / "out" / "trace.jsonl"));
  check.shown = shown.size();

  const DeclaredNames declared = ReadDeclaredNames(file, libraryPath);
  std::vector<DeclaredName> asked;
  std::set<std::string> askedNames;
  for (const DeclaredName& name : declared.names) {
    if (name.array || !name.neverNumeric) {
      asked.push_back(name);
      askedNames.insert(name.name);
    }
  }
  for (const TraceColour& colour : shown) {
    const std::string base = colour.name.substr(0, colour.name.find('['));
    if (askedNames.insert(base).second) {
      asked.push_back({base, colour.name != base, false});
    }
  }
  check.povray = AskPovray(file, folder, {file.parent_path()}, asked);
  if (check.povray.parsed) Compare(check.povray, shown, declared, check.faults);
  return check;
}

}  // namespace tintdeck::testing
