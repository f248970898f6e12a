// Thousands of keys at once on the window's X connection (an X server of the
// test's own): SDL never finds more than a short queue to look through for
// each key released, so each key costs the same however many came, and every
// key still reaches SDL, in the order typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "hosts/sdl/x_connection.hpp"

// After the others: Xlib defines names such as None and Bool as macros.
#include <SDL_syswm.h>
#include <X11/keysym.h>

#include "hosts/sdl/x_test_server.hpp"

// The session bus library that SDL's X11 driver loads keeps a buffer to the
// end; the program's own memory is checked.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so\n";
}

namespace tintdeck {
namespace {

using testing::CloseDisplay;
using testing::SendKey;
using testing::XServer;

TEST(KeyFlood, SdlLooksThroughAShortQueueAndGetsEveryKeyInOrder) {
  const XServer server;
  ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
  setenv("DISPLAY", server.Name().c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("flood", 0, 0, 64, 64, SDL_WINDOW_SHOWN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
  ::Display* connection = info.info.x11.display;
  XConnection xConnection;
  xConnection.Attach(window, {});

  constexpr int kKeys = 5000;
  const std::unique_ptr<::Display, CloseDisplay> typist(XOpenDisplay(server.Name().c_str()));
  ASSERT_NE(typist, nullptr);
  for (int i = 0; i < kKeys; ++i) {
    const KeySym key = i % 2 == 0 ? XK_a : XK_b;
    SendKey(typist.get(), info.info.x11.window, key, 0, true);
    SendKey(typist.get(), info.info.x11.window, key, 0, false);
  }
  XSync(typist.get(), False);
  // Everything the server has sent is read now.
  XSync(connection, False);
  XEventsQueued(connection, QueuedAfterReading);
  EXPECT_LE(XEventsQueued(connection, QueuedAlready), 64);
  EXPECT_TRUE(xConnection.HoldsKeys());

  std::vector<SDL_Keycode> pressed;
  int mostQueued = 0;
  for (int round = 0; round < 100 * kKeys && static_cast<int>(pressed.size()) < kKeys; ++round) {
    xConnection.ReleaseHeldKeys();
    mostQueued = std::max(mostQueued, XEventsQueued(connection, QueuedAlready));
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_KEYDOWN) pressed.push_back(event.key.keysym.sym);
    }
  }
  EXPECT_LE(mostQueued, 64);
  ASSERT_EQ(static_cast<int>(pressed.size()), kKeys);
  for (int i = 0; i < kKeys; ++i) {
    ASSERT_EQ(pressed[static_cast<std::size_t>(i)], i % 2 == 0 ? SDLK_a : SDLK_b) << i;
  }
  EXPECT_FALSE(xConnection.HoldsKeys());
  xConnection.Detach();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace tintdeck
