// File names as the program's users type them (drive letter, \ or /, any
// letter case) resolved onto this system's file system. Drive C: is the
// file system's root and its current directory the process's; no other drive
// exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tintdeck {

struct DosPath {
  struct Component {
    std::string name;
    bool exact = false;  // taken from the working directory as it is, not looked up case-blind
  };
  std::vector<Component> components;  // below the root, in order
  std::string dosForm;                // C:\WORK\COLORS.INC, in capitals
  bool namesDirectory = false;        // nothing names a file after the last separator
  bool driveMissing = false;          // an absolute name on a drive that does not exist
};

// Resolves a name; fails with 68 for a relative name on a missing drive and
// with 64 for a name the file system would refuse. workingDirectory is an
// absolute path of this system, or nothing when it cannot be had.
DosPath ResolveDosPath(std::string_view name, const std::optional<std::string>& workingDirectory);

// Opens the resolved file for reading, each component matched without regard
// to letter case (an exact match wins, else the first in byte order). Returns
// the descriptor, non-blocking, so that opening a pipe with no writer does not
// hang. Fails with 53, 70, 75 or 76.
int OpenDosPath(const DosPath& path);

}  // namespace tintdeck
