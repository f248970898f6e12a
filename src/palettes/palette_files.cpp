#include "palettes/palette_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <utility>

#include "machine/temporary_files.hpp"
#include "palettes/palette_sheet.hpp"

namespace tintdeck {
namespace {

constexpr std::array<std::pair<std::string_view, PaletteFormat>, 5> kExtensions = {{
    {".gpl", PaletteFormat::Gimp},
    {".css", PaletteFormat::Css},
    {".json", PaletteFormat::Json},
    {".pov", PaletteFormat::Povray},
    {".png", PaletteFormat::Sheet},
}};

bool EndsWithFolded(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  const std::string_view tail = text.substr(text.size() - ending.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    const char c =
        tail[i] >= 'A' && tail[i] <= 'Z' ? static_cast<char>(tail[i] - 'A' + 'a') : tail[i];
    if (c != ending[i]) return false;
  }
  return true;
}

[[noreturn]] void Refuse(const std::string& path, int error) {
  throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

// A new file beside the name, made with the permissions a new file gets.
int OpenBeside(const std::string& path, std::string& temporary) {
  for (int attempt = 0;; ++attempt) {
    temporary = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST || attempt == 100) return fd;
  }
}

// `write` puts the whole file into the stream it is given.
void WriteBeside(const std::string& path, const std::function<void(std::ostream&)>& write) {
  std::string temporary;
  const int fd = OpenBeside(path, temporary);
  if (fd < 0) Refuse(path, errno);
  close(fd);
  TemporaryFile held(temporary);
  int error = 0;
  errno = 0;
  try {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (file) write(file);
    file.close();
    if (!file) error = errno != 0 ? errno : EIO;
  } catch (const std::ios_base::failure&) {
    error = errno != 0 ? errno : EIO;
  } catch (const std::exception& failure) {
    unlink(temporary.c_str());
    throw std::runtime_error("cannot write " + path + ": " + failure.what());
  }
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error == 0) held.Renamed();
  if (error != 0) {
    unlink(temporary.c_str());
    Refuse(path, error);
  }
}

}  // namespace

std::optional<PaletteFormat> PaletteFormatOf(std::string_view path) {
  for (const auto& [extension, format] : kExtensions) {
    if (EndsWithFolded(path, extension) && path.size() > extension.size() &&
        path[path.size() - extension.size() - 1] != '/') {
      return format;
    }
  }
  return std::nullopt;
}

std::string PaletteExtensions() {
  std::string list;
  for (std::size_t i = 0; i < kExtensions.size(); ++i) {
    if (i > 0) list += i + 1 == kExtensions.size() ? " or " : ", ";
    list += kExtensions[i].first;
  }
  return list;
}

std::string SheetPagePath(std::string_view path, int page) {
  const std::size_t dot = path.size() - 4;  // ".png" in either case
  return std::string(path.substr(0, dot)) + "-" + std::to_string(page) +
         std::string(path.substr(dot));
}

void WritePaletteFile(const std::string& path, const std::vector<LoadedColor>& colors,
                      std::string_view library, int scale) {
  const std::optional<PaletteFormat> format = PaletteFormatOf(path);
  if (!format) throw std::runtime_error(path + " names no palette format");
  if (*format != PaletteFormat::Sheet) {
    const std::string text = PaletteText(*format, colors, library);
    WriteBeside(path, [&text](std::ostream& out) { out << text; });
    return;
  }
  const int pages = SheetLayout::Pages(colors.size());
  for (int page = 0; page < pages; ++page) {
    const std::string png = SheetPage(colors, library, page, scale);
    WriteBeside(SheetPagePath(path, page + 1), [&png](std::ostream& out) { out << png; });
  }
  // The pages after the last of an earlier, longer sheet would pass for this one's.
  for (int page = pages + 1;; ++page) {
    const std::string old = SheetPagePath(path, page);
    if (unlink(old.c_str()) != 0) break;
  }
}

}  // namespace tintdeck
