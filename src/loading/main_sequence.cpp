// The main sequence: start-up, the loading loop that counts colours into
// palette slots and grid cells page by page, and the end of the file.
#include "loading/main_sequence.hpp"

#include <algorithm>
#include <exception>
#include <vector>

#include "loading/povray_reader/library_path.hpp"
#include "loading/povray_reader/povray_reader.hpp"
#include "loading/povray_reader/tokens.hpp"
#include "loading/rendered_gamma.hpp"
#include "services/services.hpp"
#include "services/text_file/command_tail.hpp"
#include "services/text_file/failures.hpp"
#include "services/text_file/text.hpp"

namespace tintdeck {
namespace {

// Slots 1..254 hold a page's colours: 0 stays the black background and 255
// the white of frames and texts.
constexpr int16_t kPageSlots = 254;

void Advance(GridPosition& cell) {
  ++cell.column;
  if (cell.column == kGridCells) {
    cell.column = 0;
    ++cell.row;
  }
}

// One colour into the next palette slot and grid cell; a full page is
// browsed first. A colour without a name had its levels worked out and is
// dropped.
void PlaceColor(ProgramState& state, LoadingStages& stages, const ParseResult& declared) {
  if (declared.invalid) stages.WarnInvalidColor();
  if (TextLength(declared.name) == 0) return;
  ParseResult result = declared;
  if (state.renderedGamma) ShowAsRendered(result, *state.renderedGamma);
  ++state.slotCounter;
  if (state.slotCounter == kPageSlots + 1) {
    stages.BrowseFullPage();
    state.gridPosition = GridPosition{};
    state.slotCounter = 1;
    ++state.pageNumber;
  }
  stages.AddSwatch(result, state.slotCounter, state.gridPosition);
  Advance(state.gridPosition);
}

void LoadColors(Services& services, ProgramState& state, LoadingStages& stages) {
  int64_t line = 0;
  for (;;) {
    const std::string text = services.colorFile.ReadLine();
    ++line;
    if (std::optional<ParseResult> result = ParseDeclaration(text)) {
      result->file = state.colorFileName;
      result->line = line;
      PlaceColor(state, stages, *result);
    }
    // Asked only after a read, so a file without a line fails on the read.
    if (services.colorFile.AtEndOfFile() != 0) return;
  }
}

// The whole file, its lines joined by line feeds; no more than the reader
// may hold (7 beyond).
std::string ReadWholeFile(Services& services) {
  std::string text;
  text.reserve(std::min(services.colorFile.SizeHint(), povray::kMostTextBytes) + 1);
  services.colorFile.AppendAllLines(text, povray::kMostTextBytes);
  return text;
}

void SayWhatWasAssumed(Services& services, const RenderedGamma& gamma) {
  const TextSink& messages = services.settings.messages;
  if (!messages || gamma.assumed.empty()) return;
  messages << services.settings.name << ": " << gamma.assumed << "\n";
  messages.Flush();
}

// A reading may take seconds: the end asked for meanwhile (the window
// closed, a signal) ends the program there.
povray::ReaderLimits HeardLimits(const Services& services) {
  povray::ReaderLimits limits;
  limits.endRequested = services.machine.host->EndRequestFlag();
  return limits;
}

// --as-rendered with today's syntax: the file and its includes are read once
// beforehand, for the scene's word on its gamma, wherever in the reading it
// stands. A reading that fails there is read again and fails where it
// fails without the option.
void ChooseModernGamma(Services& services, ProgramState& state, const std::string& name,
                       const std::string& text) {
  povray::DiskFileSource disk;
  povray::PovrayReader reader(
      disk, povray::LibraryPath(services.settings.home, services.settings.libraryPath),
      HeardLimits(services));
  try {
    reader.Read(name, text, [](const ParseResult&) {});
  } catch (const Failure&) {
  }
  const RenderedGamma gamma = ChooseGamma(reader.Gamma(), services.settings.assumedGamma);
  state.renderedGamma = gamma.assumedGamma;
  SayWhatWasAssumed(services, gamma);
}

// The colours a reading holds before they are placed: a file that declares
// more would have the page hold more than its memory, and fails as the
// reader's own bounds do.
constexpr std::size_t kMostColoursHeld = 1'000'000;

// The whole reading first, then its colours placed as the reading would have
// placed them; what ended the reading early comes after them.
void ReadThenPlace(povray::PovrayReader& reader, const std::string& name, std::string text,
                   ProgramState& state, LoadingStages& stages) {
  std::vector<ParseResult> read;
  std::exception_ptr ending;
  try {
    reader.Read(name, std::move(text), [&](const ParseResult& result) {
      if (read.size() == kMostColoursHeld) Fail(kOutOfMemory);
      read.push_back(result);
    });
  } catch (...) {
    ending = std::current_exception();
  }
  for (const ParseResult& result : read) PlaceColor(state, stages, result);
  if (ending) std::rethrow_exception(ending);
}

// Today's syntax reads the whole file and what it includes, then says on
// standard error what was not read and what was loaded, skipped and read.
void LoadModernColors(Services& services, ProgramState& state, LoadingStages& stages) {
  std::string text = ReadWholeFile(services);
  const std::string typed = TailAsTyped(services.typedCommandTail);
  const std::string name = typed.empty() ? state.colorFileName : typed;
  if (services.settings.asRendered) ChooseModernGamma(services, state, name, text);
  povray::DiskFileSource disk;
  povray::PovrayReader reader(
      disk, povray::LibraryPath(services.settings.home, services.settings.libraryPath),
      HeardLimits(services));
  // Named as the user typed it, so that its folder is the one its
  // includes lie in.
  if (services.settings.placeAfterReading) {
    ReadThenPlace(reader, name, std::move(text), state, stages);
  } else {
    reader.Read(name, std::move(text),
                [&](const ParseResult& result) { PlaceColor(state, stages, result); });
  }
  if (const TextSink& messages = services.settings.messages) {
    for (const std::string& note : reader.Notes()) {
      messages << services.settings.name << ": " << note << "\n";
    }
    messages << services.settings.name << ": " << reader.Summary() << "\n";
    messages.Flush();
  }
}

}  // namespace

void RunMainSequence(Services& services, ProgramState& state, LoadingStages& stages) {
  LoadingStages* handlerStages = &stages;
  services.errors.SetErrorHandler([handlerStages] { handlerStages->ErrorExit(); });

  const std::string tail = CommandTail(services.typedCommandTail);
  state.colorFileName = CompareText(tail, "") != 0 ? tail : std::string(kDefaultColorFile);

  stages.PrepareSwatchScreen();
  services.colorFile.OpenLineFile(state.colorFileName);
  stages.DrawGridFrame();

  if (services.settings.modernSyntax) {
    LoadModernColors(services, state, stages);
  } else {
    // The substring search knows no scene: only the gamma given applies.
    if (services.settings.asRendered) {
      const RenderedGamma gamma = ChooseGamma({}, services.settings.assumedGamma);
      state.renderedGamma = gamma.assumedGamma;
      SayWhatWasAssumed(services, gamma);
    }
    LoadColors(services, state, stages);
  }

  // A last page of one colour is not worth a browse.
  if (state.slotCounter > 1) stages.BrowseEndOfFile();
  stages.ClosingScene();
}

}  // namespace tintdeck
