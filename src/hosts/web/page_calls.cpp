// The calls the page's script makes into the program, by their C names. The
// last run's host stays, so that its last picture can be shown again after
// the program has ended (the page resized, full screen).

#include "hosts/web/page_calls.hpp"

#include <emscripten.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "hosts/web/audio.hpp"
#include "hosts/web/heard_clock.hpp"
#include "hosts/web/keyboard.hpp"
#include "hosts/web/web_host.hpp"
#include "machine/color_text.hpp"
#include "machine/timer.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck {

namespace {

constexpr double kPeriodsPerMs = kTimerHz / 1000.0;

std::unique_ptr<WebHost> lastHost;
std::unique_ptr<PageToneQueue> audio;
std::vector<int16_t> samples;
DomKeyboard keyboard;
char keyNames[128] = {};
int frameInfo[10] = {};
std::string outcomeReason;
std::string failureText;

// When the output plays the samples, reckoned over the last half second in
// the moments of the run in progress: each run and each output starts it anew.
std::optional<HeardClock> heard;

void ReckonAnew() {
  if (audio) heard.emplace(audio->SampleRate(), kTimerHz, kTimerHz / 2);
}

}  // namespace

int RunInPage(const std::function<int(Machine&)>& program) {
  lastHost = std::make_unique<WebHost>(audio.get());
  ReckonAnew();
  return lastHost->Run(program);
}

const WebHost* LastRun() {
  return lastHost.get();
}

void ForgetLastRun() {
  lastHost.reset();
}

}  // namespace tintdeck

using tintdeck::WebHost;

extern "C" {

// Where the page writes a key event's code and key, each in 64 bytes, NUL-ended.
EMSCRIPTEN_KEEPALIVE char* tintdeck_key_names() {
  return tintdeck::keyNames;
}

// The codes of the PC keyboard's keys, blank-separated.
EMSCRIPTEN_KEEPALIVE const char* tintdeck_key_codes() {
  static const std::string codes = tintdeck::PcKeyDomCodes();
  return codes.c_str();
}

// A key went down, named in the key buffer: 0 the page keeps it (a key-down
// that stores nothing), 1 the program took it, 2 the page's own full-screen key.
EMSCRIPTEN_KEEPALIVE int tintdeck_key_down(uint32_t modifiers) {
  using tintdeck::keyNames;
  keyNames[sizeof keyNames / 2 - 1] = 0;
  keyNames[sizeof keyNames - 1] = 0;
  const tintdeck::DomKeyEvent event{keyNames, keyNames + sizeof keyNames / 2, modifiers};
  const tintdeck::DomKeyResult result = tintdeck::keyboard.OnKeyDown(event);
  if (result.kind == tintdeck::KeyDown::ToggleFullScreen) return 2;
  if (WebHost* host = WebHost::Running()) host->KeysDown(result.keys);
  return result.kind == tintdeck::KeyDown::KeyDownOnly ? 0 : 1;
}

EMSCRIPTEN_KEEPALIVE void tintdeck_request_end() {
  if (WebHost* host = WebHost::Running()) host->RequestEnd();
}

EMSCRIPTEN_KEEPALIVE int tintdeck_waiting_for_key() {
  WebHost* host = WebHost::Running();
  return host != nullptr && host->WaitingForKey() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int tintdeck_key_waits() {
  return tintdeck::lastHost ? tintdeck::lastHost->KeyWaits() : 0;
}

// The picture for an output of the given size: R G B A pixels, with its size
// and plan from tintdeck_frame_info. Null before the first run.
EMSCRIPTEN_KEEPALIVE const uint32_t* tintdeck_present(int outputWidth, int outputHeight) {
  if (!tintdeck::lastHost) return nullptr;
  const tintdeck::CanvasFrame& frame = tintdeck::lastHost->Present(outputWidth, outputHeight);
  const tintdeck::FramePlan& plan = frame.plan;
  const int info[] = {frame.width,        frame.height,      plan.across,
                      plan.down,          plan.frame.x,      plan.frame.y,
                      plan.frame.width,   plan.frame.height, frame.blinking ? 1 : 0,
                      frame.crisp ? 1 : 0};
  std::copy(std::begin(info), std::end(info), tintdeck::frameInfo);
  return frame.pixels.data();
}

// width, height, across, down, frame x, y, width, height, blinking, crisp.
EMSCRIPTEN_KEEPALIVE const int* tintdeck_frame_info() {
  return tintdeck::frameInfo;
}

// The audio output is open at this rate, asks for at most maxRequest samples
// at a time, and holds at most lead samples, asked for or not yet played.
EMSCRIPTEN_KEEPALIVE void tintdeck_audio_start(int sampleRate, int maxRequest, int lead) {
  // The sound is heard the output's lead, a request and a hundredth of a
  // second after the tone clock played it: the timer moves on only while the
  // program waits, and the Worker may wake a little late. On a Worker kept
  // busier than that the sound falls further behind, up to a quarter second.
  tintdeck::audio = std::make_unique<tintdeck::PageToneQueue>(
      sampleRate, lead + maxRequest + sampleRate / 100, sampleRate / 4);
  tintdeck::samples.assign(static_cast<std::size_t>(maxRequest), 0);
  tintdeck::ReckonAnew();
  if (WebHost* host = WebHost::Running()) host->HearTones(tintdeck::audio.get());
}

// The next count samples of the speaker, 16-bit; the first of them is heard
// aheadMs after the output asked for them.
EMSCRIPTEN_KEEPALIVE const int16_t* tintdeck_audio_fill(int count, double aheadMs) {
  auto& samples = tintdeck::samples;
  if (!tintdeck::audio || count <= 0 || static_cast<std::size_t>(count) > samples.size()) {
    return nullptr;
  }
  const std::span<int16_t> out(samples.data(), static_cast<std::size_t>(count));
  WebHost* host = WebHost::Running();
  if (host == nullptr) {
    tintdeck::audio->Fill(out, 0);
    return samples.data();
  }
  // Placed by when it is heard, which a request taken up late does not move.
  const auto ahead =
      static_cast<tintdeck::TimerPeriods>(std::max(aheadMs, 0.0) * tintdeck::kPeriodsPerMs);
  const tintdeck::TimerPeriods now = host->Now();
  tintdeck::audio->Fill(out, tintdeck::heard->Heard(tintdeck::audio->SamplesWritten(), now, ahead));
  return samples.data();
}

// Nothing is playing or waiting to be played, and no tone run has begun:
// the output may sleep.
EMSCRIPTEN_KEEPALIVE int tintdeck_audio_idle() {
  const WebHost* host = WebHost::Running();
  if (host != nullptr && host->ToneClockPlaying()) return 0;
  return !tintdeck::audio || tintdeck::audio->Idle() ? 1 : 0;
}

// The colour under the browser's cursor: null for none; else its facts in the
// order of PageSelection below, the texts NUL-ended bytes of the program's
// own, the declaration the line of today's syntax that declares the colour.
struct PageSelection {
  const char* name;
  const char* file;
  const char* declaration;
  int line, valid, slot, cell, page;
  float red, green, blue, alpha, transmit;
};

EMSCRIPTEN_KEEPALIVE const PageSelection* tintdeck_selection() {
  static PageSelection selection{};
  static std::string name;
  static std::string file;
  static std::string declaration;
  if (!tintdeck::lastHost || !tintdeck::lastHost->Selection()) return nullptr;
  const tintdeck::LoadedColor& color = *tintdeck::lastHost->Selection();
  name = color.name;
  file = color.file;
  declaration = tintdeck::DeclarationLine(color);
  selection = {name.c_str(), file.c_str(), declaration.c_str(), color.line, color.valid ? 1 : 0,
               color.slot,   color.cell,   color.page,          color.red,  color.green,
               color.blue,   color.alpha,  color.transmit};
  return &selection;
}

// How the last run ended: "closing", "error-exit", "interrupted", ...
EMSCRIPTEN_KEEPALIVE const char* tintdeck_outcome_reason() {
  tintdeck::outcomeReason = tintdeck::lastHost ? tintdeck::lastHost->Outcome().reason : "";
  return tintdeck::outcomeReason.c_str();
}

EMSCRIPTEN_KEEPALIVE int tintdeck_outcome_failure() {
  return tintdeck::lastHost ? tintdeck::lastHost->Outcome().failure : 0;
}

// How many colours the last run loaded.
EMSCRIPTEN_KEEPALIVE int tintdeck_outcome_colours() {
  return tintdeck::lastHost ? tintdeck::lastHost->Outcome().colours : 0;
}

EMSCRIPTEN_KEEPALIVE const char* tintdeck_failure_text(int number) {
  tintdeck::failureText = std::string(tintdeck::FailureText(static_cast<int16_t>(number)));
  return tintdeck::failureText.c_str();
}

}  // extern "C"
