// The reader's face: one reading, and the line that tells what it found.
#include "loading/povray_reader/povray_reader.hpp"

#include "loading/povray_reader/interpreter.hpp"
#include "services/text_file/typed_text.hpp"

namespace tintdeck::povray {

// Hands a reading to the interpreter it owns and puts the interpreter's results into words. Read
// fills those results, the accessors show them as they stand, and Summary builds its line from the
// same fields, with two helpers for the counts and kinds. What the accessors return by reference
// belongs to the interpreter, so it must not be used after the reader is gone.
PovrayReader::PovrayReader(FileSource& includes, std::vector<std::string> libraryPath,
                           ReaderLimits limits)
    : interpreter_(std::make_unique<Interpreter>(includes, std::move(libraryPath), limits)) {}

// Defined here, where Interpreter is a complete type: the header only declares it, and the
// unique_ptr could not delete it there.
PovrayReader::~PovrayReader() = default;

// The interpreter keeps the sink's address, not a copy, so the sink must live until this call
// ends.
void PovrayReader::Read(std::string name, std::string text, const ColourSink& sink) {
  interpreter_->Read(std::move(name), std::move(text), sink);
}

const SceneGamma& PovrayReader::Gamma() const {
  return interpreter_->gamma;
}

int64_t PovrayReader::Loaded() const {
  return interpreter_->loaded;
}
int64_t PovrayReader::Work() const {
  return interpreter_->Work();
}
int64_t PovrayReader::Skipped() const {
  return interpreter_->skipped;
}
const PassedOverKinds& PovrayReader::PassedOver() const {
  return interpreter_->passedOver;
}
const std::vector<SkippedDeclaration>& PovrayReader::FirstSkipped() const {
  return interpreter_->firstSkipped;
}
const SkippedDeclaration& PovrayReader::LastSkipped() const {
  return interpreter_->lastSkipped;
}
const std::vector<std::string>& PovrayReader::Notes() const {
  return interpreter_->notes;
}
const std::vector<std::string>& PovrayReader::FilesRead() const {
  return interpreter_->filesRead;
}

namespace {

// 2000000 as 2,000,000.
std::string Counted(int64_t count) {
  std::string digits = std::to_string(count);
  // Working from the right keeps the places still to come unmoved: 2000000 has 7 digits, so commas
  // go in at 4 and then at 1. Stopping at 3 keeps 100000 from starting with a comma. The count
  // must not be negative, as a minus sign would be taken for a digit.
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// "2,000,000 floats, 3 vectors and 12 objects passed over"; empty when none.
std::string PassedOverText(const PassedOverKinds& kinds) {
  struct Kind {
    int64_t count;
    const char* one;
    const char* many;
  };
  const Kind counted[] = {{kinds.floats, "float", "floats"},
                          {kinds.vectors, "vector", "vectors"},
                          {kinds.strings, "string", "strings"},
                          {kinds.arrays, "array without colours", "arrays without colours"},
                          {kinds.objects, "object", "objects"}};
  std::vector<std::string> parts;
  for (const Kind& kind : counted) {
    // Kinds with no count are left out before the joining, so that the last part is known there.
    if (kind.count != 0)
      parts.push_back(Counted(kind.count) + " " + (kind.count == 1 ? kind.one : kind.many));
  }
  if (parts.empty()) return {};
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The last part is joined by "and" alone: two parts read "3 vectors and 12 objects", without a
    // comma.
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text + " passed over";
}

}  // namespace

std::string PovrayReader::Summary() const {
  const Interpreter& in = *interpreter_;
  std::string summary =
      std::to_string(in.loaded) +
      (in.loaded == 1 ? " declaration loaded, " : " declarations loaded, ") +
      std::to_string(in.skipped) +
      (in.skipped == 1 ? " declaration-like line skipped" : " declaration-like lines skipped");
  if (in.skipped != 0) {
    summary += " (";
    for (std::size_t i = 0; i < in.firstSkipped.size(); ++i) {
      const SkippedDeclaration& skip = in.firstSkipped[i];
      if (i > 0) summary += "; ";
      // The first file's lines need no name; an included file's do.
      if (!in.filesRead.empty() && skip.file != in.filesRead.front()) summary += skip.file + " ";
      summary += "line " + std::to_string(skip.line);
      if (!skip.name.empty()) summary += " " + skip.name;
      summary += ": " + skip.why;
    }
    // The skips are all counted but only the first are kept with their reasons: 5 skipped with 3
    // kept ends in "; 2 more". The cast keeps the subtraction signed.
    const int64_t more = in.skipped - static_cast<int64_t>(in.firstSkipped.size());
    if (more > 0) summary += "; " + std::to_string(more) + " more";
    summary += ")";
  }
  if (const std::string passed = PassedOverText(in.passedOver); !passed.empty()) {
    summary += "; " + passed;
  }
  summary += in.filesRead.size() == 1 ? "; file read: " : "; files read: ";
  for (std::size_t i = 0; i < in.filesRead.size(); ++i) {
    if (i > 0) summary += ", ";
    summary += in.filesRead[i];
  }
  if (in.notesLeftOut > 0) summary += "; " + std::to_string(in.notesLeftOut) + " more notes";
  // Files are named as they were asked for: what could break the line or
  // act on a terminal is written out.
  return OnOneLine(summary);
}

}  // namespace tintdeck::povray
