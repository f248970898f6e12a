// --palette FILE, which both programs take: every colour the run loaded,
// written to FILE in the format its extension names when the run ends.
#pragma once

#include <string>
#include <vector>

#include "hosts/command_line/command_line.hpp"

namespace tintdeck {

// Adds the option; each FILE given is appended to `files`, one that names no
// format refused with a CommandLineError.
void AddPaletteOption(CommandLine& line, std::vector<std::string>& files);

}  // namespace tintdeck
