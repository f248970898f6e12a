// The window and how frames reach it. Either way the screen image is enlarged
// by whole numbers and only shrunk the last bit with filtering, as the shared
// frame scaler plans it, so every pixel of the machine keeps its size.

#include "hosts/sdl/display.hpp"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "hosts/sdl/quiet_standard_error.hpp"
#include "hosts/sdl/window_icon.hpp"
#include "hosts/sdl/window_name.hpp"

namespace tintdeck {

namespace {

constexpr int kFaceWidth = 320;
constexpr int kFaceHeight = 240;

// The X11 driver converts a new window's title from the C library's character
// set, which stays "C" in this program (its text rules are the PC's bytes):
// the UTF-8 title would then have no _NET_WM_NAME, and its WM_NAME would show
// the em dash as three Latin-1 letters. While the window is made, the
// character set is UTF-8; no other thread runs yet.
class Utf8CharacterSet {
 public:
  Utf8CharacterSet() {
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    if (current != nullptr) saved_ = current;
    std::setlocale(LC_CTYPE, "C.UTF-8");
  }
  ~Utf8CharacterSet() { std::setlocale(LC_CTYPE, saved_.c_str()); }
  Utf8CharacterSet(const Utf8CharacterSet&) = delete;
  Utf8CharacterSet& operator=(const Utf8CharacterSet&) = delete;

 private:
  std::string saved_ = "C";
};

}  // namespace

int WindowScale(int desktopWidth, int desktopHeight) {
  // A tenth of the desktop stays free for the window frame and panels.
  const int width = desktopWidth * 9 / 10;
  const int height = desktopHeight * 9 / 10;
  return std::max(1, std::min(width / kFaceWidth, height / kFaceHeight));
}

SDL_Rect LetterboxRect(int outputWidth, int outputHeight) {
  const FrameRect frame = LetterboxFrame(outputWidth, outputHeight);
  return {frame.x, frame.y, frame.width, frame.height};
}

Presentation PresentationAsked() {
  const char* asked = SDL_getenv("TINTDECK_ACCELERATED");
  return asked != nullptr && std::strcmp(asked, "1") == 0 ? Presentation::Accelerated
                                                          : Presentation::Software;
}

Display::~Display() {
  StopWorker();
  Close();
}

bool Display::StartWorker() {
  if (worker_.joinable()) return true;
  if (workerFailed_) return false;
  try {
    worker_ = std::thread([this] { Work(); });
  } catch (const std::system_error&) {
    // No second thread: every part is scaled on the calling one.
    workerFailed_ = true;
    return false;
  }
  return true;
}

void Display::StopWorker() {
  if (!worker_.joinable()) return;
  {
    const std::lock_guard lock(workerMutex_);
    stopping_ = true;
  }
  workerWake_.notify_one();
  worker_.join();
}

void Display::Work() {
  std::unique_lock lock(workerMutex_);
  for (;;) {
    workerWake_.wait(lock, [this] { return bandWaiting_ || stopping_; });
    if (stopping_) return;
    const Band band = band_;
    lock.unlock();
    scaler_.ScaleBand(last_.rgb, band.part, band.rowFrom, band.rowTo, band.layout, band.out,
                      band.pitch, workerLines_);
    lock.lock();
    bandWaiting_ = false;
    workerDone_.notify_one();
  }
}

void Display::Close() {
  if (staging_ != nullptr) SDL_FreeSurface(staging_);
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  staging_ = nullptr;
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  software_ = false;
  painted_ = nullptr;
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

bool Display::Open(const std::string& title, Presentation presentation) {
  std::optional<std::string> failure;
  {
    const QuietStandardError quiet;
    failure = OpenWindow(title, presentation);
  }
  if (!failure) return true;
  std::fprintf(stderr, "tintdeck: no display: %s\n", failure->c_str());
  return false;
}

std::optional<std::string> Display::OpenWindow(const std::string& title,
                                               Presentation presentation) {
  // Without this SDL would hand the window's pixels to an OpenGL texture.
  if (presentation == Presentation::Software) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
  subsystem_ = true;
  if (OnlyAnInvisibleDriver()) {
    const char* driver = SDL_GetCurrentVideoDriver();
    return std::string("no video driver could open a window (SDL fell back to '") +
           (driver != nullptr ? driver : "none") + "')";
  }
  int scale = 2;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = WindowScale(usable.w, usable.h);
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) {
    refreshHz_ = mode.refresh_rate;
  }
  {
    const Utf8CharacterSet utf8;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kFaceWidth * scale, kFaceHeight * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    NameX11Window(window_, title);
  }
  SetWindowIcon(window_);
  if (window_ != nullptr && presentation == Presentation::Software) {
    software_ = SDL_GetWindowSurface(window_) != nullptr;
  }
  if (window_ == nullptr || (!software_ && !OpenRenderer())) return SDL_GetError();
  SDL_StartTextInput();
  return std::nullopt;
}

bool Display::OpenRenderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  return renderer_ != nullptr;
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
  if (!IsOpen() || image.width <= 0 || image.height <= 0) return;
  if (software_) {
    std::swap(last_, before_);
    last_ = image;
    PaintSurface(false);
  } else {
    last_ = image;
    RenderAccelerated();
  }
}

void Display::Redraw() {
  if (!IsOpen()) return;
  if (software_) {
    PaintSurface(true);
  } else {
    RenderAccelerated();
  }
}

namespace {

// Black around the frame; the frame itself is painted over at once.
void FillLetterbox(SDL_Surface* surface, const FrameRect& frame) {
  const uint32_t black = SDL_MapRGB(surface->format, 0, 0, 0);
  const int below = frame.y + frame.height;
  const int right = frame.x + frame.width;
  const SDL_Rect bars[4] = {{0, 0, surface->w, frame.y},
                            {0, below, surface->w, surface->h - below},
                            {0, frame.y, frame.x, frame.height},
                            {right, frame.y, surface->w - right, frame.height}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
}

// Bands of rows in which two images of one size differ, each with the columns
// that differ in it: a cursor moved at the top and a line rewritten at the
// bottom are two small parts, not one large one.
std::vector<FrameRect> ChangedParts(const RgbImage& before, const RgbImage& after) {
  constexpr std::size_t kMostParts = 8;
  const std::size_t rowBytes = static_cast<std::size_t>(after.width) * 3;
  std::vector<FrameRect> parts;
  for (int y = 0; y < after.height; ++y) {
    const uint8_t* a = &before.rgb[y * rowBytes];
    const uint8_t* b = &after.rgb[y * rowBytes];
    if (std::memcmp(a, b, rowBytes) == 0) continue;
    int left = 0;
    while (std::memcmp(a + 3 * left, b + 3 * left, 3) == 0) ++left;
    int right = after.width;
    while (std::memcmp(a + 3 * (right - 1), b + 3 * (right - 1), 3) == 0) --right;
    // A row next to the last band joins it.
    if (!parts.empty() && parts.back().y + parts.back().height == y) {
      FrameRect& band = parts.back();
      const int end = std::max(band.x + band.width, right);
      band.x = std::min(band.x, left);
      band.width = end - band.x;
      ++band.height;
    } else {
      parts.push_back({left, y, right - left, 1});
    }
  }
  if (parts.size() > kMostParts) {
    FrameRect all{after.width, parts.front().y, 0, 0};
    int right = 0;
    for (const FrameRect& part : parts) {
      all.x = std::min(all.x, part.x);
      right = std::max(right, part.x + part.width);
    }
    all.width = right - all.x;
    all.height = parts.back().y + parts.back().height - all.y;
    parts.assign(1, all);
  }
  return parts;
}

}  // namespace

void Display::PaintSurface(bool wholeWindow) {
  // A resized window gets a new surface, with nothing of ours on it yet.
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const bool fresh = wholeWindow || last_.width <= 0 || surface != painted_ ||
                     surface->w != paintedWidth_ || surface->h != paintedHeight_ ||
                     before_.width != last_.width || before_.height != last_.height;
  const FramePlan plan = PlanFrame(last_.width, last_.height, surface->w, surface->h);
  if (fresh) FillLetterbox(surface, last_.width > 0 ? plan.frame : FrameRect{});
  const std::vector<FrameRect> changed =
      fresh ? std::vector<FrameRect>{{0, 0, last_.width, last_.height}}
            : ChangedParts(before_, last_);
  std::vector<SDL_Rect> shown;
  for (const FrameRect& part : changed) {
    const FrameRect done = last_.width > 0 ? ScaleInto(surface, plan, part) : FrameRect{};
    if (done.width > 0) {
      shown.push_back({plan.frame.x + done.x, plan.frame.y + done.y, done.width, done.height});
    }
  }
  painted_ = surface;
  paintedWidth_ = surface->w;
  paintedHeight_ = surface->h;
  // A changed screen in an unchanged window: only the parts that changed go
  // to the desktop.
  if (fresh) {
    SDL_UpdateWindowSurface(window_);
  } else if (!shown.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), static_cast<int>(shown.size()));
  }
}

namespace {

bool Is32BitRgb(const SDL_PixelFormat& format) {
  const auto byteMask = [](uint32_t mask, int shift) { return mask == (0xFFu << shift); };
  return format.BytesPerPixel == 4 && byteMask(format.Rmask, format.Rshift) &&
         byteMask(format.Gmask, format.Gshift) && byteMask(format.Bmask, format.Bshift);
}

}  // namespace

FrameRect Display::ScaleBands(const FramePlan& plan, FrameRect changed, PixelLayout layout,
                              uint32_t* out, int pitch) {
  const FrameRect part = scaler_.Reach(last_.rgb, last_.width, last_.height, plan, changed);
  const int bottom = part.y + part.height;
  // A browser step's few thousand pixels are not worth a second thread.
  constexpr int64_t kSplitPixels = 200'000;
  if (static_cast<int64_t>(part.width) * part.height < kSplitPixels || !StartWorker()) {
    scaler_.ScaleBand(last_.rgb, part, part.y, bottom, layout, out, pitch, lines_);
    return part;
  }
  const int split = part.y + part.height / 2;
  {
    const std::lock_guard lock(workerMutex_);
    band_ = {part, split, bottom, layout, out, pitch};
    bandWaiting_ = true;
  }
  workerWake_.notify_one();
  scaler_.ScaleBand(last_.rgb, part, part.y, split, layout, out, pitch, lines_);
  std::unique_lock lock(workerMutex_);
  workerDone_.wait(lock, [this] { return !bandWaiting_; });
  return part;
}

FrameRect Display::ScaleInto(SDL_Surface* surface, const FramePlan& plan, FrameRect changed) {
  if (plan.frame.width <= 0) return {};
  const SDL_PixelFormat& format = *surface->format;
  if (Is32BitRgb(format)) {
    // Straight into the window's pixels, in the window's own byte order.
    const PixelLayout layout{format.Rshift, format.Gshift, format.Bshift, format.Amask};
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return {};
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    const int pitch = surface->pitch / 4;
    const FrameRect part =
        ScaleBands(plan, changed, layout, pixels + plan.frame.y * pitch + plan.frame.x, pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return part;
  }
  // Any other depth: scaled at 32 bits, then converted by SDL's blit.
  if (staging_ == nullptr || staging_->w != plan.frame.width || staging_->h != plan.frame.height) {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
    staging_ = SDL_CreateRGBSurfaceWithFormat(0, plan.frame.width, plan.frame.height, 32,
                                              SDL_PIXELFORMAT_RGB888);
    if (staging_ == nullptr) return {};
    changed = {0, 0, last_.width, last_.height};
  }
  const FrameRect part = ScaleBands(plan, changed, kXrgbPixels,
                                    static_cast<uint32_t*>(staging_->pixels), staging_->pitch / 4);
  SDL_Rect from{part.x, part.y, part.width, part.height};
  SDL_Rect to{plan.frame.x + part.x, plan.frame.y + part.y, part.width, part.height};
  SDL_BlitSurface(staging_, &from, surface, &to);
  return part;
}

void Display::RenderAccelerated() {
  int outputWidth = 0;
  int outputHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (last_.width > 0) {
    // The picture is enlarged by whole numbers to just above the frame, and
    // the card only shrinks it the last bit with linear filtering.
    const FramePlan plan = PlanFrame(last_.width, last_.height, outputWidth, outputHeight);
    const SDL_Rect frame{plan.frame.x, plan.frame.y, plan.frame.width, plan.frame.height};
    Upload(EnlargeImage(last_, plan.across, plan.down));
    if (texture_ != nullptr) SDL_RenderCopy(renderer_, texture_, nullptr, &frame);
  }
  SDL_RenderPresent(renderer_);
}

void Display::PresentBlack() {
  last_ = RgbImage{};
  Redraw();
}

void Display::Prepare() {
  if (!software_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface != nullptr) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
}

void Display::ToggleFullScreen() {
  if (window_ == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

}  // namespace tintdeck
