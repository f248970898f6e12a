/*
 * Finds out what povray holds for each name once a file has been read: it writes a scene of
 * questions, runs it as a child process and reads the marked lines of the console. AskPovray
 * drives this in a loop, with Scene joining one Question per name, RunPovray running the result
 * and ReadAnswers filling the answer. When a parse error names a line of the scene, that line
 * leads back to one question, which is put in a simpler form or dropped before the next run. This
 * works only while each question stays on the line that belongs to its index.
 */
#include "loading/povray_oracle/povray_oracle.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

namespace tintdeck::testing {

namespace {

// Starts each line the scene prints, so that ReadAnswers can tell answers from the rest of the
// console. The blank is part of it: what follows begins with the index.
const std::string kMark = "TDORACLE ";
// The scene's lines before the first question.
constexpr int kHeadLines = 3;

// A question that fails moves from Nested to Array to Scalar to Dropped and never back, which
// bounds the number of runs in AskPovray.
enum class Asked { Scalar, Array, Nested, Dropped };

// Five lines of #debug for a colour in Value, one component each: POV-Ray
// breaks console lines at 80 columns.
std::string ColourLines(const std::string& value, const std::string& label) {
  // (V = V + 0) keeps V's terms and is a number even where V is infinite or no
  // number.
  std::string lines = "#if (strcmp(vstr(5, (" + value + " = " + value +
                      " + 0)*0+1, \",\", 0, 0), \"1,1,1,1,1\") = 0) ";
  const char* parts[][2] = {
      {"r", "red"}, {"g", "green"}, {"b", "blue"}, {"f", "filter"}, {"t", "transmit"}};
  // 20 decimals pin a single-precision value only from about 1e-11 on: one
  // below 1e-6 is said times 1e30, its letter followed by '*'.
  for (const auto& [letter, part] : parts) {
    const std::string term = value + "." + part;
    const auto line = [&](const std::string& mark, const std::string& scaled) {
      return "#debug concat(\"" + kMark + "\", " + label + ", \" " + letter + mark + " \", str(" +
             scaled + ", 0, 20), \"\\n\") ";
    };
    // 2.5e-7 goes out as about 2.5e23 under the mark r* and is divided by 1e30 again in
    // ReadAnswers; 0.25 goes out unscaled under r. Zero takes the scaled way and stays zero.
    lines += "#if (abs(" + term + ") < 1e-6) " + line("*", term + " * 1e30") + "#else " +
             line("", term) + "#end ";
  }
  return lines + "#end ";
}

// Puts all there is to ask about one name on a single scene line, since AskPovray finds the name
// by counting lines. The outer #ifdef keeps a name that no longer exists from stopping the parse.
std::string Question(int k, const std::string& name, Asked how) {
  const std::string index = std::to_string(k);
  const std::string defined = "#debug \"" + kMark + index + " d\\n\" ";
  std::string line = "#ifdef (" + name + ") " + defined;
  if (how == Asked::Scalar) {
    line += ColourLines(name, "\"" + index + "\"");
  } else if (how == Asked::Nested) {
    // A one-dimensional array of one-dimensional arrays.
    const std::string i = "TDOracle_I", j = "TDOracle_J", e = "TDOracle_E", f = "TDOracle_F";
    const auto str = [](const std::string& v) { return "str(" + v + ", 0, 0)"; };
    // Each outer element is copied to TDOracle_E, so that dimension_size and the second subscript
    // work on a plain name. Element [0][1] of question 2 is labelled 2[0][1].
    line += "#for (" + i + ", 0, dimension_size(" + name + ", 1) - 1) #ifdef (" + name + "[" + i +
            "]) #declare " + e + " = " + name + "[" + i + "]; #for (" + j + ", 0, dimension_size(" +
            e + ", 1) - 1) #ifdef (" + e + "[" + j + "]) #declare " + f + " = " + e + "[" + j +
            "]; " +
            ColourLines(f, "\"" + index + "[\", " + str(i) + ", \"][\", " + str(j) + ", \"]\"") +
            "#end #end #end #end ";
  } else {
    const std::string i = "TDOracle_I", j = "TDOracle_J", e = "TDOracle_E";
    const auto str = [](const std::string& v) { return "str(" + v + ", 0, 0)"; };
    // Only POV-Ray knows the number of dimensions, so the scene itself branches on it. With three
    // or more, neither branch runs and the name gets its d line alone.
    line += "#if (dimensions(" + name + ") = 1) #for (" + i + ", 0, dimension_size(" + name +
            ", 1) - 1) #ifdef (" + name + "[" + i + "]) #declare " + e + " = " + name + "[" + i +
            "]; " + ColourLines(e, "\"" + index + "[\", " + str(i) + ", \"]\"") +
            "#end #end #elseif (dimensions(" + name + ") = 2) #for (" + i + ", 0, dimension_size(" +
            name + ", 1) - 1) #for (" + j + ", 0, dimension_size(" + name + ", 2) - 1) #ifdef (" +
            name + "[" + i + "][" + j + "]) #declare " + e + " = " + name + "[" + i + "][" + j +
            "]; " +
            ColourLines(e, "\"" + index + "[\", " + str(i) + ", \"][\", " + str(j) + ", \"]\"") +
            "#end #end #end #end ";
  }
  return line + "#end\n";
}

std::string Scene(const std::filesystem::path& file, const std::vector<DeclaredName>& names,
                  const std::vector<Asked>& how) {
  std::string scene =
      "#include \"" + file.string() + "\"\n#version 3.7;\n#debug \"" + kMark + "begin\\n\"\n";
  for (std::size_t k = 0; k < names.size(); ++k) {
    // A dropped question leaves an empty line behind, so that question k stays on line k + 4.
    scene += how[k] == Asked::Dropped ? "\n" : Question(static_cast<int>(k), names[k].name, how[k]);
  }
  // The end mark proves that the questions before it were parsed; the #error then stops povray
  // before it renders.
  return scene + "#debug \"" + kMark + "end\\n\"\n#error \"" + kMark + "done\"\n";
}

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs povray in folder on oracle.pov, its console in console.txt; false when
// it could not be started or did not end within a minute.
bool RunPovray(const std::filesystem::path& folder,
               const std::vector<std::filesystem::path>& libraryPath) {
  std::vector<std::string> arguments{"povray", "+Ioracle.pov", "-D", "-F", "+W1", "+H1", "-V"};
  for (const std::filesystem::path& library : libraryPath)
    arguments.push_back("+L" + library.string());
  const std::string console = (folder / "console.txt").string();
  const pid_t child = fork();
  if (child == 0) {
    // _exit, unlike exit, runs none of the exit handlers the child inherited and does not flush
    // its copies of the parent's buffers.
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int out = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    setenv("HOME", folder.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(121);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      // After the kill, a blocking waitpid reaps the child, so that no zombie is left.
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The closing #error makes povray report failure even when every answer came, so the exit code
  // is no test of success. Only 121, the child's sign that execvp failed, and death by a signal
  // count as not run.
  return WIFEXITED(status) && WEXITSTATUS(status) != 121;
}

// The answers in POV-Ray's console: "TDORACLE k d" for a defined name,
// "TDORACLE k[i] r 0.1..." for a component of a colour.
void ReadAnswers(const std::string& console, const std::vector<DeclaredName>& names,
                 OracleAnswer& answer) {
  std::istringstream lines(console);
  const std::regex component(R"(^(\d+)((\[\d+\])*) ([rgbft])(\*?) (\S+)\s*$)");
  const std::regex defined(R"(^(\d+) d\s*$)");
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(kMark, 0) != 0) continue;
    const std::string said = line.substr(kMark.size());
    std::smatch match;
    if (std::regex_match(said, match, defined)) {
      answer.defined[names[std::stoul(match[1])].name] = true;
    } else if (std::regex_match(said, match, component)) {
      // For "7[0] g 0.5" the key is the name of question 7 followed by [0], and part is 1, the
      // place of g in rgbft and in OracleColour's value.
      const std::string name = names[std::stoul(match[1])].name + match[2].str();
      const int part = std::string("rgbft").find(match[4].str()[0]);
      const double said = std::strtod(match[6].str().c_str(), nullptr);
      answer.colours[name].value[part] = match[5].length() > 0 ? said / 1e30 : said;
    }
  }
}

}  // namespace

OracleAnswer AskPovray(const std::filesystem::path& file, const std::filesystem::path& folder,
                       const std::vector<std::filesystem::path>& libraryPath,
                       const std::vector<DeclaredName>& names) {
  OracleAnswer answer;
  std::vector<Asked> how;
  for (const DeclaredName& name : names) {
    how.push_back(name.nested ? Asked::Nested : name.array ? Asked::Array : Asked::Scalar);
  }
  const std::regex ownError("File 'oracle.pov' line (\\d+): Parse Error");
  for (;;) {
    // The temporary stream closes at the end of this statement, so the scene is complete on disk
    // before povray opens it.
    std::ofstream(folder / "oracle.pov") << Scene(file, names, how);
    ++answer.runs;
    if (!RunPovray(folder, libraryPath)) {
      answer.failure = "povray did not run to its end";
      return answer;
    }
    const std::string console = Bytes(folder / "console.txt");
    if (console.find(kMark + "end") != std::string::npos) {
      answer.parsed = true;
      ReadAnswers(console, names, answer);
      // try_emplace leaves the true entries alone and adds false for the other names.
      for (const DeclaredName& name : names) answer.defined.try_emplace(name.name, false);
      for (const Asked asked : how) answer.asked += asked != Asked::Dropped ? 1 : 0;
      return answer;
    }
    std::smatch match;
    const int k =
        std::regex_search(console, match, ownError) ? std::stoi(match[1]) - kHeadLines - 1 : -1;
    if (k < 0 || k >= static_cast<int>(names.size()) || how[k] == Asked::Dropped) {
      const std::size_t error = console.find("Parse Error");
      answer.failure = error == std::string::npos ? console : console.substr(error);
      return answer;
    }
    // An array that is no array at the end is asked again as one name, one
    // whose elements are no arrays as an array of values.
    how[k] = how[k] == Asked::Nested  ? Asked::Array
             : how[k] == Asked::Array ? Asked::Scalar
                                      : Asked::Dropped;
  }
}

}  // namespace tintdeck::testing
