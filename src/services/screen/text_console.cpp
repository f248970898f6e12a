#include "services/screen/text_console.hpp"

#include <algorithm>
#include <array>
#include <mutex>

#include "machine/machine.hpp"
#include "services/screen/formatted_text.hpp"
#include "services/screen/glyphs.hpp"
#include "services/sound_keys_clock/speaker.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck {
namespace {

constexpr int kCellPixels = 8;  // the graphics screen's character cells are 8 x 8
constexpr uint8_t kBlank = 32;
// The mode set leaves grey on black; the remembered colours reach the cells
// only when something is written or cleared.
constexpr uint8_t kModeSetAttribute = 0x07;

// The bell: the BIOS beep's pitch, 1193180 / 1331 = 896 Hz, for 9 clock
// ticks, which the tone clock plays as 297 tone periods (about half a second).
constexpr int16_t kBellFrequency = 896;
constexpr float kBellTicks = 9.0F;

// One console operation. It holds the machine lock while it changes the video
// state, lets go of it only for the bell, and tells the host about a visible
// change once the lock is free, on the way out of a failure too.
class ConsoleEdit {
 public:
  ConsoleEdit(Machine& machine, Speaker& speaker)
      : machine_(machine), speaker_(speaker), lock_(machine.Lock()) {}
  ConsoleEdit(const ConsoleEdit&) = delete;
  ConsoleEdit& operator=(const ConsoleEdit&) = delete;
  ~ConsoleEdit() { Release(); }

  Machine& M() { return machine_; }
  VideoState& Video() { return machine_.video; }
  ConsoleState& Console() { return machine_.video.console; }
  bool OnGraphics() const { return machine_.video.mode == ScreenMode::Graphics; }
  void MarkChanged() { changed_ = true; }

  // Code 7: waits until the tone clock has played what is queued, then beeps
  // and waits for the beep too, as the BIOS beep holds its caller.
  void SoundBell() {
    Release();
    auto toneClockIdle = [this] { return !machine_.sound.clockRunning; };
    machine_.host->WaitUntil(toneClockIdle);
    speaker_.PlayTone(kBellFrequency, kBellTicks);
    machine_.host->WaitUntil(toneClockIdle);
    lock_.lock();
  }

 private:
  void Release() {
    if (!lock_.owns_lock()) return;
    const bool changed = changed_;
    if (changed) ++machine_.video.generation;
    changed_ = false;
    lock_.unlock();
    if (changed) machine_.host->ScreenChanged();
  }

  Machine& machine_;
  Speaker& speaker_;
  std::unique_lock<std::mutex> lock_;
  bool changed_ = false;
};

bool InsideWindow(const ConsoleState& c) {
  return c.row >= c.windowTop && c.row <= c.windowBottom;
}

// The colour the trace reports: the palette index, or the attribute.
int TextColor(ConsoleEdit& edit) {
  return edit.OnGraphics() ? edit.Console().foreground : edit.Console().attribute;
}

void BlankTextRows(VideoState& video, int firstRow, int lastRow, uint8_t attribute) {
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 1; column <= VideoState::kMaxTextColumns; ++column) {
      video.Cell(row, column) = TextCell{kBlank, attribute};
    }
  }
}

// Rows of the window (or of the whole screen) to the fill colour: 0 on the
// graphics screen whatever the text colour, the fill attribute on the text screen.
void ClearRows(ConsoleEdit& edit, int firstRow, int lastRow) {
  VideoState& video = edit.Video();
  if (edit.OnGraphics()) {
    std::fill(&video.Pixel(0, kCellPixels * (firstRow - 1)),
              &video.Pixel(0, kCellPixels * (lastRow - 1)) + kCellPixels * VideoState::kWidth,
              uint8_t{0});
  } else {
    BlankTextRows(video, firstRow, lastRow, video.console.fillAttribute);
  }
  edit.MarkChanged();
}

// Each byte of a glyph's row as eight bytes, 0xFF where a pixel is set:
// a row is drawn at once, its colour where the glyph has ink, 0 elsewhere.
constexpr std::array<uint64_t, 256> MakeRowMasks() {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits) {
    for (int x = 0; x < 8; ++x) {
      if ((bits & (0x80 >> x)) != 0) masks[bits] |= uint64_t{0xFF} << (8 * x);
    }
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kRowMasks = MakeRowMasks();

void DrawCell(ConsoleEdit& edit, uint8_t code) {
  VideoState& video = edit.Video();
  const ConsoleState& c = video.console;
  if (c.row < 1 || c.row > VideoState::kTextRows || c.column < 1) return;
  if (edit.OnGraphics()) {
    if (c.column > VideoState::kWidth / kCellPixels) return;
    const Glyph8x8& glyph = GraphicsGlyph(code);
    const auto color = static_cast<uint8_t>(c.foreground);
    const uint64_t colors = uint64_t{color} * 0x0101010101010101u;
    static_assert(kCellPixels == 8, "a glyph's row is a byte");
    for (int y = 0; y < kCellPixels; ++y) {
      uint8_t* pixel = &video.Pixel(kCellPixels * (c.column - 1), kCellPixels * (c.row - 1) + y);
      // Written byte by byte from the low end, as the pixels run left to right.
      uint64_t row = kRowMasks[glyph[y]] & colors;
      for (int x = 0; x < kCellPixels; ++x, row >>= 8) pixel[x] = static_cast<uint8_t>(row);
    }
  } else {
    if (c.column > VideoState::kMaxTextColumns) return;
    video.Cell(c.row, c.column) = TextCell{code, c.attribute};
  }
  edit.MarkChanged();
}

void ScrollWindow(ConsoleEdit& edit) {
  VideoState& video = edit.Video();
  const ConsoleState& c = video.console;
  if (c.windowBottom > c.windowTop) {
    if (edit.OnGraphics()) {
      const int rowBytes = kCellPixels * VideoState::kWidth;
      uint8_t* top = &video.Pixel(0, kCellPixels * (c.windowTop - 1));
      std::copy(top + rowBytes, top + rowBytes * (c.windowBottom - c.windowTop + 1), top);
    } else {
      TextCell* top = &video.Cell(c.windowTop, 1);
      std::copy(top + VideoState::kMaxTextColumns,
                top + VideoState::kMaxTextColumns * (c.windowBottom - c.windowTop + 1), top);
    }
  }
  ClearRows(edit, c.windowBottom, c.windowBottom);
}

void NewLine(ConsoleEdit& edit) {
  ConsoleState& c = edit.Console();
  c.column = 1;
  if (c.row > c.windowBottom) c.row = c.windowBottom;  // row 25 is outside the window
  if (c.row == c.windowBottom) {
    ScrollWindow(edit);
  } else {
    ++c.row;
  }
}

void DrawChar(ConsoleEdit& edit, uint8_t code) {
  ConsoleState& c = edit.Console();
  if (c.column > c.columns) NewLine(edit);  // the break after the last column waits until now
  DrawCell(edit, code);
  ++c.column;
}

void WriteChar(ConsoleEdit& edit, uint8_t code) {
  ConsoleState& c = edit.Console();
  switch (code) {
    case 7:
      edit.SoundBell();
      break;
    case 9:  // to the next tab stop, every 8 columns from column 1
      do DrawChar(edit, kBlank);
      while ((c.column - 1) % 8 != 0);
      break;
    case 10:
    case 13:
      NewLine(edit);
      break;
    case 11:
      c.row = c.windowTop;
      c.column = 1;
      break;
    case 12:
      ClearRows(edit, c.windowTop, c.windowBottom);
      c.row = c.windowTop;
      c.column = 1;
      break;
    case 28:
      if (c.column < c.columns) {
        ++c.column;
      } else if (InsideWindow(c) && c.row < c.windowBottom) {
        ++c.row;
        c.column = 1;
      }
      break;
    case 29:
      if (c.column > 1) {
        --c.column;
      } else if (InsideWindow(c) && c.row > c.windowTop) {
        --c.row;
        c.column = c.columns;
      }
      break;
    case 30:
      if (InsideWindow(c) && c.row > c.windowTop) --c.row;
      break;
    case 31:
      if (InsideWindow(c) && c.row < c.windowBottom) ++c.row;
      break;
    default:
      DrawChar(edit, code);
  }
}

void WriteBytes(ConsoleEdit& edit, std::string_view bytes) {
  for (const char byte : bytes) WriteChar(edit, static_cast<uint8_t>(byte));
}

// The text screen as a fresh mode set leaves it: blank, cursor home, full window.
void SetTextMode(ConsoleEdit& edit, int16_t columns) {
  VideoState& video = edit.Video();
  ConsoleState& c = video.console;
  video.mode = ScreenMode::Text;
  c.columns = columns;
  c.rows = VideoState::kTextRows;
  c.row = 1;
  c.column = 1;
  c.windowTop = 1;
  c.windowBottom = VideoState::kTextRows - 1;
  BlankTextRows(video, 1, VideoState::kTextRows, kModeSetAttribute);
  edit.MarkChanged();
  edit.M().trace->ScreenSelected(ScreenMode::Text, columns);
}

}  // namespace

void TextConsole::MoveCursor(std::optional<int16_t> row, std::optional<int16_t> column) {
  ConsoleEdit edit(machine_, speaker_);
  ConsoleState& c = edit.Console();
  if (row && (*row < 1 || *row > c.rows)) Fail(kIllegalFunctionCall);
  if (column && (*column < 1 || *column > c.columns)) Fail(kIllegalFunctionCall);
  if (row) c.row = *row;
  if (column) c.column = *column;
}

void TextConsole::PrintText(std::string_view text, bool newLine) {
  ConsoleEdit edit(machine_, speaker_);
  ConsoleState& c = edit.Console();
  machine_.trace->Printed(c.row, c.column, tintdeck::TextColor(edit), text);
  const int room = std::max(c.columns - (c.column - 1), 0);
  if (text.size() > static_cast<size_t>(room) && c.column != 1) tintdeck::NewLine(edit);
  tintdeck::WriteBytes(edit, text);
  if (newLine) tintdeck::NewLine(edit);
}

void TextConsole::PrintFormatted(std::string_view format, std::span<const FormatItem> items,
                                 bool newLine) {
  const FormattedText formatted = FormatItems(format, items);
  ConsoleEdit edit(machine_, speaker_);
  const ConsoleState& c = edit.Console();
  machine_.trace->Printed(c.row, c.column, tintdeck::TextColor(edit), formatted.bytes);
  tintdeck::WriteBytes(edit, formatted.bytes);
  if (formatted.failure != 0) Fail(formatted.failure);
  if (newLine) tintdeck::NewLine(edit);
}

void TextConsole::SetTextColor(std::optional<int16_t> foreground,
                               std::optional<int16_t> background) {
  ConsoleEdit edit(machine_, speaker_);
  ConsoleState& c = edit.Console();
  if (edit.OnGraphics()) {
    if (background || (foreground && (*foreground < 0 || *foreground > 255))) {
      Fail(kIllegalFunctionCall);
    }
    if (!foreground) return;
    c.foreground = *foreground;
    edit.Video().currentColor = static_cast<uint8_t>(*foreground);
    return;
  }
  if (!foreground && !background) Fail(kIllegalFunctionCall);
  if (foreground && (*foreground < 0 || *foreground > 31)) Fail(kIllegalFunctionCall);
  if (background && (*background < 0 || *background > 15)) Fail(kIllegalFunctionCall);
  if (foreground) c.foreground = *foreground;
  if (background) c.background = *background;
  // Foregrounds 16-31 are the blinking forms of 0-15; only 8 backgrounds exist.
  c.attribute = static_cast<uint8_t>((c.foreground >= 16 ? 0x80 : 0) | ((c.background & 7) << 4) |
                                     (c.foreground & 15));
  c.fillAttribute = c.attribute;
}

void TextConsole::ClearScreen() {
  ConsoleEdit edit(machine_, speaker_);
  tintdeck::ClearRows(edit, 1, VideoState::kTextRows);
  edit.Console().row = 1;
  edit.Console().column = 1;
}

void TextConsole::SelectTextScreen(bool colourSwitch) {
  // Without a display no screen can be selected; waiting for a key on a
  // screen nobody sees would never end.
  if (!machine_.host->DisplayAvailable()) Fail(kIllegalFunctionCall);
  ConsoleEdit edit(machine_, speaker_);
  ConsoleState& c = edit.Console();
  if (edit.Video().mode == ScreenMode::Text && c.colourSwitch == colourSwitch) return;
  // The graphics screen leaves 40 columns behind, which the text screen keeps.
  tintdeck::SetTextMode(edit, c.columns == 40 ? 40 : 80);
  c.colourSwitch = colourSwitch;
  c.foreground = 7;
  c.background = 0;
  c.attribute = 0x07;
  c.fillAttribute = 0x07;
}

void TextConsole::SetTextWidth(int16_t columns) {
  ConsoleEdit edit(machine_, speaker_);
  if (columns != 40 && columns != 80) Fail(kIllegalFunctionCall);
  if (columns == edit.Console().columns) return;
  // The graphics screen has room for 40 columns of 8 pixels and no more.
  if (edit.OnGraphics()) Fail(kIllegalFunctionCall);
  tintdeck::SetTextMode(edit, columns);
}

std::string TextConsole::MakeSpaces(int16_t count) {
  if (count < 0) Fail(kIllegalFunctionCall);
  return std::string(static_cast<size_t>(count), ' ');
}

void TextConsole::WriteChar(uint8_t code) {
  ConsoleEdit edit(machine_, speaker_);
  tintdeck::WriteChar(edit, code);
}

void TextConsole::NewLine() {
  ConsoleEdit edit(machine_, speaker_);
  tintdeck::NewLine(edit);
}

void TextConsole::ScrollWindow() {
  ConsoleEdit edit(machine_, speaker_);
  tintdeck::ScrollWindow(edit);
}

}  // namespace tintdeck
