// What the program needs of whatever shows and drives the machine: a window and
// audio device, or virtual time for tests and the recorder.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace tintdeck {

// Raised by a waiting or polling call when the host wants the program to end
// (window closed, SIGINT, SIGTERM or SIGHUP). The program then ends through EndProgram.
struct EndRequested {};

// Raised by NoteEmptyPoll or WaitForKeyPress when the host has no more keys to
// give (a key script used up): the key reader then ends the program as when
// redirected standard input is exhausted.
struct KeysExhausted {};

class Host {
 public:
  virtual ~Host() = default;

  // The one way the program waits: blocks until ready() holds. Called without
  // the machine lock; ready() is evaluated with it held. May raise EndRequested.
  virtual void WaitUntil(const std::function<bool()>& ready) = 0;

  // The program looked at an empty keyboard and goes on without waiting.
  // May raise EndRequested or KeysExhausted.
  virtual void NoteEmptyPoll() = 0;

  // The program waits for a key however long it takes: WaitUntil, except that a
  // host with no more keys to give may raise KeysExhausted instead.
  virtual void WaitForKeyPress(const std::function<bool()>& ready) { WaitUntil(ready); }

  // A sleep that a key press cuts short has begun; called before its first wait.
  virtual void NoteSleepStarted() {}

  // Raises EndRequested when an end was asked for; for long file reads.
  virtual void CheckEndRequest() = 0;

  // What a request to end sets, for work that never waits and cannot afford a
  // call (a reading's steps): it looks at the flag now and then and raises
  // EndRequested once it holds. None where an end is heard only in the host's
  // calls.
  virtual const std::atomic<bool>* EndRequestFlag() const { return nullptr; }

  // The program has waited this long for a file's data (a pipe that nobody
  // has written to yet); called every few milliseconds while it waits. A host
  // that cannot wait for ever may raise an error of its own.
  virtual void NoteWaitingForData(std::chrono::milliseconds /*waited*/) { CheckEndRequest(); }

  // Whether the display can show the 320 x 200, 256-colour screen at all.
  virtual bool DisplayAvailable() const { return true; }

  // Keys come from redirected standard input instead of the keyboard.
  virtual bool KeysFromStandardInput() const = 0;
  // The next byte of redirected standard input; nothing once it is exhausted.
  // May block; may raise EndRequested.
  virtual std::optional<uint8_t> ReadStandardInputByte() = 0;

  // The screen's state changed; called after the machine lock was released.
  virtual void ScreenChanged() {}

  // The colour under the browser's cursor changed (machine.selection); called
  // after the machine lock was released.
  virtual void SelectionChanged() {}
};

}  // namespace tintdeck
