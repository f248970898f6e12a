// The colour file, read line by line with CR (and CR LF) line ends, in 512-byte blocks.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tintdeck {

class Host;

class LineReader {
 public:
  explicit LineReader(Host& host);
  ~LineReader();
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  void OpenLineFile(std::string_view name);  // fails with 52, 53, 64, 68, 70, 75, 76
  std::string ReadLine();                    // fails with 62, 70, 75, 5; 52 when not open
  int16_t AtEndOfFile();                     // -1 true, 0 false; 52 when not open
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

 private:
  bool FillBuffer();     // false at the end of the file
  bool ByteAvailable();  // looks at the next byte without taking it
  void WaitUntilReadable();
  void Append(std::string& line, const uint8_t* from, const uint8_t* to);
  Host& host_;
  int fd_ = -1;
  std::array<uint8_t, 512> buffer_{};
  int fill_ = 0;
  int position_ = 0;
  bool atEnd_ = false;
  // A pipe, terminal or device may have nothing yet: wait in slices, so an
  // end request is still seen.
  bool waitForData_ = false;
  uint32_t fills_ = 0;
};

}  // namespace tintdeck
