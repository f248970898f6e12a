// The trace's colour event: every field, each number in its shortest form.
#include <gtest/gtest.h>

#include <sstream>

#include "hosts/virtual/trace_writer.hpp"

namespace tintdeck {
namespace {

TEST(TraceColour, OneLineWithEveryField) {
  std::ostringstream out;
  TraceWriter writer(out, [] { return TimerPeriods{1193182}; });
  writer.ColorLoaded({.name = "Invalid RGB value: \"Hot\"",
                      .file = "COLORS.INC",
                      .line = 12,
                      .red = 1.0f,
                      .green = 1.0f,
                      .blue = 1.0f,
                      .alpha = 0.1f,
                      .transmit = -2.5e-7f,
                      .valid = false,
                      .slot = 7,
                      .cell = 6,
                      .page = 3});
  writer.ColorLoaded({.name = "Tomato",
                      .file = "/USR/SHARE/TINTDECK/COLORS.INC",
                      .line = 119,
                      .red = 1.0f,
                      .green = 0.388235f,
                      .blue = 0.278431f,
                      .slot = 115,
                      .cell = 114});
  EXPECT_EQ(
      out.str(),
      R"({"t":1.000000,"ev":"colour","name":"Invalid RGB value: \"Hot\"","file":"COLORS.INC",)"
      R"("line":12,"red":1,"green":1,"blue":1,"alpha":0.1,"transmit":-2.5e-07,"valid":false,)"
      R"("slot":7,"cell":6,"page":3})"
      "\n"
      R"({"t":1.000000,"ev":"colour","name":"Tomato","file":"/USR/SHARE/TINTDECK/COLORS.INC",)"
      R"("line":119,"red":1,"green":0.388235,"blue":0.278431,"alpha":0,"transmit":0,)"
      R"("valid":true,"slot":115,"cell":114,"page":1})"
      "\n");
}

}  // namespace
}  // namespace tintdeck
