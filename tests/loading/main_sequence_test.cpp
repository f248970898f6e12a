#include "loading/main_sequence.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/services.hpp"
#include "services/text_file/command_tail.hpp"
#include "services/text_file/failures.hpp"
#include "services/text_file/program_end.hpp"
#include "services/text_file/test_machine.hpp"

namespace tintdeck {
namespace {

// Every stage notes itself; the exits end the program as the real ones do.
class RecordingStages : public LoadingStages {
 public:
  RecordingStages(Services& services, ProgramState& state) : services_(services), state_(state) {}

  void ErrorExit() override {
    events.push_back("error " + std::to_string(services_.errors.ErrorNumber()));
    EndProgram(services_, EndReason::ErrorExit);
  }
  void PrepareSwatchScreen() override { events.push_back("prepare"); }
  void DrawGridFrame() override { events.push_back("frame"); }
  void WarnInvalidColor() override { events.push_back("warn"); }
  void BrowseFullPage() override {
    events.push_back("full page");
    fullPages.push_back({state_.slotCounter, state_.gridPosition});
  }
  void AddSwatch(const ParseResult& result, int16_t slot, GridPosition cell) override {
    if (events.empty() || events.back() != "add") events.push_back("add");
    added.push_back({result, slot, cell});
    // The real stage stores the record; the page arithmetic only needs the count.
    state_.recordTable.At(cell).name = result.name;
  }
  void BrowseEndOfFile() override { events.push_back("end of file"); }
  void ClosingScene() override {
    events.push_back("closing");
    EndProgram(services_, EndReason::Closing);
  }

  struct Added {
    ParseResult result;
    int16_t slot;
    GridPosition cell;
  };
  struct Moment {
    int16_t slotCounter;
    GridPosition position;
  };
  std::vector<std::string> events;
  std::vector<Added> added;
  std::vector<Moment> fullPages;

 private:
  Services& services_;
  ProgramState& state_;
};

using Events = std::vector<std::string>;

class MainSequenceTest : public ::testing::Test {
 protected:
  // Runs the program on a colour file holding the bytes, named on the command
  // line in small letters as a user would type it.
  int RunOn(std::string_view bytes) { return RunWithTail(Lower(dir.Write("colors.inc", bytes))); }

  int RunWithTail(const std::string& tail) {
    state = ProgramState{};
    Services services(test.machine, tail);
    RecordingStages recording(services, state);
    const int status = RunToEnd(services, [&] { RunMainSequence(services, state, recording); });
    stages = recording;
    return status;
  }

  static std::string Lower(std::string s) {
    for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return s;
  }

  static std::string Declarations(int count) {
    std::string bytes;
    for (int i = 1; i <= count; ++i) {
      bytes += "#declare C" + std::to_string(i) + " = color red 0.5 green 0.25\r\n";
    }
    return bytes;
  }

  testing::TempDir dir;
  testing::TestMachine test;
  ProgramState state;
  struct Result {
    std::vector<std::string> events;
    std::vector<RecordingStages::Added> added;
    std::vector<RecordingStages::Moment> fullPages;
    Result& operator=(const RecordingStages& r) {
      events = r.events;
      added = r.added;
      fullPages = r.fullPages;
      return *this;
    }
  } stages;
};

TEST_F(MainSequenceTest, OnePageExactly) {
  EXPECT_EQ(RunOn(Declarations(254)), 0);
  EXPECT_EQ(stages.events, (Events{"prepare", "frame", "add", "end of file", "closing"}));
  ASSERT_EQ(stages.added.size(), 254u);
  EXPECT_EQ(stages.added.back().slot, 254);
  EXPECT_EQ(stages.added.back().cell, (GridPosition{13, 15}));
  // Slot s sits in cell s - 1, counted row by row.
  for (const auto& a : stages.added) EXPECT_EQ(16 * a.cell.row + a.cell.column, a.slot - 1);
  EXPECT_EQ(state.slotCounter, 254);
  EXPECT_EQ(state.gridPosition, (GridPosition{14, 15}));
}

TEST_F(MainSequenceTest, TheColourThatTurnsThePage) {
  EXPECT_EQ(RunOn(Declarations(255)), 0);
  EXPECT_EQ(stages.events, (Events{"prepare", "frame", "add", "full page", "add", "closing"}));
  ASSERT_EQ(stages.fullPages.size(), 1u);
  EXPECT_EQ(stages.fullPages[0].slotCounter, 255);
  EXPECT_EQ(stages.fullPages[0].position, (GridPosition{14, 15}));
  ASSERT_EQ(stages.added.size(), 255u);
  EXPECT_EQ(stages.added.back().result.name, "C255");
  EXPECT_EQ(stages.added.back().slot, 1);
  EXPECT_EQ(stages.added.back().cell, (GridPosition{0, 0}));
  EXPECT_EQ(state.slotCounter, 1);  // one colour on the last page: no browsing
  // The table is never cleared: the first page's names stay behind the second's.
  EXPECT_EQ(state.recordTable.At({1, 0}).name, "C2");
}

TEST_F(MainSequenceTest, SecondPageOfTwo) {
  EXPECT_EQ(RunOn(Declarations(256)), 0);
  EXPECT_EQ(stages.events,
            (Events{"prepare", "frame", "add", "full page", "add", "end of file", "closing"}));
  EXPECT_EQ(stages.added.back().slot, 2);
  EXPECT_EQ(stages.added.back().cell, (GridPosition{1, 0}));
}

TEST_F(MainSequenceTest, ThreePages) {
  EXPECT_EQ(RunOn(Declarations(2 * 254 + 3)), 0);
  EXPECT_EQ(stages.fullPages.size(), 2u);
  EXPECT_EQ(stages.added.back().slot, 3);
  EXPECT_EQ(stages.events.back(), "closing");
}

TEST_F(MainSequenceTest, OneDeclarationIsNotBrowsed) {
  EXPECT_EQ(RunOn("// colours\r\n#declare Gold = color red 0.8 green 0.5 blue 0.2\r\n"), 0);
  EXPECT_EQ(stages.events, (Events{"prepare", "frame", "add", "closing"}));
  const auto& gold = stages.added.at(0);
  EXPECT_EQ(gold.result.name, "Gold");
  EXPECT_EQ(gold.slot, 1);
  EXPECT_EQ(gold.cell, (GridPosition{0, 0}));
  EXPECT_EQ(gold.result.redLevel, 50);
}

TEST_F(MainSequenceTest, NoDeclarations) {
  EXPECT_EQ(RunOn("// nothing\r\n\r\n#declare X = rgb 1\r\n"), 0);
  EXPECT_EQ(stages.events, (Events{"prepare", "frame", "closing"}));
}

TEST_F(MainSequenceTest, EmptyNamesAreDroppedInvalidOnesWarn) {
  EXPECT_EQ(RunOn("#declare = color red 1\r\n"
                  "#declare = color red 2 green 2\r\n"
                  "#declare A = color red 0.1\r\n"),
            0);
  EXPECT_EQ(stages.events, (Events{"prepare", "frame", "warn", "add", "end of file", "closing"}));
  ASSERT_EQ(stages.added.size(), 2u);
  EXPECT_EQ(stages.added[0].result.name, "Invalid RGB value: ");
  EXPECT_EQ(stages.added[0].slot, 1);
  EXPECT_EQ(stages.added[1].slot, 2);
}

TEST_F(MainSequenceTest, LineFeedsAloneMakeOneLine) {
  EXPECT_EQ(RunOn("#declare First = color green 0.2\n"
                  "#declare Second = color red 0.4 green 0.6 blue 1\n"
                  "#declare Third = color blue 0.8\n"),
            0);
  ASSERT_EQ(stages.added.size(), 1u);
  const ParseResult& r = stages.added[0].result;
  EXPECT_EQ(r.name, "First");
  EXPECT_EQ(r.red, 0.4f);
  EXPECT_EQ(r.green, 0.2f);
  EXPECT_EQ(r.blue, 1.0f);
}

TEST_F(MainSequenceTest, FailuresGoToTheErrorExit) {
  struct Case {
    std::string bytes;
    Events events;
    int status;
  };
  const Case cases[] = {
      {"", {"prepare", "frame", "error 62"}, 62},
      {"\x1A#declare A = color red 1\r\n", {"prepare", "frame", "error 62"}, 62},
      {"#declare A = color red 1\r\n#declare Q color red 1\r\n",
       {"prepare", "frame", "add", "error 5"},
       5},
      {"#declare N = color red -600\r\n", {"prepare", "frame", "error 6"}, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunOn(c.bytes), c.status) << c.bytes;
    EXPECT_EQ(stages.events, c.events) << c.bytes;
  }
}

TEST_F(MainSequenceTest, FileNames) {
  // The tail arrives in capitals and is matched case-blind.
  dir.Write("colors.inc", "#declare A = color red 1\r\n");
  const std::string typed = Lower(dir.Path().string()) + "/colors.inc";
  EXPECT_EQ(RunWithTail("  " + typed), 0);
  EXPECT_EQ(state.colorFileName, CommandTail(typed));
  EXPECT_EQ(stages.added.size(), 1u);

  EXPECT_EQ(RunWithTail(typed + ".missing"), 53);
  EXPECT_EQ(stages.events, (Events{"prepare", "error 53"}));
}

TEST_F(MainSequenceTest, DefaultNameInTheWorkingDirectory) {
  const std::string previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const int missing = RunWithTail("");
  const std::string missingName = state.colorFileName;
  dir.Write("Colors.Inc", "#declare A = color red 1\r\n");
  const int found = RunWithTail("   ");
  std::filesystem::current_path(previous);
  EXPECT_EQ(missing, 53);
  EXPECT_EQ(missingName, "COLORS.INC");
  EXPECT_EQ(found, 0);
  EXPECT_EQ(stages.added.size(), 1u);
}

}  // namespace
}  // namespace tintdeck

namespace tintdeck {
namespace {

TEST_F(MainSequenceTest, BundledSamplesLoad) {
  EXPECT_EQ(RunWithTail(TINTDECK_SAMPLES "/colors.inc"), 0);
  EXPECT_EQ(stages.events,
            (Events{"prepare", "frame", "add", "full page", "add", "end of file", "closing"}));
  EXPECT_GT(stages.added.size(), 300u);

  EXPECT_EQ(RunWithTail(TINTDECK_SAMPLES "/edges.inc"), 0);
  EXPECT_EQ(stages.events,
            (Events{"prepare", "frame", "add", "warn", "add", "end of file", "closing"}));
  EXPECT_EQ(stages.added.at(0).result.name, "Clear");
  EXPECT_EQ(stages.added.at(0).result.alpha, 1.0f);
  EXPECT_EQ(stages.added.at(3).result.name, "Invalid RGB value: TooBright");
}

}  // namespace
}  // namespace tintdeck
