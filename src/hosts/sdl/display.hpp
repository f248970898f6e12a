// The monitor: a window showing the machine's screen at 4:3, as a CRT
// stretched 320 x 200 to fill its 4:3 face, letterboxed in any window shape.
#pragma once

#include <SDL.h>

#include <string>

#include "services/screen/screen_image.hpp"

namespace tintdeck {

// The largest whole multiple of the 320 x 240 face that fits the desktop with
// room to spare for the window's frame and the desktop's panels.
int WindowScale(int desktopWidth, int desktopHeight);

// The 4:3 picture centred in an output of the given size.
SDL_Rect LetterboxRect(int outputWidth, int outputHeight);

class Display {
 public:
  Display() = default;
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Opens the window; on failure says why on standard error and returns false.
  bool Open(const std::string& title);
  void Close();
  bool IsOpen() const { return renderer_ != nullptr; }

  // Shows an image of the screen; Redraw shows the last one again.
  void Present(const RgbImage& image);
  void Redraw();
  // The mode found at start-up: nothing of the machine's is shown.
  void PresentBlack();
  void ToggleFullScreen();
  // The display's refresh rate, for presenting at most once a refresh.
  int RefreshHz() const { return refreshHz_; }

 private:
  void Upload(const RgbImage& image);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  RgbImage last_;
  int refreshHz_ = 60;
  bool subsystem_ = false;
};

}  // namespace tintdeck
