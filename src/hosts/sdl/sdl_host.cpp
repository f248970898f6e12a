// The real host: threads, waits and the end request. The program thread waits
// on one condition variable with the machine lock; the system timer, the audio
// side and the event loop notify it whenever they change the machine's state.

#include "hosts/sdl/sdl_host.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>

#include "hosts/sdl/clipboard.hpp"
#include "hosts/sdl/end_signals.hpp"
#include "machine/exit_status.hpp"
#include "machine/wall_clock.hpp"
#include "services/screen/screen_image.hpp"
#include "services/sound_keys_clock/tick_clock.hpp"
#include "services/text_file/typed_text.hpp"

namespace tintdeck {

namespace {

// A read of standard input looks at the end request this often, well within
// the 100 ms an end may take.
constexpr int kReadSliceMs = 20;
// The text screen's blink: on and off for 16 frames each of the VGA's 70 Hz.
constexpr auto kBlinkHalf = std::chrono::microseconds(16 * 1000000 / 70);
// How long the window may stay unpainted while the program starts.
constexpr auto kStartupFrameDelay = std::chrono::milliseconds(100);

bool AnyBlinkingCell(const VideoState& video) {
  if (video.mode != ScreenMode::Text) return false;
  for (const TextCell& cell : video.cells) {
    if ((cell.attribute & 0x80) != 0) return true;
  }
  return false;
}

}  // namespace

std::string WindowTitle(std::string_view fileName) {
  // A DOS name may separate its folders either way.
  const std::size_t slash = fileName.find_last_of("/\\");
  std::string_view shown = fileName;
  if (slash != std::string_view::npos && slash + 1 < fileName.size()) {
    shown = fileName.substr(slash + 1);
  }
  // A window title is UTF-8; a byte of a name in another character set shows
  // as the replacement character, so the rest of the title still shows.
  std::string title;
  while (!shown.empty()) {
    const std::size_t length = Utf8SequenceLength(shown);
    title += length == 0 ? std::string_view("\uFFFD") : shown.substr(0, length);
    shown.remove_prefix(std::max<std::size_t>(length, 1));
  }
  return title + " \u2014 TINTDECK";
}

SdlHost::SdlHost(SdlHostOptions options) : options_(std::move(options)) {}

SdlHost::~SdlHost() {
  if (program_.joinable()) program_.join();
}

int SdlHost::Run(const std::function<int(Machine&)>& program) {
  // The host handles SIGINT, SIGTERM and SIGHUP itself, so they end the program the one way.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_Init(0);
  EndSignals signals([this](int signal) {
    int none = 0;
    endSignal_.compare_exchange_strong(none, signal);
    RequestEnd();
  });
  // One after the other on this thread: starting SDL's subsystems changes its
  // shared hints and counts, which no other thread may touch meanwhile.
  displayOpen_ = display_.Open(options_.title);
  if (displayOpen_) {
    wakeEvent_ = SDL_RegisterEvents(1);
    AttachXConnection();
  }
  audio_.Open();
  {
    auto lock = machine_.Lock();
    const TimeOfDay now = LocalTimeOfDay();
    machine_.clock.ticksSinceMidnight =
        TicksAtTimeOfDay(now.hours, now.minutes, now.seconds, now.hundredths);
  }
  timer_ = std::make_unique<SystemTimer>(machine_, changed_, audio_.Listener());
  timer_->Start();
  StartProgram(program);
  if (displayOpen_) {
    ShowAndListen();
  } else {
    WaitWithoutDisplay();
  }
  program_.join();
  timer_->Stop();
  audio_.Close();
  timer_.reset();
  xConnection_.Detach();
  // A window the server refused is not given back through it, which would
  // only be refused again: ending the process gives it back.
  if (displayFailed_) {
    std::fflush(stderr);
    _exit(kDisplayFailedStatus);
  }
  display_.Close();
  SDL_Quit();
  return status_;
}

void SdlHost::AttachXConnection() {
  // Both are called inside a call into X: they ask nothing more of X or SDL.
  const auto endForDisplay = [this] {
    displayFailed_ = true;
    endRequested_ = true;
    auto lock = machine_.Lock();
    changed_.notify_all();
  };
  xConnection_.Attach(display_.Window(), {.refused = endForDisplay,
                                          .lost = [this] { EndWithDisplayLost(); },
                                          .lostElsewhere =
                                              [this] {
                                                auto lock = machine_.Lock();
                                                stuckInX_ = true;
                                                changed_.notify_all();
                                              }});
}

// Nothing of the window can be given back to a server that is gone, nor
// anything asked of SDL's video any more: the program ends the one way, and
// then the process, from here.
void SdlHost::EndWithDisplayLost() {
  displayLost_ = true;
  displayFailed_ = true;
  endRequested_ = true;
  auto lock = machine_.Lock();
  changed_.notify_all();
  changed_.wait(lock, [this] { return programDone_ || stuckInX_; });
  std::fflush(stderr);
  _exit(kDisplayFailedStatus);
}

void SdlHost::StartProgram(const std::function<int(Machine&)>& program) {
  program_ = std::thread([this, program] {
    {
      auto lock = machine_.Lock();
      timer_->NoteProgramThread();
    }
    int status = 0;
    try {
      status = ExitStatusOf(program, machine_);
    } catch (...) {
      std::fprintf(stderr, "tintdeck: unexpected failure\n");
      status = 1;
    }
    {
      auto lock = machine_.Lock();
      programDone_ = true;
      status_ = status;
      changed_.notify_all();
    }
    WakeEventLoop();
  });
}

void SdlHost::RequestEnd() {
  endRequested_ = true;
  {
    auto lock = machine_.Lock();
    changed_.notify_all();
  }
  WakeEventLoop();
}

void SdlHost::WakeEventLoop() {
  if (!displayOpen_ || wakeEvent_ == static_cast<uint32_t>(-1) || displayLost_) return;
  if (wakePending_.exchange(true)) return;
  SDL_Event event{};
  event.type = wakeEvent_;
  SDL_PushEvent(&event);
}

void SdlHost::WaitUntil(const std::function<bool()>& ready) {
  auto lock = machine_.Lock();
  pollPace_.OtherWait();
  if (!timer_->WaitForProgram(lock, ready, [this] { return endRequested_.load(); })) {
    throw EndRequested{};
  }
}

// The poll's millisecond passes in the program's one wait, on the timer's
// count: the timer, the keys and the window go on meanwhile.
void SdlHost::NoteEmptyPoll() {
  auto lock = machine_.Lock();
  timer_->NoteProgram();
  const TimerPeriods over = pollPace_.PollOver(timer_->Now());
  if (!timer_->WaitForProgramUntil(lock, over, [this] { return endRequested_.load(); })) {
    throw EndRequested{};
  }
}

void SdlHost::CheckEndRequest() {
  {
    auto lock = machine_.Lock();
    timer_->NoteProgram();
  }
  if (endRequested_) throw EndRequested{};
}

std::optional<uint8_t> SdlHost::ReadStandardInputByte() {
  for (;;) {
    CheckEndRequest();
    pollfd watched{options_.standardInput, POLLIN, 0};
    ProgramWaitsOutside(true);
    const int ready = poll(&watched, 1, kReadSliceMs);
    ProgramWaitsOutside(false);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return std::nullopt;
    if (ready == 0) continue;
    uint8_t byte = 0;
    const ssize_t got = read(options_.standardInput, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return std::nullopt;  // the end of the input, or an input that cannot be read
  }
}

void SdlHost::ProgramWaitsOutside(bool outside) {
  auto lock = machine_.Lock();
  timer_->ProgramWaitsOutside(outside);
}

void SdlHost::ScreenChanged() {
  {
    auto lock = machine_.Lock();
    timer_->NoteProgram();
  }
  WakeEventLoop();
}

void SdlHost::WaitWithoutDisplay() {
  auto lock = machine_.Lock();
  changed_.wait(lock, [this] { return programDone_; });
}

void SdlHost::ShowAndListen() {
  using Clock = std::chrono::steady_clock;
  const auto frameGap = std::chrono::microseconds(900000 / std::max(display_.RefreshHz(), 1));
  const Clock::time_point started = Clock::now();
  display_.Prepare();
  uint64_t shownGeneration = 0;
  bool shownAny = false;
  bool shownBlink = true;
  Clock::time_point lastFrame = started - std::chrono::seconds(1);
  for (;;) {
    const Clock::time_point now = Clock::now();
    const bool blinkOn = ((now - started) / kBlinkHalf) % 2 == 0;
    RgbImage image;
    bool present = false;
    bool due = false;
    bool done = false;
    bool blinking = false;
    ScreenMode mode = ScreenMode::Startup;
    {
      auto lock = machine_.Lock();
      done = programDone_;
      blinking = AnyBlinkingCell(machine_.video);
      mode = machine_.video.mode;
      // The program selects its screen within milliseconds of starting: a
      // black start-up frame before it would only hold the first picture
      // back by a refresh, so it is shown only if the program is slow to come.
      const bool startupPending =
          !shownAny && mode == ScreenMode::Startup && !done && now - started < kStartupFrameDelay;
      due = (!shownAny && !startupPending) || machine_.video.generation != shownGeneration ||
            (blinking && blinkOn != shownBlink);
      if (due && now - lastFrame >= frameGap) {
        if (mode != ScreenMode::Startup) image = ShowScreen(machine_.video, blinkOn);
        shownGeneration = machine_.video.generation;
        shownBlink = blinkOn;
        present = true;
      }
    }
    if (present) {
      if (mode == ScreenMode::Startup) {
        display_.PresentBlack();
      } else {
        display_.Present(image);
      }
      lastFrame = Clock::now();
      // The first picture paints the whole window: what uncovered it before
      // needs no second painting.
      if (!shownAny) redraw_ = false;
      shownAny = true;
      if (framePresented_) framePresented_(mode);
      continue;
    }
    // Before the first picture there is nothing of ours to show again, and a
    // black window painted for an uncovering would hold that picture back.
    if (redraw_ && shownAny) {
      display_.Redraw();
      redraw_ = false;
    }
    if (done && !due) return;
    auto wait = std::chrono::milliseconds(1000);
    if (!shownAny) {
      wait = std::chrono::milliseconds(1);
    } else if (due) {
      wait = std::chrono::ceil<std::chrono::milliseconds>(lastFrame + frameGap - now);
    } else if (blinking) {
      const auto intoHalf = (now - started) % kBlinkHalf;
      wait = std::chrono::ceil<std::chrono::milliseconds>(kBlinkHalf - intoHalf);
    }
    SDL_Event event;
    if (xConnection_.HoldsKeys()) {
      // The next keys held back are there to take now.
      xConnection_.ReleaseHeldKeys();
      while (SDL_PollEvent(&event)) HandleEvent(event);
    } else if (SDL_WaitEventTimeout(&event, static_cast<int>(std::max<int64_t>(wait.count(), 1)))) {
      HandleEvent(event);
      while (SDL_PollEvent(&event)) HandleEvent(event);
    }
  }
}

void SdlHost::HandleEvent(const SDL_Event& event) {
  if (event.type == wakeEvent_) {
    wakePending_ = false;
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      RequestEnd();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_EXPOSED) {
        redraw_ = true;
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      for (const PcKey& key : keyboard_.OnTextInput(event.text.text)) Press(&key);
      break;
    default:
      break;
  }
}

void SdlHost::HandleKeyDown(const SDL_KeyboardEvent& key) {
  if (key.repeat == 0 && IsCopyKey(key.keysym)) {
    std::optional<LoadedColor> selected;
    {
      auto lock = machine_.Lock();
      selected = machine_.selection.color;
    }
    CopyColor(selected);
  }
  // Held keys repeat as the PC's typematic did: every repeat is a key going down.
  const KeyDown down = keyboard_.OnKeyDown({key.keysym.scancode, key.keysym.sym, key.keysym.mod});
  switch (down.kind) {
    case KeyDown::ToggleFullScreen:
      if (key.repeat == 0) display_.ToggleFullScreen();
      break;
    case KeyDown::Key:
      Press(&down.key);
      break;
    case KeyDown::KeyDownOnly:
    case KeyDown::AwaitText:
      // A character key's character follows with the text input; the key
      // going down already ends a sleep.
      Press(nullptr);
      break;
  }
}

void SdlHost::Press(const PcKey* key) {
  auto lock = machine_.Lock();
  PressKey(machine_.keyboard, key);
  changed_.notify_all();
}

}  // namespace tintdeck
