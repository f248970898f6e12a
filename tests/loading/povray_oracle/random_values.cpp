// The values of the random programs: floats and colours with every term
// within 0 to 1, in every form POV-Ray takes them.
#include <cstdio>

#include "loading/povray_oracle/random_generator.hpp"

namespace tintdeck::testing::generated {

// Between 0 and 1, with as many digits as people write.
std::string ProgramGenerator::Literal() {
  const int digits = Between(1, 6);
  double scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  const double value = Between(0, static_cast<int>(scale)) / scale;
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// A float between 0 and 1.
std::string ProgramGenerator::Float(const Visible& seen, int depth) {
  if (features_.userFunctions && depth > 0 && Chance(5)) {
    return prefix_ + "Fn(" + Float(seen, depth - 1) + ", " + Float(seen, depth - 1) + ")";
  }
  if (features_.stringFunctions && depth > 0 && Chance(4)) {
    // str's text of three decimals, cut to its first four characters and read back.
    return Chance(50) ? "(val(substr(str(" + Float(seen, depth - 1) + ", 0, 3), 1, 4)) / 2)"
                      : "(strlen(strupr(str(" + Float(seen, depth - 1) + ", 0, 2))) / 10)";
  }
  const int choice = depth <= 0 ? Between(0, 2) : Between(0, 20);
  switch (choice) {
    case 0:
    case 1:
      return Literal();
    case 2:
      if (!seen.counters.empty() && Chance(50)) return Pick(seen.counters);
      return seen.floats.empty() ? Literal() : Pick(seen.floats);
    case 3: {
      const char* parts[] = {".red", ".green", ".blue", ".filter", ".transmit", ".x", ".gray"};
      return "(" + Term(seen, depth - 1) + ")" + parts[Between(0, 6)];
    }
    case 4:
      return "(" + Float(seen, depth - 1) + " * " + Float(seen, depth - 1) + ")";
    case 5:
      return "((" + Float(seen, depth - 1) + " + " + Float(seen, depth - 1) + ") / 2)";
    case 6:
      return "(1 - " + Float(seen, depth - 1) + ")";
    case 7:
      return "abs(" + Float(seen, depth - 1) + " - " + Float(seen, depth - 1) + ")";
    case 8:
      return std::string(Chance(50) ? "min(" : "max(") + Float(seen, depth - 1) + ", " +
             Float(seen, depth - 1) + ", " + Float(seen, depth - 1) + ")";
    case 9:
      return "mod(" + Float(seen, depth - 1) + " * 7, 1)";
    case 10:
      return std::string(Chance(50) ? "sqrt(" : "sin(") + Float(seen, depth - 1) + ")";
    case 11:
      return "pow(" + Float(seen, depth - 1) + ", " + std::to_string(Between(1, 4)) + ")";
    case 12:
      return "(" + Float(seen, depth - 1) + (Chance(50) ? " < " : " >= ") + Float(seen, depth - 1) +
             ")";
    case 13:
      return "((" + Float(seen, depth - 1) + " < 0.5) ? " + Float(seen, depth - 1) + " : " +
             Float(seen, depth - 1) + ")";
    case 14:
      return "select(" + Float(seen, depth - 1) + " - 0.5, " + Float(seen, depth - 1) + ", " +
             Float(seen, depth - 1) + ")";
    case 15:
      return "(" + Float(seen, depth - 1) + " / (1 + " + Float(seen, depth - 1) + "))";
    case 16:
      return "(int(" + Float(seen, depth - 1) + " * 10) / 10)";
    case 17:
      return "(strlen(str(" + Float(seen, depth - 1) + ", 0, " + std::to_string(Between(0, 5)) +
             ")) / 10)";
    case 18:
      return "(vlength(<" + Float(seen, depth - 1) + ", " + Float(seen, depth - 1) + ", " +
             Float(seen, depth - 1) + ">) / 2)";
    case 19:
      return "(vdot(<" + Float(seen, depth - 1) + ", " + Float(seen, depth - 1) + ", 0.5>, <" +
             Float(seen, depth - 1) + ", 0.25, " + Float(seen, depth - 1) + ">) / 2)";
    default:
      return CallOf(Kind::Float, seen, depth);
  }
}

// A colour with every term between 0 and 1, as it may stand where a
// declaration, an array's element or a macro's argument wants a colour:
// the colour keywords' forms, or a term.
std::string ProgramGenerator::Colour(const Visible& seen, int depth) {
  const int choice = depth <= 0 ? Between(0, 3) : Between(0, 15);
  const auto f = [&] { return Float(seen, depth - 1); };
  switch (choice) {
    case 0:
      return "rgb <" + Literal() + ", " + Literal() + ", " + Literal() + ">";
    case 1:
      return "rgb " + Literal();
    case 2:
    case 3:
      return Term(seen, 0);
    case 4:
      return "rgb <" + f() + ", " + f() + ", " + f() + ">";
    case 5:
      return "rgb " + f();
    case 6:
      return "rgbf <" + f() + ", " + f() + ", " + f() + ", " + f() + ">";
    case 7:
      return "rgbt <" + f() + ", " + f() + ", " + f() + ", " + f() + ">";
    case 8:
      return "rgbft <" + f() + ", " + f() + ", " + f() + ", " + f() + ", " + f() + ">";
    case 9:
      return "color red " + f() + " green " + f() + " blue " + f();
    case 10:
      return "colour " + Term(seen, depth - 1) + " filter " + f();
    case 11:
      switch (Between(0, 3)) {
        case 0:
          return "srgb <" + f() + ", " + f() + ", " + f() + ">";
        case 1:
          return "srgbf <" + f() + ", " + f() + ", " + f() + ", " + f() + ">";
        case 2:
          return "srgbt <" + f() + ", " + f() + ", " + f() + ", " + f() + ">";
        default:
          return "srgbft <" + f() + ", " + f() + ", " + f() + ", " + f() + ", " + f() + ">";
      }
    case 12:
      return "color " + Term(seen, depth - 1) + " transmit " + f() +
             (Chance(50) ? " red " + f() : std::string());
    case 13:
      return "rgb " + Term(seen, depth - 1);
    default:
      return Term(seen, depth);
  }
}

// A colour within arithmetic: POV-Ray takes no colour keyword there.
std::string ProgramGenerator::Term(const Visible& seen, int depth) {
  const int choice = depth <= 0 ? Between(0, 2) : Between(0, 14);
  const auto f = [&] { return Float(seen, depth - 1); };
  switch (choice) {
    case 0:
    case 1:
      return seen.colours.empty() ? "<" + Literal() + ", 0, 0, 0, 0>" : Pick(seen.colours);
    case 2:
      return "<" + Literal() + ", " + Literal() + ", " + Literal() + ", " + Literal() + ", " +
             Literal() + ">";
    case 3:
      return "<" + f() + ", " + f() + ", " + f() + ", " + f() + ", " + f() + ">";
    case 4:
      return "(" + Term(seen, depth - 1) + " + " + Term(seen, depth - 1) + ") / 2";
    case 5:
      return "(" + Term(seen, depth - 1) + ") * " + f();
    case 6:
      return "(" + Term(seen, depth - 1) + ") * (" + Term(seen, depth - 1) + ")";
    case 7:
      return "(1 - (" + Term(seen, depth - 1) + "))";
    case 8:
      return "((" + Term(seen, depth - 1) + ") > " + f() + ")";
    case 9:
      return "(" + Term(seen, depth - 1) + ") / (1 + " + f() + ")";
    case 10:
    case 11:
      return ElementOf(seen, depth);
    default:
      return CallOf(Kind::Colour, seen, depth);
  }
}

std::string ProgramGenerator::ElementOf(const Visible& seen, int depth) {
  if (arrays_.empty()) return Term(seen, 0);
  const Array& array = Pick(arrays_);
  std::string element = array.name + "[" + std::to_string(Between(0, array.size - 1)) + "]";
  if (array.inner > 0) element += "[" + std::to_string(Between(0, array.inner - 1)) + "]";
  if (array.twoDimensional) element += "[" + std::to_string(Between(0, 1)) + "]";
  (void)depth;
  return element;
}

// A call of a macro defined so far that gives a value of that kind, or a
// value of that kind when there is none.
std::string ProgramGenerator::CallOf(Kind kind, const Visible& seen, int depth) {
  std::vector<const Macro*> fitting;
  const Gives wanted = kind == Kind::Colour ? Gives::Colour : Gives::Float;
  for (const Macro& macro : macros_) {
    if (macro.gives == wanted) fitting.push_back(&macro);
  }
  if (fitting.empty() || depth <= 0) return kind == Kind::Colour ? Term(seen, 0) : Literal();
  // In parentheses: a body's value that ends in a component (filter 0.5)
  // would otherwise take in what follows the call.
  return "(" + Arguments(*Pick(fitting), seen, depth - 1) + ")";
}

// Name(a, b): each parameter given a value, or a name of its kind alone
// (the caller's own, which the macro may change).
std::string ProgramGenerator::Arguments(const Macro& macro, const Visible& seen, int depth) {
  std::string call = macro.name + "(";
  for (std::size_t i = 0; i < macro.parameters.size(); ++i) {
    if (i > 0) call += ", ";
    const bool colour = macro.parameters[i] == Kind::Colour;
    const std::vector<std::string>& names = colour ? seen.colours : seen.floats;
    if (!names.empty() && Chance(40)) {
      call += Pick(names);
    } else if (colour && !arrays_.empty() && Chance(15)) {
      call += ElementOf(seen, depth);  // alone: the caller's element
    } else {
      call += colour ? Colour(seen, depth) : Float(seen, depth);
    }
  }
  return call + ")";
}

}  // namespace tintdeck::testing::generated
