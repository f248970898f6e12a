// Waits in the page: each wait hands the thread back to the browser until the
// wait's deadline (the next tick or tone period, when the wait depends on
// them) or until the page wakes it (a key, an end request). The timer then
// catches up on everything that fell due, and the wait looks again.

#include "hosts/web/web_host.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "machine/exit_status.hpp"
#include "machine/wall_clock.hpp"
#include "services/sound_keys_clock/tick_clock.hpp"

namespace tintdeck {

namespace {

// The page stays responsive while the program computes without waiting (a
// long file read, the fast outer circles): it is given the thread this often.
constexpr double kLongestRunMs = 25;
// The text screen's blink: on and off for 16 frames each of the VGA's 70 Hz.
constexpr double kBlinkHalfMs = 16 * 1000.0 / 70;
constexpr double kPeriodsPerMs = kTimerHz / 1000.0;
// The places text is printed at: the 80 x 25 text screen's cells, which the
// graphics screen's rows and columns of characters fall within.
constexpr int kTextRows = 25;
constexpr int kTextColumns = 80;

WebHost* running = nullptr;

// Until the page calls Module.tintdeckWake() or the deadline passes (none
// when negative). Every event handler of the page runs meanwhile.
// clang-format off
EM_ASYNC_JS(void, SleepUntilWoken, (double deadlineMs), {
  await new Promise((resolve) => {
    let timer = null;
    Module.tintdeckWake = () => {
      Module.tintdeckWake = null;
      if (timer !== null) clearTimeout(timer);
      resolve();
    };
    if (deadlineMs >= 0) {
      timer = setTimeout(Module.tintdeckWake, Math.max(0, deadlineMs - performance.now()));
    }
    if (Module.tintdeckHandedBack) Module.tintdeckHandedBack();
  });
});

// Lets the browser run its tasks (input, frames, audio) and comes straight back.
EM_ASYNC_JS(void, YieldToPage, (), {
  if (Module.tintdeckHandedBack) Module.tintdeckHandedBack();
  await new Promise((resolve) => setTimeout(resolve, 0));
});

EM_JS(void, SoundStarting, (), {
  if (Module.tintdeckHost) Module.tintdeckHost.soundStarting();
});

EM_JS(void, AskForFrame, (), {
  if (Module.tintdeckScreenChanged) Module.tintdeckScreenChanged();
});

// What the page's checks read of the program (its waits for a key) changed.
EM_JS(void, FactsChanged, (), {
  if (Module.tintdeckFactsChanged) Module.tintdeckFactsChanged();
});

EM_JS(void, TellSelection, (), {
  if (Module.tintdeckSelectionChanged) Module.tintdeckSelectionChanged();
});

// The words printed since the last wait for a key, one place a line: "row
// column text", the text's bytes the program's own; on the text screen or
// the graphics screen. closing: the program has begun its closing scene;
// failure: the failure it met, 0 for none.
EM_JS(void, TellWords, (const char* lines, int length, int textScreen, int closing, int failure), {
  if (Module.tintdeckWordsPrinted) {
    Module.tintdeckWordsPrinted(HEAPU8.slice(lines, lines + length), textScreen === 1, closing === 1, failure);
  }
});
// clang-format on

bool AnyBlinkingCell(const VideoState& video) {
  if (video.mode != ScreenMode::Text) return false;
  for (const TextCell& cell : video.cells) {
    if ((cell.attribute & 0x80) != 0) return true;
  }
  return false;
}

}  // namespace

WebHost::WebHost(ToneRunListener* listener) : timer_(machine_, listener) {
  machine_.trace = this;
}

WebHost::~WebHost() {
  if (running == this) running = nullptr;
}

WebHost* WebHost::Running() {
  return running;
}

TimerPeriods WebHost::Now() const {
  return static_cast<TimerPeriods>(std::floor((emscripten_get_now() - startMs_) * kPeriodsPerMs));
}

int WebHost::Run(const std::function<int(Machine&)>& program) {
  running = this;
  startMs_ = emscripten_get_now();
  lastYieldMs_ = startMs_;
  {
    auto lock = machine_.Lock();
    const TimeOfDay now = LocalTimeOfDay();
    machine_.clock.ticksSinceMidnight =
        TicksAtTimeOfDay(now.hours, now.minutes, now.seconds, now.hundredths);
  }
  const int status = ExitStatusOf(program, machine_);
  if (outcome_.reason.empty()) outcome_.reason = "interrupted";
  outcome_.status = status;
  running = nullptr;
  AskForFrame();
  return status;
}

void WebHost::ProgramEnded(std::string_view reason, int status) {
  // Called while the last picture is still on the screen: the page keeps it.
  outcome_.reason = std::string(reason);
  outcome_.status = status;
  auto lock = machine_.Lock();
  lastPicture_ = ShowScreen(machine_.video);
}

void WebHost::ForgetPrinted() {
  for (std::string& text : printed_) text.clear();
  anyPrinted_ = false;
}

void WebHost::ScreenSelected(ScreenMode mode, int /*columns*/) {
  ForgetPrinted();
  textScreen_ = mode == ScreenMode::Text;
}

void WebHost::Printed(int row, int column, int /*color*/, std::string_view bytes) {
  if (row < 0 || row >= kTextRows || column < 0 || column >= kTextColumns || bytes.empty()) return;
  printed_.resize(kTextRows * kTextColumns);
  printed_[static_cast<std::size_t>(row * kTextColumns + column)] = bytes;
  anyPrinted_ = true;
}

// The closing scene begins with the default palette: the page hears of it
// at once, since the scene waits for no key.
void WebHost::PaletteDefault() {
  ForgetPrinted();
  TellWords("", 0, textScreen_ ? 1 : 0, 1, outcome_.failure);
}

void WebHost::TellPrinted() {
  if (!anyPrinted_) return;
  std::string lines;
  const auto number = [&lines](std::size_t n) {
    if (n >= 10) lines += static_cast<char>('0' + n / 10);
    lines += static_cast<char>('0' + n % 10);
    lines += ' ';
  };
  for (std::size_t place = 0; place < printed_.size(); ++place) {
    if (printed_[place].empty()) continue;
    number(place / kTextColumns);
    number(place % kTextColumns);
    lines += printed_[place];
    lines += '\n';
  }
  ForgetPrinted();
  TellWords(lines.data(), static_cast<int>(lines.size()), textScreen_ ? 1 : 0, 0, outcome_.failure);
}

void WebHost::ThrowIfEndRequested() const {
  if (endRequested_) throw EndRequested{};
}

void WebHost::Wait(const std::function<bool()>& ready, bool forKey, TimerPeriods wakeAt) {
  bool counted = false;
  for (;;) {
    TimerPeriods deadline = -1;
    {
      auto lock = machine_.Lock();
      const TimerPeriods now = Now();
      timer_.FollowProgram(now);
      ThrowIfEndRequested();
      // The ticks and periods that fell due meanwhile come one at a time, and
      // the program looks again after each, as after each timer interrupt: a
      // program that queues the next tone as the last one starts keeps the
      // tone clock fed however late the page ran.
      bool done = ready();
      while (!done && timer_.StepDue(now)) done = ready();
      if (done) break;
      NoteSound();
      // A wait for a key needs no tick to wake it; the timer catches up when it wakes.
      if (!forKey || timer_.ToneClockPlaying()) deadline = timer_.NextDue();
      if (wakeAt >= 0) deadline = deadline < 0 ? wakeAt : std::min(deadline, wakeAt);
    }
    if (forKey && !counted) {
      ++keyWaits_;
      counted = true;
      TellPrinted();
    }
    waitingForKey_ = forKey;
    if (forKey) FactsChanged();
    SleepUntilWoken(deadline < 0 ? -1.0 : startMs_ + static_cast<double>(deadline) / kPeriodsPerMs);
    waitingForKey_ = false;
  }
  NoteSound();
  lastYieldMs_ = emscripten_get_now();
}

// The page's audio output sleeps while the speaker is idle; a tone run wakes it.
void WebHost::NoteSound() {
  const bool playing = timer_.ToneClockPlaying();
  if (playing && !soundNoted_) SoundStarting();
  soundNoted_ = playing;
}

void WebHost::WaitUntil(const std::function<bool()>& ready) {
  pollPace_.OtherWait();
  Wait(ready, false);
}

void WebHost::WaitForKeyPress(const std::function<bool()>& ready) {
  pollPace_.OtherWait();
  Wait(ready, true);
}

void WebHost::YieldNowAndThen() {
  const double now = emscripten_get_now();
  if (now - lastYieldMs_ < kLongestRunMs) return;
  YieldToPage();
  lastYieldMs_ = emscripten_get_now();
}

void WebHost::NoteEmptyPoll() {
  CheckEndRequest();
  TimerPeriods over = 0;
  {
    auto lock = machine_.Lock();
    over = pollPace_.PollOver(Now());
  }
  // The page's timers may wake the wait late; the next poll catches up.
  Wait([this, over] { return Now() >= over; }, false, over);
}

void WebHost::CheckEndRequest() {
  YieldNowAndThen();
  {
    auto lock = machine_.Lock();
    const TimerPeriods now = Now();
    timer_.FollowProgram(now);
    timer_.CatchUp(now);
  }
  NoteSound();
  ThrowIfEndRequested();
}

void WebHost::ScreenChanged() {
  {
    auto lock = machine_.Lock();
    timer_.FollowProgram(Now());
  }
  NoteSound();
  AskForFrame();
}

void WebHost::SelectionChanged() {
  {
    auto lock = machine_.Lock();
    selection_ = machine_.selection.color;
  }
  TellSelection();
}

void WebHost::KeysDown(const std::vector<PcKey>& keys) {
  auto lock = machine_.Lock();
  if (keys.empty()) PressKey(machine_.keyboard, nullptr);
  for (const PcKey& key : keys) PressKey(machine_.keyboard, &key);
}

void WebHost::RequestEnd() {
  endRequested_ = true;
}

const CanvasFrame& WebHost::Present(int outputWidth, int outputHeight) {
  const double sinceStart = emscripten_get_now() - startMs_;
  const bool blinkOn = static_cast<int64_t>(sinceStart / kBlinkHalfMs) % 2 == 0;
  RgbImage image;
  {
    auto lock = machine_.Lock();
    canvas_.blinking = !lastPicture_ && AnyBlinkingCell(machine_.video);
    image = lastPicture_ ? *lastPicture_ : ShowScreen(machine_.video, blinkOn);
  }
  canvas_.width = image.width;
  canvas_.height = image.height;
  // The frame is a whole multiple of the monitor's face where one fits. The
  // picture is drawn crisp there when the frame has a device pixel at least
  // for each of its pixels; the text screen in a face of 320 x 240 is shrunk
  // with filtering instead, as is everything in an output too small for one.
  const FrameRect whole = WholeMultipleFrame(outputWidth, outputHeight);
  canvas_.plan = whole.width > 0 ? PlanFrame(image.width, image.height, whole.width, whole.height)
                                 : PlanFrame(image.width, image.height, outputWidth, outputHeight);
  if (whole.width > 0) canvas_.plan.frame = whole;
  canvas_.crisp = whole.width >= image.width && whole.height >= image.height;
  canvas_.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  const uint8_t* rgb = image.rgb.data();
  for (uint32_t& pixel : canvas_.pixels) {
    pixel = kRgbaBytes.alwaysSet | uint32_t{rgb[0]} << kRgbaBytes.redShift |
            uint32_t{rgb[1]} << kRgbaBytes.greenShift | uint32_t{rgb[2]} << kRgbaBytes.blueShift;
    rgb += 3;
  }
  return canvas_;
}

}  // namespace tintdeck
