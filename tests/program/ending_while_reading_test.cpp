// A request to end (the window closed, a signal) that comes while a file of
// today's syntax is read ends the reading at the next look at its work: the
// program ends the one way, and nothing after the request is loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/program_run.hpp"

namespace tintdeck {
namespace {

using testing::ColorFolder;

// The end is asked for the moment the first colour is loaded.
class EndAtFirstColour : public TraceSink {
 public:
  explicit EndAtFirstColour(VirtualHost& host) : host_(host) {}
  void ColorLoaded(const LoadedColor& color) override {
    loaded.push_back(color.name);
    host_.RequestEnd();
  }
  void ProgramEnded(std::string_view reason, int status) override {
    endReason = std::string(reason);
    endStatus = status;
  }
  std::vector<std::string> loaded;
  std::string endReason;
  int endStatus = -1;

 private:
  VirtualHost& host_;
};

TEST(EndingWhileReading, TheNextCheckEndsAReadingThatWouldTakeMillionsOfSteps) {
  struct Case {
    const char* what;
    std::string between;  // what is read between the two colours
  };
  const Case cases[] = {
      {"a #while loop", "#declare I = 0;\n#while (I < 500000) #declare I = I + 1; #end\n"},
      {"nested #for loops", "#for (I, 1, 1000) #for (J, 1, 1000) #end #end\n"},
      {"a macro called in a loop",
       "#macro Twice(X) (2 * X) #end\n"
       "#for (I, 1, 300000) #declare Y = Twice(I); #end\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ColorFolder folder;
    const std::string file =
        folder.Write("long.inc", "#declare First = rgb <1, 0, 0>;\n" + c.between +
                                     "#declare Second = rgb <0, 1, 0>;\n");
    VirtualHost host;
    EndAtFirstColour trace(host);
    host.machine.trace = &trace;
    ProgramSettings settings;
    settings.modernSyntax = true;
    Services services(host.machine, file, settings);
    EXPECT_EQ(RunProgram(services), 0);
    EXPECT_EQ(trace.loaded, std::vector<std::string>{"First"});
    EXPECT_EQ(trace.endStatus, 0);
    EXPECT_FALSE(trace.endReason.empty());
  }
}

}  // namespace
}  // namespace tintdeck
