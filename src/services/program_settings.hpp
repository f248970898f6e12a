// How one run of the program was asked to behave beyond its command tail, and
// where it speaks to the person who started it. The command line fills it;
// each setting is read where it acts.
#pragma once

#include <string>
#include <vector>

#include "services/text_sink.hpp"

namespace tintdeck {

struct ProgramSettings {
  // --unix-text: a line feed that does not follow a carriage return also ends
  // a line of the colour file.
  bool unixText = false;
  // The name that begins every message on standard error.
  std::string name = "tintdeck";
  // Standard error for the programs; nowhere when nothing is to be said.
  TextSink messages{};
  // Declarations are read as today's POV-Ray syntax instead of the
  // specified substring search.
  bool modernSyntax = false;
  // -L / --library-path: folders where today's syntax looks for an included
  // file after POV-Ray's own library path.
  std::vector<std::string> libraryPath{};
  // --as-rendered: the grid's levels and every 8-bit value are the colour as
  // POV-Ray 3.7 renders it; which colours load and what they say is unchanged.
  bool asRendered = false;
  // --assumed-gamma: the scene gamma of a file that sets none; 0 when not given.
  float assumedGamma = 0;
  // $HOME, where the user's POV-Ray settings are; empty when unset.
  std::string home{};
  // Today's syntax is read whole before its colours are placed, in the order
  // read, a failure of the reading coming after the colours before it: so
  // the reader never runs with the program's waits (a full page's browsing)
  // below it. The page is built that way, since code that never has a wait
  // below it is smaller there; the screens and sounds are the same.
  bool placeAfterReading = false;
};

}  // namespace tintdeck
