// What the page's script calls: one run of the program at a time, the keys,
// the frames and the audio output. Each call returns at once; only a run
// waits (under Asyncify), and the page goes on meanwhile.
#pragma once

#include <functional>

namespace tintdeck {

struct Machine;
class WebHost;

// Runs the program on a new host; returns its exit status when it has ended.
int RunInPage(const std::function<int(Machine&)>& program);
// The last run's host, kept after its end; null before the first run.
const WebHost* LastRun();
// No run took place (the command line was refused): the page has no last run to tell of.
void ForgetLastRun();

}  // namespace tintdeck
