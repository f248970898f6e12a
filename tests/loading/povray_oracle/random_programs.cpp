// The statements of the random programs: declarations, macros, loops,
// conditions, arrays and an include, each name known to hold its kind.
#include "loading/povray_oracle/random_programs.hpp"

#include "loading/povray_oracle/random_generator.hpp"

namespace tintdeck::testing {
namespace generated {

// The fresh name is entered in no Visible, so no later statement picks it to read or change, and
// the value stays as it was at this point.
std::string ProgramGenerator::Snapshot(const std::string& value) {
  return "#declare " + Name("T") + " = " + value + ";\n";
}

std::string ProgramGenerator::NewGlobal(Kind kind, Visible& seen) {
  const std::string name = Name(kind == Kind::Colour ? "C" : "F");
  // The value is worked out before the name is entered in seen, so a declaration cannot refer to
  // itself.
  const std::string value = kind == Kind::Colour ? Colour(seen, 2) : Float(seen, 2);
  (kind == Kind::Colour ? seen.colours : seen.floats).push_back(name);
  return "#declare " + name + " = " + value + ";\n";
}

// Takes seen by value: the statements of the block see each other's names, but the caller never
// learns of them. That matters because a branch may not run, and a name declared in it may then
// not exist.
std::string ProgramGenerator::Block(Visible seen, int depth, bool inMacro) {
  std::string text;
  const int statements = Between(1, 3);
  for (int i = 0; i < statements; ++i) {
    text += inMacro ? MacroStatement(seen, depth) : TopStatement(seen, depth);
  }
  return text;
}

std::string ProgramGenerator::Condition(const Visible& seen) {
  // The feature is tested before the dice are thrown, so with it off no random number is used up
  // here. The same seed therefore gives different programs under different features.
  if (features_.stringFunctions && Chance(20)) {
    // Compares text, not numbers: 0.25 becomes "0.25", which sorts before "0.5" and makes the
    // condition true, while 0.75 makes it false.
    return "(strcmp(str(" + Float(seen, 1) + ", 0, 2), \"0.5\") < 0)";
  }
  if (Chance(25) && !seen.colours.empty()) {
    return "(" + Pick(seen.colours) + ".red > " + Float(seen, 1) + ")";
  }
  return "(" + Float(seen, 2) + " < " + Float(seen, 2) + ")";
}

// What may stand in a file, a loop's body or a condition's branch; the
// names it declares stay visible after it only at the file's own level.
std::string ProgramGenerator::TopStatement(Visible& seen, int depth) {
  const bool nested = depth > 0;
  // Inside a block the draw stops at 10, which keeps arrays, #local names, the include, divisions
  // by zero and macro definitions at the file's own level. What arrays_ and macros_ list is thus
  // declared whichever branches run.
  switch (Between(0, nested ? 10 : 16)) {
    case 0:
    case 1:
      // Within a block a known colour is changed rather than a new one made, so that the effect of
      // the branch or loop can be seen after it.
      if (nested && !seen.colours.empty()) {
        return "#declare " + Pick(seen.colours) + " = " + Colour(seen, 2) + ";\n";
      }
      return NewGlobal(Kind::Colour, seen);
    case 2:
      if (nested && !seen.floats.empty()) {
        return "#declare " + Pick(seen.floats) + " = " + Float(seen, 2) + ";\n";
      }
      return NewGlobal(Kind::Float, seen);
    case 3:
      return Snapshot(Colour(seen, 3));
    case 4:
      return CallStatement(seen);
    case 5:
      // From depth 2 on a plain snapshot stands in for the condition, which keeps the nesting from
      // growing; loops and switches do the same.
      if (depth >= 2) return Snapshot(Colour(seen, 1));
      return "#if " + Condition(seen) + "\n" + Block(seen, depth + 1, false) + "#else\n" +
             Block(seen, depth + 1, false) + "#end\n";
    case 6:
      if (depth >= 2) return Snapshot(Colour(seen, 1));
      return Loop(seen, depth, false);
    case 7:
      return ElementStatement(seen);
    case 8:
      return IfDefined(seen, depth, false);
    case 15:
    case 16:
      return DefineMacro(seen);
    case 11:
      return NewArray(seen);
    case 12: {
      // A name of the include's own, #local, changed by #declare.
      const std::string local = Name("L");
      // The factor lies between 0 and 1, so the product stays in range. The name is not entered in
      // seen, and only the snapshot reads it afterwards.
      return "#local " + local + " = " + Colour(seen, 2) + ";\n#declare " + local + " = " + local +
             " * " + Float(seen, 1) + ";\n" + Snapshot(local);
    }
    case 13:
      return Include(seen);
    case 9:
      if (depth >= 2) return Snapshot(Colour(seen, 1));
      return Switch(seen, depth, false);
    case 10: {
      // Undone, then asked about.
      const std::string name = Name("U");
      // After #undef the #ifdef fails and the rgb 0.5 snapshot is the one declared. The two
      // snapshots have different names, so a reader that took the wrong branch would show a name
      // POV-Ray does not have.
      return "#declare " + name + " = " + Colour(seen, 1) + ";\n#undef " + name + "\n#ifdef (" +
             name + ") " + Snapshot("rgb 1") + "#else " + Snapshot("rgb 0.5") + "#end\n";
    }
    case 14:
      // A division by zero: POV-Ray's infinity, an invalid colour; no
      // other value is made from it.
      return "#declare " + Name("Z") + " = " + Colour(seen, 1) + " / " +
             (Chance(50) ? "0" : "(" + Float(seen, 1) + " * 0)") + ";\n";
    default:
      return "#declare " + Name("T") + " = " + Colour(seen, 2) + ";\n";
  }
}

std::string ProgramGenerator::Switch(const Visible& seen, int depth, bool inMacro) {
  // The value runs from 0 to 4. A float of 0.6 gives int(2.4) = 2, which "#case (2)" takes, unless
  // an earlier "#range (1, 2)" has it first; a float of 1 gives 4, which no case reaches, so #else
  // runs if there is one.
  std::string text = "#switch (int(" + Float(seen, 1) + " * 4))\n";
  const int cases = Between(1, 3);
  for (int i = 0; i < cases; ++i) {
    if (Chance(30)) {
      text += "#range (" + std::to_string(i) + ", " + std::to_string(i + 1) + ")\n";
    } else {
      text += "#case (" + std::to_string(i) + ")\n";
    }
    // One time in five the #break is left out, and control falls through into the next case.
    text += Block(seen, depth + 1, inMacro) + (Chance(80) ? "#break\n" : "");
  }
  if (Chance(50)) text += "#else\n" + Block(seen, depth + 1, inMacro);
  return text + "#end\n";
}

std::string ProgramGenerator::Loop(Visible& seen, int depth, bool inMacro) {
  const std::string counter = Name("I");
  const int last = Between(1, 4);
  Visible inside = seen;
  // What the body sees is the counter divided by its last value, so with last = 4 it runs 0, 0.25,
  // 0.5, 0.75, 1. The bare counter is in neither colours nor floats, so no statement in the body
  // assigns to it and the loop is sure to end.
  inside.counters.push_back("(" + counter + " / " + std::to_string(last) + ")");
  if (Chance(50)) {
    return "#for (" + counter + ", 0, " + std::to_string(last) + ")\n" +
           Block(inside, depth + 1, inMacro) + "#end\n";
  }
  // In a macro the counter is #local and ends with the call.
  const std::string declared = inMacro ? "#local " : "#declare ";
  return declared + counter + " = 0;\n#while (" + counter + " <= " + std::to_string(last) + ")\n" +
         Block(inside, depth + 1, inMacro) + declared + counter + " = " + counter + " + 1;\n#end\n";
}

std::string ProgramGenerator::IfDefined(const Visible& seen, int depth, bool inMacro) {
  // Needs at least one colour in seen, as Pick cannot draw from an empty list. Program declares
  // three before any other statement, and DefineMacro hands them on to macro bodies.
  std::string asked = Pick(seen.colours);
  std::vector<Array> arrays = arrays_;
  // The sparse arrays join in here because #ifdef may ask about an element that has no value.
  // arrays is a copy, so arrays_ itself stays as it was.
  arrays.insert(arrays.end(), sparse_.begin(), sparse_.end());
  if (!arrays.empty() && Chance(50)) {
    const Array& array = Pick(arrays);
    asked = array.name + "[" + std::to_string(Between(0, array.size - 1)) + "]";
    if (array.twoDimensional) asked += "[" + std::to_string(Between(0, 1)) + "]";
  } else if (Chance(30)) {
    // Name ends every name it makes with a number, so this one is never declared.
    asked = prefix_ + "Never";
  }
  return std::string(Chance(50) ? "#ifdef (" : "#ifndef (") + asked + ")\n" +
         Block(seen, depth + 1, inMacro) + "#end\n";
}

std::string ProgramGenerator::CallStatement(const Visible& seen) {
  std::vector<const Macro*> statements;
  for (const Macro& macro : macros_) {
    // Only macros without a value can stand as a statement; the value of any other would be left
    // over between two statements. With none defined yet, a colour call is snapshot instead.
    if (macro.gives == Gives::Nothing) statements.push_back(&macro);
  }
  if (statements.empty()) return Snapshot(CallOf(Kind::Colour, seen, 2));
  return Arguments(*Pick(statements), seen, 2) + "\n";
}

std::string ProgramGenerator::NewArray(Visible& seen) {
  Array array;
  array.name = Name("A");
  array.size = Between(2, 4);
  std::string text = "#declare " + array.name + " = array[" + std::to_string(array.size) + "]";
  const int form = Between(0, 3);
  if (form == 0) {
    text += ";\n";
    for (int i = 0; i < array.size; ++i) {
      if (Chance(70))
        text +=
            "#declare " + array.name + "[" + std::to_string(i) + "] = " + Colour(seen, 2) + ";\n";
    }
    // Its elements may stay without a value: only #ifdef looks at them.
    sparse_.push_back(array);
    return text;
  }
  if (form == 1) {
    // The second dimension is always 2, which the subscripts drawn from 0 to 1 elsewhere rely on.
    // With size 3 the text reads array[3][2] {{a, b}, {c, d}, {e, f}}.
    array.twoDimensional = true;
    text += "[2] {";
    for (int i = 0; i < array.size; ++i) {
      text += std::string(i > 0 ? ", " : "") + "{" + Colour(seen, 1) + ", " + Colour(seen, 1) + "}";
    }
  } else if (form == 2) {
    array.inner = Between(1, 3);
    text += " {";
    for (int i = 0; i < array.size; ++i) {
      text +=
          std::string(i > 0 ? ",\n  " : "\n  ") + "array[" + std::to_string(array.inner) + "] {";
      for (int j = 0; j < array.inner; ++j)
        text += std::string(j > 0 ? ", " : "") + Colour(seen, 1);
      text += "}";
    }
  } else {
    text += " {";
    for (int i = 0; i < array.size; ++i) text += std::string(i > 0 ? ", " : "") + Colour(seen, 2);
  }
  // Entered only after its initialiser is written, so that no element can read from the array
  // being declared.
  arrays_.push_back(array);
  return text + "}\n";
}

std::string ProgramGenerator::ElementStatement(const Visible& seen) {
  if (arrays_.empty()) return Snapshot(Colour(seen, 2));
  const Array& array = Pick(arrays_);
  // Subscripts go all the way down to a colour: an array with inner = 3 may give A[1][2], a flat
  // one A[1]. NewArray sets inner or twoDimensional but never both, so there are two at most.
  std::string element = array.name + "[" + std::to_string(Between(0, array.size - 1)) + "]";
  if (array.inner > 0) element += "[" + std::to_string(Between(0, array.inner - 1)) + "]";
  if (array.twoDimensional) element += "[" + std::to_string(Between(0, 1)) + "]";
  return "#declare " + element + " = " + Colour(seen, 2) + ";\n";
}

std::string ProgramGenerator::Include(const Visible& seen) {
  // A program has one include at most; further draws turn into a snapshot, so the text kept in
  // included_ is never overwritten.
  if (!included_.empty()) return Snapshot(Colour(seen, 2));
  // Its own #local names end with it; what it declares stays.
  Visible inside = seen;
  std::string text = "// included\n";
  const std::string local = Name("L");
  text += "#local " + local + " = " + Colour(inside, 2) + ";\n";
  inside.colours.push_back(local);
  for (int i = 0; i < 3; ++i) text += Snapshot(Colour(inside, 2));
  // The #declare here changes the #local name just made, and the snapshot carries the new value
  // out, since the name itself ends with the include.
  text += "#declare " + local + " = " + Colour(inside, 2) + ";\n" + Snapshot(local);
  included_ = text;
  // Without its extension, as POV-Ray finds it.
  return "#include \"" + prefix_ + "part\"\n";
}

std::string ProgramGenerator::DefineMacro(Visible& seen) {
  Macro macro;
  macro.name = Name("M");
  const int gives = Between(0, 9);
  // Of ten draws, five give a colour macro, two a float macro and three one of statements only.
  macro.gives = gives < 5 ? Gives::Colour : gives < 7 ? Gives::Float : Gives::Nothing;
  // The body sees the globals declared so far, its parameters and the locals that MacroStatement
  // adds as it goes. Loop counters are not handed on.
  Visible inside;
  inside.colours = seen.colours;
  inside.floats = seen.floats;
  std::string header;
  const int parameters = Between(macro.gives == Gives::Nothing ? 1 : 0, 3);
  std::vector<std::string> names;
  for (int i = 0; i < parameters; ++i) {
    const Kind kind = Chance(65) ? Kind::Colour : Kind::Float;
    macro.parameters.push_back(kind);
    const std::string name = Name("P");
    names.push_back(name);
    (kind == Kind::Colour ? inside.colours : inside.floats).push_back(name);
  }
  for (std::size_t i = 0; i < names.size(); ++i) header += (i > 0 ? ", " : "") + names[i];
  std::string body;
  const int statements = Between(1, 4);
  for (int i = 0; i < statements; ++i) body += MacroStatement(inside, 0);
  // A parameter changed: the macro's own when given a value, the caller's
  // when given by name.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!Chance(40)) continue;
    const bool colour = macro.parameters[i] == Kind::Colour;
    body += std::string(Chance(50) ? "#declare " : "#local ") + names[i] + " = " + names[i] +
            " * " + Float(inside, 1) + ";\n" +
            (colour ? Snapshot(names[i]) : Snapshot("rgb " + names[i]));
  }
  // The value is a term: the call stands within arithmetic too.
  if (macro.gives == Gives::Colour) body += "  " + Term(inside, 2) + "\n";
  // The value comes last and has no semicolon, since the call stands for it in an expression.
  if (macro.gives == Gives::Float) body += "  " + Float(inside, 2) + "\n";
  // Listed only once its body is complete, so a macro can call earlier ones but never itself, and
  // no recursion arises.
  macros_.push_back(macro);
  return "#macro " + macro.name + "(" + header + ")\n" + body + "#end\n";
}

std::string ProgramGenerator::MacroStatement(Visible& seen, int depth) {
  // Inside a block the draw stops at 6, so loops and #ifdef occur only at the macro's top level.
  switch (Between(0, depth > 0 ? 6 : 8)) {
    case 0:
    case 1: {
      // Its own, hiding a global of the same name now and then.
      const std::string local =
          !seen.colours.empty() && Chance(25) ? Pick(seen.colours) : Name("L");
      // POV-Ray makes the new name before it reads the value: the value may
      // not name what it hides, nor call a macro, which might.
      const bool hides = local.find("_L") == std::string::npos;
      // Every entry of the name is taken out, also when it is listed twice. Hiding P3_C4 gives a
      // value of depth 0, which is a literal or another name; a fresh P3_L9 may have depth 2 and
      // call macros. The test looks for "_L", so it needs a prefix that ends in an underscore.
      Visible others = seen;
      std::erase(others.colours, local);
      const std::string text = "#local " + local + " = " + Colour(others, hides ? 0 : 2) + ";\n";
      seen.colours.push_back(local);
      return text +
             (Chance(50) ? "#declare " + local + " = (" + local + " + " + Term(seen, 1) + ") / 2;\n"
                         : std::string()) +
             Snapshot(local);
    }
    case 2:
      return Snapshot(Colour(seen, 3));
    case 3:
      if (seen.colours.empty()) return Snapshot(Colour(seen, 2));
      // The pick may be a global, a parameter or a local of the macro, so a call can change what
      // its caller sees later.
      return "#declare " + Pick(seen.colours) + " = " + Colour(seen, 2) + ";\n";
    case 4:
      return CallStatement(seen);
    case 5:
      if (depth >= 2) return Snapshot(Colour(seen, 1));
      return "#if " + Condition(seen) + "\n" + Block(seen, depth + 1, true) + "#else\n" +
             Block(seen, depth + 1, true) + "#end\n";
    case 6:
      return ElementStatement(seen);
    case 7:
      return Loop(seen, depth, true);
    default:
      return IfDefined(seen, depth, true);
  }
}

}  // namespace generated

std::vector<ProgramFile> RandomProgram(uint32_t seed, const std::string& prefix,
                                       const ProgramFeatures& features) {
  // Each call has a generator of its own, so serial numbers, macros and arrays never carry over
  // from one program to the next.
  return generated::ProgramGenerator(seed, prefix, features).Program();
}

}  // namespace tintdeck::testing
