#include "hosts/web/heard_clock.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tintdeck {
namespace {

// One sample a moment, a moment a millisecond: the numbers read as times.
constexpr int kRate = 1000;
constexpr int64_t kWindow = 500;

struct Request {
  int64_t position;  // the request's first sample
  int64_t now;       // when the Worker takes it up
  int64_t ahead;     // how far ahead of playing it the output said it was, asking
  int64_t heard;     // when the sample is heard, as reckoned
};

struct Story {
  std::string name;
  std::vector<Request> requests;
};

class HeardClockTest : public testing::TestWithParam<Story> {};

TEST_P(HeardClockTest, ReckonsEachRequest) {
  HeardClock clock(kRate, 1000, kWindow);
  for (const Request& request : GetParam().requests) {
    EXPECT_EQ(clock.Heard(request.position, request.now, request.ahead), request.heard)
        << "the request for sample " << request.position << " taken up at " << request.now;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Requests, HeardClockTest,
    testing::Values(Story{"TakenUpAtOnce", {{0, 0, 40, 40}, {10, 10, 40, 50}, {20, 20, 40, 60}}},
                    // Asked at 20 for a sample 40 ahead; the Worker was kept off the
                    // processor and took the request up at 45: the sample still plays at 60.
                    Story{"TakenUpLate",
                          {{0, 0, 40, 40}, {10, 10, 40, 50}, {20, 45, 40, 60}, {30, 46, 30, 70}}},
                    // A request taken up late first is mended by the next one that is not.
                    Story{"FirstTakenUpLate", {{0, 30, 40, 70}, {40, 40, 40, 80}}},
                    // The output starved for 25 ms plays everything after as much later;
                    // the earlier reckoning holds for the window, then the later one.
                    Story{
                        "OutputStarved",
                        {{0, 0, 40, 40}, {10, 35, 40, 50}, {20, 45, 40, 60}, {600, 600, 65, 665}}},
                    // Asleep for two seconds: what was reckoned before is forgotten.
                    Story{"OutputSlept", {{0, 0, 40, 40}, {10, 10, 40, 50}, {20, 2000, 0, 2000}}}),
    [](const testing::TestParamInfo<Story>& info) { return info.param.name; });

}  // namespace
}  // namespace tintdeck
