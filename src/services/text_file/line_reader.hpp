// The colour file, read line by line with CR (and CR LF) line ends, in 512-byte blocks.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintdeck {

class Host;

enum class LineEnds {
  CarriageReturn,  // CR or CR LF ends a line; a line feed alone is kept in it
  AlsoLineFeed,    // besides, a line feed that does not follow a CR ends a line
};

class LineReader {
 public:
  // The DOS block; a reader of today's syntax, which reads the whole file,
  // may ask for larger blocks (fewer calls, the same lines).
  static constexpr std::size_t kDosBlock = 512;
  static constexpr std::size_t kLargeBlock = 64 * 1024;

  explicit LineReader(Host& host, LineEnds ends = LineEnds::CarriageReturn,
                      std::size_t blockBytes = kDosBlock);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  void OpenLineFile(std::string_view name);  // fails with 52, 53, 64, 68, 70, 75, 76
  std::string ReadLine();                    // fails with 62, 70, 75, 5; 52 when not open
  void AppendLine(std::string& text);        // ReadLine's line onto the end of text
  // Every line left, each followed by a line feed, onto the end of text, as
  // AppendLine gives them one after the other; 7 once text passes `most`.
  void AppendAllLines(std::string& text, std::size_t most);
  int16_t AtEndOfFile();  // -1 true, 0 false; 52 when not open
  // The bytes a regular file holds, to make room for its text at once; 0
  // for anything else (a pipe, a device), or when not open.
  std::size_t SizeHint() const;
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  // The name last given to OpenLineFile, whether or not it opened.
  const std::optional<std::string>& NameAsked() const { return nameAsked_; }
  // Called once a file is open, when its first block holds a line feed and no
  // carriage return while only CR ends a line: the file reads as one line.
  void OnLineFeedText(std::function<void()> listener) { onLineFeedText_ = std::move(listener); }

 private:
  bool FillBuffer();     // false at the end of the file
  bool ByteAvailable();  // looks at the next byte without taking it
  void WaitUntilReadable();
  // `start` is where the line being read begins in `line`.
  void Append(std::string& line, std::size_t start, const uint8_t* from, const uint8_t* to);
  void LookAtFirstBlock();
  Host& host_;
  LineEnds ends_;
  std::optional<std::string> nameAsked_;
  std::function<void()> onLineFeedText_;
  bool firstBlockSeen_ = false;
  int fd_ = -1;
  std::vector<uint8_t> buffer_;
  int fill_ = 0;
  int position_ = 0;
  bool atEnd_ = false;
  // A pipe, terminal or device may have nothing yet: wait in slices, so an
  // end request is still seen.
  bool waitForData_ = false;
  uint32_t fills_ = 0;
};

}  // namespace tintdeck
