// The window's connection to its X server, where SDL's video driver is X11:
// errors the server reports, the connection lost, and a flood of keys.
// - A selection owner answers a requestor's window, which may be gone by the
//   time the answer arrives: the server's BadWindow for that answer is
//   ignored, as the X protocol expects of an owner. Any other error the
//   server reports ends the program, said in one line.
// - The connection lost (the X server ended) is said in one line and ends the
//   program; nothing more can be shown or heard of the window.
// - SDL looks through every event already queued for each key released (to
//   tell the keyboard's repeats from new presses), so thousands of keys at
//   once would cost the square of their number: keys are taken off the queue
//   as they come while it is long, and given to SDL a few at a time, in order.
#pragma once

#include <SDL.h>

#include <functional>

namespace tintdeck {

// The status a run leaves with whose X server refused the window or went away.
inline constexpr int kDisplayFailedStatus = 1;

struct XConnectionListener {
  // The server reported an error the program cannot go on after; said already.
  // Called on the thread that made the request (the event loop's).
  std::function<void()> refused;
  // The connection is lost; said already. Called on the event loop's thread,
  // which the process ends on before this returns.
  std::function<void()> lost;
  // Another thread found the connection lost (SDL waking the event loop): it
  // stays where it is until the process ends.
  std::function<void()> lostElsewhere;
};

class XConnection {
 public:
  XConnection() = default;
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // Takes the connection of the window's display, from the event loop's
  // thread. Nothing happens for a window that is not on an X server.
  void Attach(SDL_Window* window, XConnectionListener listener);
  // The keys go to SDL as they come again, and the listener is told no more.
  // What the server reports while SDL gives the window back is ignored, and
  // the connection lost then still ends the process with its line.
  void Detach();

  // Keys are held back for SDL.
  bool HoldsKeys() const;
  // Once SDL has taken every event queued, puts the next few keys held back
  // where it finds them. Called on the event loop's thread before it pumps.
  void ReleaseHeldKeys();
};

}  // namespace tintdeck
