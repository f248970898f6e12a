// Xlib's handlers are process-wide C functions: the one connection attached
// is kept here, and its listener with it.
#include "hosts/sdl/x_connection.hpp"

#include <SDL_syswm.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// After the others: Xlib defines names such as None and Bool as macros.
#include <X11/Xlib.h>
#include <X11/Xlibint.h>
#include <X11/Xproto.h>

namespace tintdeck {
namespace {

using WireToEvent = Bool (*)(::Display*, XEvent*, xEvent*);

// SDL's own look through the queue for a key released stays this short.
constexpr int kMostQueued = 64;

struct Attached {
  ::Display* display = nullptr;
  XConnectionListener listener;
  std::array<WireToEvent, 2> previousWire{};  // KeyPress, KeyRelease
  std::thread::id loopThread;
  std::mutex heldMutex;
  std::deque<XEvent> held;
};

Attached* attached = nullptr;
// The first error that ends the program is said; what follows from it (the
// window given back to a server that has lost it) is not.
std::atomic<bool> refusalSaid{false};

// The requests an owner answers a requestor with: the property it is given,
// the event that says so, and a look out for the property being read.
bool AnswersARequestor(unsigned char request) {
  return request == X_ChangeProperty || request == X_SendEvent ||
         request == X_ChangeWindowAttributes;
}

extern "C" int OnXError(::Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && AnswersARequestor(error->request_code)) return 0;
  if (attached == nullptr || refusalSaid.exchange(true)) return 0;
  char text[160] = "";
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "tintdeck: the X server refused the window's request %d: %s\n",
               error->request_code, text);
  if (attached->listener.refused) attached->listener.refused();
  return 0;
}

extern "C" int OnXLost(::Display* display) {
  if (attached != nullptr && std::this_thread::get_id() != attached->loopThread) {
    if (attached->listener.lostElsewhere) attached->listener.lostElsewhere();
    for (;;) pause();
  }
  std::fprintf(stderr, "tintdeck: the connection to the X display %s was lost\n",
               DisplayString(display));
  if (attached != nullptr && attached->listener.lost) attached->listener.lost();
  _exit(kDisplayFailedStatus);
}

// Called by Xlib as it queues a key event, with the display locked.
extern "C" Bool OnKeyWire(::Display* display, XEvent* event, xEvent* wire) {
  const int type = wire->u.u.type & 0x7f;
  const WireToEvent convert = attached->previousWire[type == KeyPress ? 0 : 1];
  if (!convert(display, event, wire)) return False;
  std::lock_guard<std::mutex> lock(attached->heldMutex);
  if (attached->held.empty() && QLength(display) < kMostQueued) return True;
  attached->held.push_back(*event);
  return False;
}

}  // namespace

XConnection::~XConnection() {
  Detach();
}

void XConnection::Attach(SDL_Window* window, XConnectionListener listener) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (window == nullptr || attached != nullptr) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  attached = new Attached;
  attached->display = info.info.x11.display;
  attached->listener = std::move(listener);
  attached->loopThread = std::this_thread::get_id();
  // Both stay for as long as the process runs: SDL gives the window back
  // after the program has ended, and a server gone then is said the same way.
  XSetErrorHandler(&OnXError);
  XSetIOErrorHandler(&OnXLost);
  attached->previousWire[0] = XESetWireToEvent(attached->display, KeyPress, &OnKeyWire);
  attached->previousWire[1] = XESetWireToEvent(attached->display, KeyRelease, &OnKeyWire);
#else
  (void)window;
  (void)listener;
#endif
}

void XConnection::Detach() {
  if (attached == nullptr) return;
  ReleaseHeldKeys();
  XESetWireToEvent(attached->display, KeyPress, attached->previousWire[0]);
  XESetWireToEvent(attached->display, KeyRelease, attached->previousWire[1]);
  delete attached;
  attached = nullptr;
}

bool XConnection::HoldsKeys() const {
  if (attached == nullptr) return false;
  std::lock_guard<std::mutex> lock(attached->heldMutex);
  return !attached->held.empty();
}

void XConnection::ReleaseHeldKeys() {
  if (attached == nullptr || XEventsQueued(attached->display, QueuedAlready) != 0) return;
  std::vector<XEvent> next;
  {
    std::lock_guard<std::mutex> lock(attached->heldMutex);
    const std::size_t count = std::min<std::size_t>(attached->held.size(), kMostQueued);
    next.assign(attached->held.begin(), attached->held.begin() + static_cast<long>(count));
    attached->held.erase(attached->held.begin(), attached->held.begin() + static_cast<long>(count));
  }
  // Each goes in at the head of the queue: the last first.
  for (auto event = next.rbegin(); event != next.rend(); ++event) {
    XPutBackEvent(attached->display, &*event);
  }
}

}  // namespace tintdeck
