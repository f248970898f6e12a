// The window and its renderer. The screen image is stretched to the 4:3 frame
// with nearest-neighbour sampling, so every pixel of the machine keeps sharp
// edges at any window size.

#include "hosts/sdl/display.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tintdeck {

namespace {

constexpr int kFaceWidth = 320;
constexpr int kFaceHeight = 240;

}  // namespace

int WindowScale(int desktopWidth, int desktopHeight) {
  // A tenth of the desktop stays free for the window frame and panels.
  const int width = desktopWidth * 9 / 10;
  const int height = desktopHeight * 9 / 10;
  return std::max(1, std::min(width / kFaceWidth, height / kFaceHeight));
}

SDL_Rect LetterboxRect(int outputWidth, int outputHeight) {
  // Whole units of 4 x 3 pixels keep the picture exactly 4:3.
  const int unit = std::max(1, std::min(outputWidth / 4, outputHeight / 3));
  const int width = 4 * unit;
  const int height = 3 * unit;
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

Display::~Display() {
  Close();
}

void Display::Close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  subsystem_ = false;
}

namespace {

// Without a desktop SDL falls back to drivers that show nothing. A viewer that
// waits for keys in an invisible window would hang, so that counts as no
// display, unless the driver was asked for by name (headless runs and tests).
bool OnlyAnInvisibleDriver() {
  const char* current = SDL_GetCurrentVideoDriver();
  if (current == nullptr) return true;
  const std::string driver = current;
  if (driver != "offscreen" && driver != "dummy") return false;
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return asked == nullptr || SDL_strcasecmp(asked, current) != 0;
}

}  // namespace

bool Display::Open(const std::string& title) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "tintdeck: no display: %s\n", SDL_GetError());
    return false;
  }
  subsystem_ = true;
  if (OnlyAnInvisibleDriver()) {
    std::fprintf(
        stderr,
        "tintdeck: no display: no video driver could open a window (SDL fell back to '%s')\n",
        SDL_GetCurrentVideoDriver());
    return false;
  }
  int scale = 2;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = WindowScale(usable.w, usable.h);
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
    refreshHz_ = mode.refresh_rate;
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kFaceWidth * scale, kFaceHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_ == nullptr) {
    std::fprintf(stderr, "tintdeck: no display: %s\n", SDL_GetError());
    return false;
  }
  SDL_StartTextInput();
  return true;
}

void Display::Upload(const RgbImage& image) {
  if (texture_ == nullptr || image.width != textureWidth_ || image.height != textureHeight_) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 image.width, image.height);
    textureWidth_ = image.width;
    textureHeight_ = image.height;
    if (texture_ == nullptr) return;
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  }
  SDL_UpdateTexture(texture_, nullptr, image.rgb.data(), image.width * 3);
}

void Display::Present(const RgbImage& image) {
  if (renderer_ == nullptr || image.width <= 0 || image.height <= 0) return;
  last_ = image;
  Redraw();
}

void Display::Redraw() {
  if (renderer_ == nullptr) return;
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  const SDL_Rect frame = LetterboxRect(outputWidth, outputHeight);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (last_.width > 0) {
    // 200 rows never fill a 4:3 frame by a whole number, and plain
    // nearest-neighbour would make some rows a pixel taller than others. So
    // the picture is enlarged by whole numbers to just above the frame, and
    // the card only shrinks it the last bit with linear filtering: every pixel
    // keeps its size, and only the edges between pixels are softened.
    const int across = (frame.w + last_.width - 1) / last_.width;
    const int down = (frame.h + last_.height - 1) / last_.height;
    Upload(EnlargeImage(last_, std::max(across, 1), std::max(down, 1)));
    if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, &frame);
  }
  SDL_RenderPresent(renderer_);
}

void Display::PresentBlack() {
  last_ = RgbImage{};
  Redraw();
}

void Display::ToggleFullScreen() {
  if (window_ == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace tintdeck
