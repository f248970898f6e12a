// A povray.ini line `Library_Path=folder` (the key in any case, the folder
// quoted or not) adds a folder; every other line says nothing to us.
#include "loading/povray_reader/library_path.hpp"

#include "loading/povray_reader/file_source.hpp"

namespace tintdeck::povray {
namespace {

// Turns the text of a povray.ini into a list of folder strings. LibraryPath picks the text and
// hands it to LibraryPathLines, which cuts it into lines and keeps the folders. The lines stay
// views into the text, and only a folder that is kept is copied.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII letters are folded, whatever the locale: 'L' is 76 and becomes 108, 'l'.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> LibraryPathLines(std::string_view ini) {
  std::vector<std::string> folders;
  while (!ini.empty()) {
    const std::size_t end = ini.find('\n');
    std::string_view line = Trimmed(ini.substr(0, end));
    // A last line without a line feed takes all that is left: npos + 1 would wrap to 0, remove
    // nothing and loop for ever.
    ini.remove_prefix(end == std::string_view::npos ? ini.size() : end + 1);
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos ||
        !SameWord(Trimmed(line.substr(0, equals)), "Library_Path")) {
      continue;
    }
    std::string_view folder = Trimmed(line.substr(equals + 1));
    // A lone quote is both front and back; the length test leaves it as it stands.
    if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    if (!folder.empty()) folders.emplace_back(folder);
  }
  return folders;
}

std::vector<std::string> LibraryPath(const std::string& home,
                                     const std::vector<std::string>& added) {
  DiskFileSource disk;
  std::optional<std::string> ini;
  if (!home.empty()) ini = disk.Read(home + "/.povray/3.7/povray.ini");
  // A user's file that can be read but names no folder still keeps this one from being read.
  if (!ini) ini = disk.Read("/etc/povray/3.7/povray.ini");
  std::vector<std::string> folders = ini ? LibraryPathLines(*ini) : std::vector<std::string>{};
  folders.insert(folders.end(), added.begin(), added.end());
  return folders;
}

}  // namespace tintdeck::povray
