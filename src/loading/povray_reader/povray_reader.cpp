// The reader's face: one reading, and the line that tells what it found.
#include "loading/povray_reader/povray_reader.hpp"

#include "loading/povray_reader/interpreter.hpp"
#include "services/text_file/typed_text.hpp"

namespace tintdeck::povray {

PovrayReader::PovrayReader(FileSource& includes, std::vector<std::string> libraryPath,
                           ReaderLimits limits)
    : interpreter_(std::make_unique<Interpreter>(includes, std::move(libraryPath), limits)) {}

PovrayReader::~PovrayReader() = default;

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
    const int64_t more = in.skipped - static_cast<int64_t>(in.firstSkipped.size());
    if (more > 0) summary += "; " + std::to_string(more) + " more";
    summary += ")";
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
