// POV-Ray 3.7's language read as POV-Ray reads it: the file and what it
// includes as one token stream, its directives run (conditions, loops,
// macros, arrays), and every colour it declares handed on in the order the
// declarations run. Nothing in a file is ever written or run beyond that.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loading/declaration_parser.hpp"
#include "loading/povray_reader/file_source.hpp"

namespace tintdeck::povray {

struct SkippedDeclaration {
  std::string file;  // as opened
  int64_t line = 0;  // from 1
  std::string name;  // empty when it has none
  std::string why;
};

// Declarations whose values are not colours, by kind: passed over, as a
// scene's floats and objects are nothing the viewer shows.
struct PassedOverKinds {
  int64_t floats = 0;
  int64_t vectors = 0;
  int64_t strings = 0;
  int64_t arrays = 0;   // without a colour among their elements
  int64_t objects = 0;  // objects, textures, pigments and the rest
  int64_t Total() const { return floats + vectors + strings + arrays + objects; }
};

// Bounds that keep a hostile file from running for ever or filling memory.
// The work is counted in steps of about the same processor time each: a
// token read is one, and what costs more than a token (a long string copied,
// an array's elements walked, text passed over) counts as the tokens it is
// worth, so the bound ends every kind of runaway in a few seconds.
struct ReaderLimits {
  std::size_t mostNames = 1'000'000;
  // What the names hold, all together: each name, its value, a string's
  // bytes, an array's elements and their strings.
  std::size_t mostNameBytes = std::size_t{64} << 20;
  int64_t mostWork = 300'000'000;  // steps, all files and rounds together
  int mostMacroDepth = 100;        // macro calls in progress, their arguments' too
  int mostIncludeDepth = 32;       // files open, the first one too
  // Looked at as the work is (every kStepsBetweenLooks steps, a few
  // milliseconds), so that a long reading still hears the host (a window
  // closed, a signal): once it holds, the reading raises the host's
  // EndRequested, as a wait would.
  const std::atomic<bool>* endRequested = nullptr;
  // Values read again in loops and macros are compiled (value_code.hpp);
  // without, every token of them is read each time, to the same effect.
  bool compileValues = true;
};

// What a scene says of how POV-Ray renders it, as far as the reading went.
struct SceneGamma {
  std::optional<float> assumedGamma{};  // global_settings' latest assumed_gamma
  std::optional<double> version{};      // the #version in force, once one has run
};

class Interpreter;

class PovrayReader {
 public:
  using ColourSink = std::function<void(ParseResult)>;

  PovrayReader(FileSource& includes, std::vector<std::string> libraryPath,
               ReaderLimits limits = {});
  ~PovrayReader();
  PovrayReader(const PovrayReader&) = delete;
  PovrayReader& operator=(const PovrayReader&) = delete;

  // Reads the file of that name (as opened) and text, handing each colour to
  // `sink` as it is declared. May fail with 5, 6 or 13 as the number
  // conversion does, or with 7 when the names or the text outgrow their
  // bounds, or with EndRequested once the host asks for the end (see
  // ReaderLimits); what `sink` raises passes through.
  void Read(std::string name, std::string text, const ColourSink& sink);

  int64_t Loaded() const;
  // The steps of work the reading took, as ReaderLimits::mostWork counts them.
  int64_t Work() const;
  // Declarations that look like a colour's and could not be read.
  int64_t Skipped() const;
  const PassedOverKinds& PassedOver() const;
  const std::vector<SkippedDeclaration>& FirstSkipped() const;
  const SkippedDeclaration& LastSkipped() const;
  // Messages for the person reading: includes not found or refused,
  // directives not run, and why the reading ended early, if it did.
  const std::vector<std::string>& Notes() const;
  // Every file read, as opened, the first one first.
  const std::vector<std::string>& FilesRead() const;

  const SceneGamma& Gamma() const;

  // One line: what was loaded and skipped, the first skips and why, and the
  // files read. The notes and the summary hold no control character: each
  // is written out as a typed name is (typed_text.hpp).
  std::string Summary() const;

  static constexpr std::size_t kNamedSkips = 3;
  static constexpr std::size_t kMostNotes = 20;

 private:
  std::unique_ptr<Interpreter> interpreter_;
};

}  // namespace tintdeck::povray
