// POV-Ray 3.7 itself (Debian's povray) as the oracle of what a file declares:
// a scene that includes the file, then asks of every name the file and its
// includes declare, through POV-Ray's own #debug, whether it is a colour and
// what it holds. POV-Ray has no typeof: a colour is what has five terms, seen
// as vstr(5, (Name = Name + 0)*0+1, ...) giving five ones (a float gives one, a vector two
// to four). A name that is no number at all (a texture, a string) stops
// POV-Ray with an error on its own line of the scene; it is dropped and the
// scene run again.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "loading/povray_oracle/declared_names.hpp"

namespace tintdeck::testing {

struct OracleColour {
  std::array<double, 5> value{};  // red, green, blue, filter, transmit
};

struct OracleAnswer {
  bool parsed = false;                          // POV-Ray read the file and every question about it
  std::string failure;                          // what POV-Ray said when it did not
  std::map<std::string, OracleColour> colours;  // by name, arrays' elements as Name[i]
  std::map<std::string, bool> defined;          // every name asked about: defined at the end
  int runs = 0;                                 // of povray
  int asked = 0;                                // names asked about
};

// file is what POV-Ray parses as its scene's first include, run in folder
// (which it may write to) with libraryPath as +L folders.
OracleAnswer AskPovray(const std::filesystem::path& file, const std::filesystem::path& folder,
                       const std::vector<std::filesystem::path>& libraryPath,
                       const std::vector<DeclaredName>& names);

}  // namespace tintdeck::testing
