// The colour file, read line by line. A carriage return ends a line (a line
// feed right after it goes with it); a line feed alone does not, unless the
// reader was asked to read Linux text. The file is read in 512-byte blocks (larger when asked),
// so a library of any size, a pipe or a terminal works.
#include "services/text_file/line_reader.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "machine/host.hpp"
#include "services/text_file/dos_path.hpp"
#include "services/text_file/failures.hpp"

namespace tintdeck {
namespace {

constexpr uint8_t kNul = 0;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEndOfFileMark = 26;
// One byte short of the longest text, so that a line can still take a blank.
constexpr std::size_t kMaxLineLength = 32766;
// A slice of waiting for a pipe, short enough for an end request to feel prompt.
constexpr int kPollSliceMs = 50;
// How many blocks of a plain file are read between looks at an end request.
constexpr uint32_t kFillsPerEndCheck = 128;

// Bytes that are not simply kept: NUL is dropped, CR may end the line, the
// mark ends the file. A line feed is kept like any other byte, unless line
// feeds end lines too.
constexpr bool IsSpecial(uint8_t c, bool lineFeedEnds) {
  return c == kNul || c == kCarriageReturn || c == kEndOfFileMark ||
         (lineFeedEnds && c == kLineFeed);
}

// Whether any of the eight bytes lies at or below the mark: a byte below
// 0x80 borrows into its top bit when the mark's successor is taken from it.
bool AnyAtOrBelowMark(uint64_t bytes) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kTops = 0x8080808080808080u;
  return ((bytes - kOnes * (kEndOfFileMark + 1)) & ~bytes & kTops) != 0;
}

const uint8_t* FindSpecial(const uint8_t* from, const uint8_t* to, bool lineFeedEnds) {
  // Text bytes lie above the mark, so most runs of eight take one test.
  for (;;) {
    while (to - from >= 8) {
      uint64_t bytes = 0;
      std::memcpy(&bytes, from, sizeof bytes);
      if (AnyAtOrBelowMark(bytes)) break;
      from += 8;
    }
    const uint8_t* const stop = to - from >= 8 ? from + 8 : to;
    while (from != stop && (*from > kEndOfFileMark || !IsSpecial(*from, lineFeedEnds))) ++from;
    if (from != stop || from == to) return from;
  }
}

std::optional<std::string> WorkingDirectory() {
  char* directory = getcwd(nullptr, 0);
  if (directory == nullptr) return std::nullopt;
  std::string path(directory);
  std::free(directory);
  return path;
}

}  // namespace

LineReader::LineReader(Host& host, LineEnds ends, std::size_t blockBytes)
    : host_(host), ends_(ends), buffer_(blockBytes) {}

LineReader::~LineReader() {
  Close();
}

void LineReader::OpenLineFile(std::string_view name) {
  nameAsked_ = std::string(name);
  if (name.empty()) Fail(kBadFileNameOrNumber);
  const int fd = OpenDosPath(ResolveDosPath(name, WorkingDirectory()));
  Close();
  fd_ = fd;
  struct stat info;
  waitForData_ = fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode);
}

void LineReader::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  fill_ = 0;
  position_ = 0;
  atEnd_ = false;
  waitForData_ = false;
  firstBlockSeen_ = false;
}

void LineReader::LookAtFirstBlock() {
  firstBlockSeen_ = true;
  if (ends_ != LineEnds::CarriageReturn || !onLineFeedText_) return;
  // The first DOS block, whatever the size of the blocks read.
  const uint8_t* begin = buffer_.data();
  const uint8_t* end = begin + std::min<int>(fill_, static_cast<int>(kDosBlock));
  if (std::find(begin, end, kLineFeed) != end && std::find(begin, end, kCarriageReturn) == end) {
    onLineFeedText_();
  }
}

void LineReader::WaitUntilReadable() {
  pollfd watch{fd_, POLLIN, 0};
  const auto began = std::chrono::steady_clock::now();
  for (;;) {
    host_.NoteWaitingForData(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - began));
    const int ready = poll(&watch, 1, kPollSliceMs);
    // An error of poll itself is left for the read to report.
    if (ready > 0 || (ready < 0 && errno != EINTR)) return;
  }
}

bool LineReader::FillBuffer() {
  position_ = 0;
  fill_ = 0;
  for (;;) {
    if (waitForData_) {
      WaitUntilReadable();
    } else if (++fills_ % kFillsPerEndCheck == 0) {
      host_.CheckEndRequest();
    }
    const ssize_t got = read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      fill_ = static_cast<int>(got);
      if (!firstBlockSeen_) LookAtFirstBlock();
      return true;
    }
    if (got == 0) return false;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      waitForData_ = true;
      continue;
    }
    Fail(errno == EBUSY || errno == ETXTBSY ? kPermissionDenied : kPathFileAccessError);
  }
}

bool LineReader::ByteAvailable() {
  if (atEnd_) return false;
  if (position_ == fill_ && !FillBuffer()) {
    atEnd_ = true;
    return false;
  }
  if (buffer_[position_] == kEndOfFileMark) {
    atEnd_ = true;
    return false;
  }
  return true;
}

void LineReader::Append(std::string& line, std::size_t start, const uint8_t* from,
                        const uint8_t* to) {
  const std::size_t count = static_cast<std::size_t>(to - from);
  if (line.size() - start + count > kMaxLineLength) Fail(kIllegalFunctionCall);
  line.append(reinterpret_cast<const char*>(from), count);
}

std::size_t LineReader::SizeHint() const {
  struct stat facts {};
  if (fd_ < 0 || fstat(fd_, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size < 0) return 0;
  return static_cast<std::size_t>(facts.st_size);
}

std::string LineReader::ReadLine() {
  std::string line;
  AppendLine(line);
  return line;
}

void LineReader::AppendLine(std::string& text) {
  if (fd_ < 0) Fail(kBadFileNameOrNumber);
  if (!ByteAvailable()) Fail(kInputPastEndOfFile);
  const std::size_t start = text.size();
  std::size_t droppedNuls = 0;
  for (;;) {
    if (position_ == fill_ && !FillBuffer()) {
      atEnd_ = true;
      return;
    }
    const uint8_t* begin = buffer_.data() + position_;
    const uint8_t* end = buffer_.data() + fill_;
    const uint8_t* special = FindSpecial(begin, end, ends_ == LineEnds::AlsoLineFeed);
    Append(text, start, begin, special);
    position_ = static_cast<int>(special - buffer_.data());
    if (special == end) continue;
    if (*special == kEndOfFileMark) {
      // The mark stays unread; nothing from it on is ever delivered.
      atEnd_ = true;
      return;
    }
    ++position_;
    if (*special == kNul) {
      // Dropped NULs are no part of the line, but an endless run of them (a
      // device such as /dev/zero) must still end: a line may drop as many as
      // it may hold, and one more is an overlong line.
      if (++droppedNuls > kMaxLineLength) Fail(kIllegalFunctionCall);
      continue;
    }
    // Only met when line feeds end lines; it is taken and not kept.
    if (*special == kLineFeed) return;
    // A carriage return right after a kept line feed belongs to the line.
    if (text.size() > start && static_cast<uint8_t>(text.back()) == kLineFeed) {
      const uint8_t cr = kCarriageReturn;
      Append(text, start, &cr, &cr + 1);
      continue;
    }
    // The line ends here; a line feed right after the return is its second half.
    if (position_ == fill_ && !FillBuffer()) {
      atEnd_ = true;
      return;
    }
    if (buffer_[position_] == kLineFeed) ++position_;
    return;
  }
}

void LineReader::AppendAllLines(std::string& text, std::size_t most) {
  for (;;) {
    AppendLine(text);
    text += '\n';
    if (text.size() > most) Fail(kOutOfMemory);
    if (!ByteAvailable()) return;
  }
}

int16_t LineReader::AtEndOfFile() {
  if (fd_ < 0) Fail(kBadFileNameOrNumber);
  return ByteAvailable() ? 0 : -1;
}

}  // namespace tintdeck
