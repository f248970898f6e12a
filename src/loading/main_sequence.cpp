// The main sequence: start-up, the loading loop that counts colours into
// palette slots and grid cells page by page, and the end of the file.
#include "loading/main_sequence.hpp"

#include <ostream>

#include "loading/modern_declaration_parser.hpp"
#include "services/services.hpp"
#include "services/text_file/command_tail.hpp"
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

// `parse` is the declaration parser, or the reader of today's syntax.
template <class Parse>
void LoadColors(Services& services, ProgramState& state, LoadingStages& stages, Parse&& parse) {
  for (;;) {
    const std::string line = services.colorFile.ReadLine();
    if (const std::optional<ParseResult> result = parse(line)) {
      if (result->invalid) stages.WarnInvalidColor();
      // A colour without a name had its levels worked out and is dropped.
      if (TextLength(result->name) != 0) {
        ++state.slotCounter;
        if (state.slotCounter == kPageSlots + 1) {
          stages.BrowseFullPage();
          state.gridPosition = GridPosition{};
          state.slotCounter = 1;
          ++state.pageNumber;
        }
        stages.AddSwatch(*result, state.slotCounter, state.gridPosition);
        Advance(state.gridPosition);
      }
    }
    // Asked only after a read, so a file without a line fails on the read.
    if (services.colorFile.AtEndOfFile() != 0) return;
  }
}

// Today's syntax skips what it cannot read as a colour; once the file is
// read, one line on standard error says what was loaded and what skipped.
void LoadModernColors(Services& services, ProgramState& state, LoadingStages& stages) {
  ModernDeclarationParser parser(ModernDeclarationParser::kMostNames, state.colorFileName);
  LoadColors(services, state, stages,
             [&parser](std::string_view line) { return parser.ParseLine(line); });
  if (std::ostream* messages = services.settings.messages) {
    *messages << services.settings.name << ": " << parser.Summary() << std::endl;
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
    int line = 0;
    LoadColors(services, state, stages, [&state, &line](std::string_view text) {
      ++line;
      std::optional<ParseResult> result = ParseDeclaration(text);
      if (result) {
        result->file = state.colorFileName;
        result->line = line;
      }
      return result;
    });
  }

  // A last page of one colour is not worth a browse.
  if (state.slotCounter > 1) stages.BrowseEndOfFile();
  stages.ClosingScene();
}

}  // namespace tintdeck
