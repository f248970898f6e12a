// The names a POV-Ray file and everything it includes declare, read from the
// text alone: the candidates the oracle then asks POV-Ray itself about.
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tintdeck::testing {

struct DeclaredName {
  std::string name;
  bool array = false;   // declared as an array, or an element of it assigned
  bool nested = false;  // an array whose elements are arrays
  // Every declaration's value begins with an object, a texture, a string or
  // the like: POV-Ray cannot make a number or a colour of it.
  bool neverNumeric = true;
  int declarations = 0;
  bool local = false;   // declared by #local somewhere
  bool undone = false;  // named by an #undef somewhere
};

struct DeclaredNames {
  std::vector<DeclaredName> names;  // in the order of their first declaration
  std::set<std::string> macros;
  std::vector<std::filesystem::path> files;  // every file read, the first first
  const DeclaredName* Find(const std::string& name) const;
};

// Follows #include "name" through the including file's folder, then the
// folders given, as POV-Ray does when it is run in the first file's folder.
DeclaredNames ReadDeclaredNames(const std::filesystem::path& file,
                                const std::vector<std::filesystem::path>& libraryPath);

}  // namespace tintdeck::testing
