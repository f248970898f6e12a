// Keys from the type-ahead buffer, without waiting, in the PC's extended-key scheme.
#pragma once

#include <string>

namespace tintdeck {

struct Machine;
struct Services;

// Whether standard input (a regular file, a pipe or a socket) replaces the keyboard.
bool StandardInputReplacesKeyboard(int fd);

class KeyReader {
 public:
  explicit KeyReader(Services& services) : services_(services) {}
  // Empty, one character, or code 0 and the extended code. With redirected
  // standard input, its next byte; its end ends the program.
  std::string PollKey();
  // PollKey until it gives a key, waiting on the host instead of spinning.
  std::string WaitForKey();

 private:
  Services& services_;
};

}  // namespace tintdeck
