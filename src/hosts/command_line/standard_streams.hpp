// Standard input, output and error as a program started from a shell or a
// launcher finds them, which may have closed some of them.
#pragma once

#include <optional>
#include <string_view>

#include "services/text_sink.hpp"

namespace tintdeck {

// The exit status of a program whose output could not be written.
inline constexpr int kWriteErrorStatus = 1;

// Gives each of descriptors 0, 1 and 2 that is closed to /dev/null, before the
// program opens anything: a descriptor opened later (a file, a pipe, SDL's
// connections) would otherwise take the lowest free number, and what the
// program says on standard error would be written into it. The program then
// runs as with them open; what it says goes nowhere.
void ReserveStandardDescriptors();

// Flushes out and tells whether all that was written to it reached it. When it
// did not, says "program: write error: REASON" on errors, as GNU programs do,
// and gives the status to leave with. The reason is errno's, so the caller
// clears errno before it writes.
std::optional<int> WriteErrorOf(std::string_view program, TextSink out, TextSink errors);

// A reader gone from a pipe (head -1, a closed terminal) makes a write fail
// with "Broken pipe" as a full disk makes it fail, instead of killing the
// program by SIGPIPE before it has written its files or given back the window.
void TakeBrokenPipesAsWriteErrors();

// The status a run leaves with once it is over. When something it said on
// standard error (errors, or the C library's stderr) did not reach it, the run
// is no success: one line on out says so ("program: write error on standard
// error: Broken pipe") and a status of 0 becomes kWriteErrorStatus; an
// error's number stays.
int StatusAfterMessages(std::string_view program, int status, TextSink out, TextSink errors);

}  // namespace tintdeck
