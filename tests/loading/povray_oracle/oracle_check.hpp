// One file through the viewer (the recorder, under --modern) and through
// POV-Ray: every colour POV-Ray holds at the end against the last colour the
// viewer showed of that name, and every name shown against POV-Ray's.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "loading/povray_oracle/declared_names.hpp"
#include "loading/povray_oracle/povray_oracle.hpp"
#include "loading/povray_oracle/trace_colours.hpp"

namespace tintdeck::testing {

struct Faults {
  int count = 0;
  std::ostringstream text;
};

struct OracleCheck {
  bool viewerExited = false;
  std::string viewerErrors;
  OracleAnswer povray;
  std::size_t shown = 0;
  Faults faults;
  std::string Counts() const;
};

// file is read in folder, which the check writes to; libraryPath holds
// what the file includes from beyond its own folder.
OracleCheck CheckAgainstPovray(const std::filesystem::path& file,
                               const std::filesystem::path& folder,
                               const std::vector<std::filesystem::path>& libraryPath);

}  // namespace tintdeck::testing
