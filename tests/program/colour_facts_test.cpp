// The facts the program tells of its colours: one trace event for each colour
// loaded, from either reader, and the colour under the browser's cursor.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "machine/loaded_color.hpp"
#include "program/program_run.hpp"
#include "services/program_settings.hpp"

namespace tintdeck {
// For the messages of failed comparisons.
inline void PrintTo(const LoadedColor& c, std::ostream* out) {
  *out << c.name << " " << c.file << ":" << c.line << " <" << c.red << ", " << c.green << ", "
       << c.blue << ", " << c.alpha << ", " << c.transmit << "> valid " << c.valid << " slot "
       << c.slot << " cell " << c.cell << " page " << c.page;
}
}  // namespace tintdeck

namespace tintdeck::testing {
namespace {

// The command tail reaches the program in capitals, as DOS gave it.
std::string AsOpened(std::string path) {
  for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return path;
}

// Each key the browser reads comes after the information line it was read
// under: the selection at that moment is the one the line shows.
struct ColorTrace : RecordingTrace {
  explicit ColorTrace(VirtualHost& host) : RecordingTrace(host), machine_(host.machine) {}
  void ColorLoaded(const LoadedColor& color) override { colors.push_back(color); }
  void KeyRead(std::string_view codes) override {
    RecordingTrace::KeyRead(codes);
    selections.push_back(machine_.selection.color);
    changes.push_back(machine_.selection.changes);
  }
  std::vector<LoadedColor> colors;
  std::vector<std::optional<LoadedColor>> selections;
  std::vector<unsigned> changes;

 private:
  Machine& machine_;
};

struct FactsRun : ProgramRun {
  FactsRun() { host.machine.trace = &colorTrace; }
  int Run(const std::string& file, bool modern) {
    ProgramSettings settings;
    settings.modernSyntax = settings.unixText = modern;
    settings.messages = &messages;
    Services services(host.machine, file, settings);
    status = RunProgram(services);
    return status;
  }
  ColorTrace colorTrace{host};
  std::ostringstream messages;
};

// 300 colours after a comment line, one of them invalid: two pages, each
// colour with its line, slot, cell and page.
TEST(ColourEvents, TheSpecifiedReaderTellsEveryColourItLoads) {
  ColorFolder folder;
  std::string bytes = "// two pages\r\n";
  for (int i = 1; i <= 300; ++i) {
    const GeneratedColor color = Generated(i);
    bytes += i == 260 ? Declaration("Hot", "red 2 green 2 alpha 0.5")
                      : Declaration(color.name, color.components);
  }
  const std::string file = AsOpened(folder.Write("COLORS.INC", bytes));
  FactsRun run;
  run.Type("Esc");
  run.Type("Esc");
  run.Run(file, false);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.colorTrace.colors.size(), 300u);
  for (int i = 1; i <= 300; ++i) {
    const LoadedColor& color = run.colorTrace.colors[i - 1];
    EXPECT_EQ(color.file, file);
    EXPECT_EQ(color.line, i + 1);
    EXPECT_EQ(color.slot, (i - 1) % 254 + 1);
    EXPECT_EQ(color.cell, (i - 1) % 254);
    EXPECT_EQ(color.page, (i - 1) / 254 + 1);
    EXPECT_EQ(color.transmit, 0.0f);
    if (i == 260) continue;
    EXPECT_EQ(color.name, Generated(i).name);
    EXPECT_TRUE(color.valid);
    const float level[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    EXPECT_EQ(color.red, level[i % 4]) << i;
    EXPECT_EQ(color.green, level[(i / 4) % 4]) << i;
    EXPECT_EQ(color.blue, level[(i / 16) % 4]) << i;
  }
  const LoadedColor& hot = run.colorTrace.colors[259];
  EXPECT_EQ(hot.name, "Invalid RGB value: Hot");
  EXPECT_FALSE(hot.valid);
  EXPECT_EQ(hot.red, 1.0f);
  EXPECT_EQ(hot.blue, 1.0f);
  EXPECT_EQ(hot.alpha, 0.5f);
}

// The names, lines and all five components of today's syntax; a declaration
// that gives no colour tells nothing.
TEST(ColourEvents, TodaysSyntaxTellsTransmitAndLine) {
  ColorFolder folder;
  const std::string file =
      AsOpened(folder.Write("modern.inc",
                            "#declare Glass = rgbft <0.1, 0.2, 0.3, 0.4, 0.5>;\n"
                            "#declare Level = 0.5;\n"
                            "\n"
                            "#declare Shade = rgb Level;\n"));
  FactsRun run;
  run.Type("Esc");
  run.Run(file, true);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.colorTrace.colors.size(), 2u);
  const LoadedColor glass{.name = "Glass",
                          .file = file,
                          .line = 1,
                          .red = 0.1f,
                          .green = 0.2f,
                          .blue = 0.3f,
                          .alpha = 0.4f,
                          .transmit = 0.5f,
                          .valid = true,
                          .slot = 1,
                          .cell = 0,
                          .page = 1};
  EXPECT_EQ(run.colorTrace.colors[0], glass);
  const LoadedColor shade{.name = "Shade",
                          .file = file,
                          .line = 4,
                          .red = 0.5f,
                          .green = 0.5f,
                          .blue = 0.5f,
                          .valid = true,
                          .slot = 2,
                          .cell = 1,
                          .page = 1};
  EXPECT_EQ(run.colorTrace.colors[1], shade);
}

// The selection follows the information line: a colour, a cell that has held
// none, the reserved cells; it changes only when it is another.
TEST(Selection, IsTheColourTheInformationLineShows) {
  ColorFolder folder;
  const std::string file =
      folder.Write("COLORS.INC", Declaration("Gold", "red 0.8 green 0.5 blue 0.2") +
                                     Declaration("Sky", "red 0.2 green 0.4 blue 0.9 alpha 0.25"));
  FactsRun run;
  // The browser begins where loading stopped, on the cell after the last colour.
  for (const char* key : {"Left", "Left", "Right", "Right", "End", "Home", "Esc"}) run.Type(key);
  run.Run(file, false);
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.colorTrace.colors.size(), 2u);
  const LoadedColor& gold = run.colorTrace.colors[0];
  const LoadedColor& sky = run.colorTrace.colors[1];
  const std::vector<std::optional<LoadedColor>> expected = {std::nullopt, sky,          gold, sky,
                                                            std::nullopt, std::nullopt, gold};
  EXPECT_EQ(run.colorTrace.selections, expected);
  EXPECT_EQ(run.colorTrace.changes, (std::vector<unsigned>{0, 1, 2, 3, 4, 4, 5}));
  // Leaving the browser takes the cursor away, and with it the selection.
  EXPECT_EQ(run.host.machine.selection.color, std::nullopt);
  EXPECT_EQ(run.host.machine.selection.changes, 6u);
  EXPECT_EQ(sky.alpha, 0.25f);
  EXPECT_EQ(sky.line, 2);
}

}  // namespace
}  // namespace tintdeck::testing
