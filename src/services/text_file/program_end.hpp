// Ending the program: its one end routine, and the report of a failure that
// cannot be delivered.
#pragma once

#include <functional>
#include <string_view>

namespace tintdeck {

struct Services;

enum class EndReason { Closing, ErrorExit, InputExhausted, Undeliverable, Interrupted };

std::string_view EndReasonName(EndReason reason);  // "closing", "error-exit", ...

// Thrown by EndProgram and caught only by RunToEnd: unwinding is the return to
// the system.
struct ProgramEnd {
  int status;
  EndReason reason;
};

// Closes the colour file, cuts off any tone, gives the screen back in its
// start-up mode and leaves. The exit status is 0, or the failure number when
// the program ends after a failure (scripts must see that it failed).
[[noreturn]] void EndProgram(Services& services, EndReason reason);

// Runs the main sequence with failure delivery: a failure goes to the
// installed handler, or, when it cannot be delivered, to the report on
// standard error. A host's end request ends the program as interrupted.
// Returns the exit status.
int RunToEnd(Services& services, const std::function<void()>& mainSequence);

}  // namespace tintdeck
