// file_exists(name): whether the file could be opened where an #include
// would look for it (beside the file asking, then as named, then along the
// library path). Nothing is opened, read or written.
#include "loading/povray_reader/interpreter.hpp"

namespace tintdeck::povray {

bool Interpreter::FileExists(const std::string& name, const Tok& asking) {
  if (name.find('\0') != std::string::npos) return false;
  const auto in = [&name](const std::string& folder) {
    return folder.empty() ? name : folder + (folder.back() == '/' ? "" : "/") + name;
  };
  if (!name.empty() && name[0] == '/') return includes_.CanOpen(name);
  if (asking.file != nullptr) {
    const std::string& own = asking.file->name;
    const std::size_t slash = own.rfind('/');
    if (slash != std::string::npos && includes_.CanOpen(in(own.substr(0, slash)))) return true;
  }
  if (includes_.CanOpen(name)) return true;
  for (const std::string& folder : libraryPath_) {
    if (includes_.CanOpen(in(folder))) return true;
  }
  return false;
}

}  // namespace tintdeck::povray
