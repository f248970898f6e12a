// The monitor: a window showing the machine's screen at 4:3, as a CRT
// stretched 320 x 200 to fill its 4:3 face, letterboxed in any window shape.
#pragma once

#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "machine/frame_scaler.hpp"
#include "services/screen/screen_image.hpp"

namespace tintdeck {

// The largest whole multiple of the 320 x 240 face that fits the desktop with
// room to spare for the window's frame and the desktop's panels.
int WindowScale(int desktopWidth, int desktopHeight);

// The 4:3 picture centred in an output of the given size.
SDL_Rect LetterboxRect(int outputWidth, int outputHeight);

// How frames reach the window. The processor scales them into the window's
// own pixels, which SDL hands to the desktop as they are: a picture of 64,000
// pixels needs no graphics card, and leaving it out keeps the OpenGL stack
// unloaded. The accelerated way lets SDL's renderer do the filtered last step.
enum class Presentation { Software, Accelerated };
// TINTDECK_ACCELERATED=1 asks for the accelerated way; anything else, or
// nothing, for the software one.
Presentation PresentationAsked();

class Display {
 public:
  Display() = default;
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  // Opens the window; on failure says why on standard error, in one line of
  // the program's own (the libraries' complaints meanwhile go nowhere), and
  // returns false.
  // Where the window has no pixels of its own to write (some drivers draw only
  // through the graphics card), the software way falls back to the accelerated one.
  bool Open(const std::string& title, Presentation presentation = PresentationAsked());
  void Close();
  bool IsOpen() const { return window_ != nullptr && (software_ || renderer_ != nullptr); }
  // The way frames are actually presented, once open.
  Presentation Presenting() const {
    return software_ ? Presentation::Software : Presentation::Accelerated;
  }

  // Shows an image of the screen; Redraw shows the last one again, the whole
  // window repainted (after it was resized, uncovered or made full screen).
  void Present(const RgbImage& image);
  void Redraw();
  // The mode found at start-up: nothing of the machine's is shown.
  void PresentBlack();
  // Touches the window's pixels once while the first screen is being made, so
  // that the first frame does not wait for the memory to be handed out.
  void Prepare();
  void ToggleFullScreen();
  // The display's refresh rate, for presenting at most once a refresh.
  int RefreshHz() const { return refreshHz_; }
  SDL_Window* Window() const { return window_; }

 private:
  // Why the window could not be opened, or nothing.
  std::optional<std::string> OpenWindow(const std::string& title, Presentation presentation);
  bool OpenRenderer();
  void RenderAccelerated();
  void PaintSurface(bool wholeWindow);
  FrameRect ScaleInto(SDL_Surface* surface, const FramePlan& plan, FrameRect changed);
  FrameRect ScaleBands(const FramePlan& plan, FrameRect changed, PixelLayout layout, uint32_t* out,
                       int pitch);
  bool StartWorker();
  void StopWorker();
  void Work();
  void Upload(const RgbImage& image);

  SDL_Window* window_ = nullptr;
  // The software way: the window's own surface, and what was last painted on it.
  bool software_ = false;
  FrameScaler scaler_;
  FrameScaler::Lines lines_;
  // A large part is scaled in two bands at once: the top one on the calling
  // thread, the bottom one on a worker that lives as long as the display.
  struct Band {
    FrameRect part;
    int rowFrom = 0;
    int rowTo = 0;
    PixelLayout layout;
    uint32_t* out = nullptr;
    int pitch = 0;
  };
  std::thread worker_;
  std::mutex workerMutex_;
  std::condition_variable workerWake_;
  std::condition_variable workerDone_;
  Band band_;
  bool bandWaiting_ = false;
  bool stopping_ = false;
  bool workerFailed_ = false;
  FrameScaler::Lines workerLines_;
  SDL_Surface* painted_ = nullptr;
  int paintedWidth_ = 0;
  int paintedHeight_ = 0;
  SDL_Surface* staging_ = nullptr;  // for a window whose pixels are not 32 bits
  // The accelerated way.
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  RgbImage last_;
  RgbImage before_;  // the software way: the image shown before last_, to find what changed
  int refreshHz_ = 60;
  bool subsystem_ = false;
};

}  // namespace tintdeck
