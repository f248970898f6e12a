// #include: the file is looked for beside the file that includes it, then in
// the current folder, then along the library path, under the names the
// renderer tries; its colours come at the
// place of the #include. An include that cannot be read is noted and the
// reading goes on after it.
#include <filesystem>

#include "loading/povray_reader/interpreter.hpp"
#include "services/text_file/typed_text.hpp"

namespace tintdeck::povray {
namespace {

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return (std::filesystem::path(folder) / name).string();
}

std::string Normal(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace

void Interpreter::Include(const Tok& directive) {
  const std::string asked = String();
  const std::string where = Where(directive) + ": #include \"" + asked + "\"";
  int openFiles = 0;
  for (const Frame& frame : frames_) openFiles += frame.macro ? 0 : 1;
  if (openFiles >= limits_.mostIncludeDepth) {
    Note(where + " nested deeper than " + std::to_string(limits_.mostIncludeDepth) +
         " files, not read");
    return;
  }
  std::string text;
  std::string refusal;
  const std::optional<std::string> found = Resolve(asked, *directive.file, &text, &refusal);
  if (!found) {
    Note(where + (refusal.empty() ? " not found" : " " + refusal) + ", passed over");
    return;
  }
  for (const Frame& frame : frames_) {
    if (!frame.macro && Normal(FileOf(frame).name) == Normal(*found)) {
      Note(where + " includes a file already being read, not read again");
      return;
    }
  }
  if (const auto held = sourceOf_.find(*found); held != sourceOf_.end()) {
    OpenFile(held->second);
    return;
  }
  auto file = std::make_unique<SourceFile>();
  file->name = *found;
  file->text = std::move(text);
  PushFile(std::move(file));
}

// The names tried, each in every folder before the next: a name that ends
// in .inc or .INC as it is, then with .inc and .INC added; any other name
// with .inc and .INC added first, so "colors" is colors.inc even beside a
// file named colors.
// The first file of that name that is there but refused says why, when no
// later one is read.
std::optional<std::string> Interpreter::Resolve(const std::string& asked, const SourceFile& from,
                                                std::string* text, std::string* refusal) {
  if (asked.empty() || asked.find('\0') != std::string::npos) return std::nullopt;
  const auto endsWith = [&asked](std::string_view end) {
    return asked.size() >= end.size() &&
           asked.compare(asked.size() - end.size(), end.size(), end) == 0;
  };
  std::vector<std::string> names = {asked + ".inc", asked + ".INC"};
  if (endsWith(".inc") || endsWith(".INC")) {
    names.insert(names.begin(), asked);
  } else {
    names.push_back(asked);
  }
  std::vector<std::string> folders;
  if (!std::filesystem::path(asked).is_absolute()) {
    const std::string own = std::filesystem::path(from.name).parent_path().string();
    if (!own.empty()) folders.push_back(own);
    folders.emplace_back();
    folders.insert(folders.end(), libraryPath_.begin(), libraryPath_.end());
  } else {
    folders.emplace_back();
  }
  for (const std::string& name : names) {
    for (const std::string& folder : folders) {
      const std::string candidate = Joined(folder, name);
      if (sourceOf_.contains(candidate)) return candidate;
      if (std::optional<std::string> read = includes_.Read(candidate)) {
        *text = std::move(*read);
        return candidate;
      }
      if (refusal->empty()) *refusal = includes_.Refusal();
    }
  }
  return std::nullopt;
}

// A note names files and includes as the file wrote them: what could break
// the line or act on a terminal is written out.
void Interpreter::Note(std::string text) {
  if (notes.size() < PovrayReader::kMostNotes) {
    notes.push_back(OnOneLine(text));
  } else {
    ++notesLeftOut;
  }
}

std::string Interpreter::Where(const Tok& tok) const {
  if (tok.file == nullptr || tok.file == &endFile_) return "the end";
  return tok.file->name + " line " + std::to_string(tok.Line());
}

}  // namespace tintdeck::povray
