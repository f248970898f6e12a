// The generator of random programs, in two halves: the values
// (random_values.cpp) and the statements (random_programs.cpp).
#pragma once

#include <random>
#include <string>
#include <vector>

#include "loading/povray_oracle/random_programs.hpp"

namespace tintdeck::testing::generated {

enum class Kind { Colour, Float };

enum class Gives { Nothing, Colour, Float };

struct Macro {
  std::string name;
  std::vector<Kind> parameters;
  Gives gives = Gives::Nothing;  // a value, or statements only
};

struct Array {
  std::string name;
  int size = 2;
  int inner = 0;  // the size of each element's array; 0 when its elements are colours
  bool twoDimensional = false;
};

// The names one place of the program sees, by kind.
struct Visible {
  std::vector<std::string> colours;
  std::vector<std::string> floats;
  std::vector<std::string> counters;  // loops' counters, as floats from 0 to 1
};

class ProgramGenerator {
 public:
  ProgramGenerator(uint32_t seed, std::string prefix, const ProgramFeatures& features)
      : random_(seed), prefix_(std::move(prefix)), features_(features) {}

  std::vector<ProgramFile> Program() {
    std::string text = "// a random program\n";
    Visible top;
    if (features_.userFunctions) {
      text +=
          "#declare " + prefix_ + "Fn = function(a, b) { select(a - b, a * a, b * 0.5 + 0.25) }\n";
    }
    // A few names first, so that every expression has some to use.
    for (int i = 0; i < 3; ++i) text += NewGlobal(Kind::Colour, top);
    text += NewGlobal(Kind::Float, top);
    const int statements = Between(6, 14);
    for (int i = 0; i < statements; ++i) text += TopStatement(top, 0);
    // Every colour the program holds at its end, snapshot.
    for (const std::string& colour : top.colours) text += Snapshot(colour);
    std::vector<ProgramFile> files = {{prefix_ + "main.inc", text}};
    if (!included_.empty()) files.push_back({prefix_ + "part.inc", included_});
    return files;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& from) {
    return from[static_cast<std::size_t>(Between(0, static_cast<int>(from.size()) - 1))];
  }
  std::string Name(const std::string& role) { return prefix_ + role + std::to_string(serial_++); }

  // The values (random_values.cpp).
  std::string Literal();
  std::string Float(const Visible& seen, int depth);
  std::string Colour(const Visible& seen, int depth);
  std::string Term(const Visible& seen, int depth);
  std::string ElementOf(const Visible& seen, int depth);
  std::string CallOf(Kind kind, const Visible& seen, int depth);
  std::string Arguments(const Macro& macro, const Visible& seen, int depth);

  // The statements (random_programs.cpp).
  std::string Snapshot(const std::string& value);
  std::string NewGlobal(Kind kind, Visible& seen);
  std::string Block(Visible seen, int depth, bool inMacro);
  std::string Condition(const Visible& seen);
  std::string TopStatement(Visible& seen, int depth);
  std::string Switch(const Visible& seen, int depth, bool inMacro);
  std::string Loop(Visible& seen, int depth, bool inMacro);
  std::string IfDefined(const Visible& seen, int depth, bool inMacro);
  std::string CallStatement(const Visible& seen);
  std::string NewArray(Visible& seen);
  std::string ElementStatement(const Visible& seen);
  std::string Include(const Visible& seen);
  std::string DefineMacro(Visible& seen);
  std::string MacroStatement(Visible& seen, int depth);

  std::mt19937 random_;
  std::string prefix_;
  ProgramFeatures features_;
  int serial_ = 0;
  std::vector<Macro> macros_;
  std::vector<Array> arrays_;
  std::vector<Array> sparse_;  // elements perhaps without values: for #ifdef only
  std::string included_;
};

}  // namespace tintdeck::testing::generated
