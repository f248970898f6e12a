// Random programs in POV-Ray's language, as people write them: macros that
// call macros, parameters given by name and by value, #local and #declare in
// macros and in an include, loops, arrays and arrays of arrays, conditions
// and every colour form. Each program's names begin with its own prefix, so
// that many programs are read as one scene, each an include of it.
//
// Every program is one POV-Ray 3.7 parses without an error, and every colour
// it declares has red, green and blue within 0 to 1 (the viewer's levels).
// Values are snapshot into names of their own where they are worked out
// (#declare P3_T12 = Local;), so that what a macro holds for itself is
// compared too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tintdeck::testing {

// What the programs may use beyond the forms every reading has: a feature
// goes in once the reader has it.
struct ProgramFeatures {
  bool stringFunctions = false;  // strcmp, substr, strupr, val in conditions and values
  bool userFunctions = false;    // a function(a, b) { } of the program's own, called in values
};

struct ProgramFile {
  std::string name;  // a file name alone, in the folder of the scene
  std::string text;
};

// The program's own file first, then what it includes.
std::vector<ProgramFile> RandomProgram(uint32_t seed, const std::string& prefix,
                                       const ProgramFeatures& features);

}  // namespace tintdeck::testing
