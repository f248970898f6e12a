#include "loading/povray_oracle/declared_names.hpp"

#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

namespace tintdeck::testing {

namespace {

struct Token {
  enum Kind { Word, Text, Mark } kind;
  std::string text;
};

// Words, strings and single marks; comments (nested /* */ too) and numbers'
// digits are passed over, which is all the names need.
std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '/' && at(i + 1) == '/') {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
    } else if (c == '/' && at(i + 1) == '*') {
      int depth = 0;
      do {
        if (at(i) == '/' && at(i + 1) == '*') {
          ++depth;
          i += 2;
        } else if (at(i) == '*' && at(i + 1) == '/') {
          --depth;
          i += 2;
        } else {
          ++i;
        }
      } while (depth > 0 && i < text.size());
    } else if (c == '"') {
      std::string body;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        body += text[i];
      }
      ++i;
      tokens.push_back({Token::Text, body});
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t end = i;
      while (end < text.size() &&
             (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
        ++end;
      }
      tokens.push_back({Token::Word, text.substr(i, end - i)});
      i = end;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) ||
                                 text[i] == '.' || text[i] == '_')) {
        ++i;
      }
      tokens.push_back({Token::Mark, "0"});
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else {
      tokens.push_back({Token::Mark, std::string(1, c)});
      ++i;
    }
  }
  return tokens;
}

// What a value that POV-Ray cannot turn into a number begins with.
const std::set<std::string> kNeverNumeric = {"array",
                                             "bicubic_patch",
                                             "blob",
                                             "box",
                                             "camera",
                                             "chr",
                                             "color_map",
                                             "colour_map",
                                             "concat",
                                             "cone",
                                             "cubic",
                                             "cylinder",
                                             "datetime",
                                             "density",
                                             "density_map",
                                             "difference",
                                             "disc",
                                             "finish",
                                             "fog",
                                             "function",
                                             "height_field",
                                             "interior",
                                             "interior_texture",
                                             "intersection",
                                             "isosurface",
                                             "julia_fractal",
                                             "lathe",
                                             "lemon",
                                             "light_group",
                                             "light_source",
                                             "material",
                                             "material_map",
                                             "media",
                                             "merge",
                                             "mesh",
                                             "mesh2",
                                             "normal",
                                             "normal_map",
                                             "object",
                                             "ovus",
                                             "parametric",
                                             "pigment",
                                             "pigment_map",
                                             "plane",
                                             "poly",
                                             "polygon",
                                             "polynomial",
                                             "prism",
                                             "quadric",
                                             "quartic",
                                             "rainbow",
                                             "sky_sphere",
                                             "slope_map",
                                             "smooth_triangle",
                                             "sor",
                                             "sphere",
                                             "sphere_sweep",
                                             "spline",
                                             "str",
                                             "strlwr",
                                             "strupr",
                                             "substr",
                                             "superellipsoid",
                                             "text",
                                             "texture",
                                             "texture_map",
                                             "torus",
                                             "transform",
                                             "triangle",
                                             "union",
                                             "vstr"};

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Reader {
  const std::vector<std::filesystem::path>& libraryPath;
  DeclaredNames found;
  std::map<std::string, std::size_t> index;
  // For a value that is another name: the names whose kind follows it.
  std::vector<std::pair<std::string, std::string>> copies;

  DeclaredName& Named(const std::string& name) {
    auto [place, added] = index.try_emplace(name, found.names.size());
    if (added) found.names.push_back({name});
    return found.names[place->second];
  }

  // POV-Ray tries name.inc and name.INC before the name itself, unless the
  // name already ends so.
  std::filesystem::path Resolve(const std::filesystem::path& from, const std::string& name) {
    std::vector<std::filesystem::path> folders{from.parent_path()};
    folders.insert(folders.end(), libraryPath.begin(), libraryPath.end());
    const auto endsWith = [&name](const std::string& end) {
      return name.size() >= end.size() &&
             name.compare(name.size() - end.size(), end.size(), end) == 0;
    };
    std::vector<std::string> tried = {name + ".inc", name + ".INC"};
    tried.insert(endsWith(".inc") || endsWith(".INC") ? tried.begin() : tried.end(), name);
    for (const std::string& each : tried) {
      for (const std::filesystem::path& folder : folders) {
        if (std::filesystem::is_regular_file(folder / each)) return folder / each;
      }
    }
    return {};
  }

  void Read(const std::filesystem::path& file, int depth) {
    if (depth > 20) return;
    found.files.push_back(file);
    const std::vector<Token> tokens = Tokens(Bytes(file));
    const auto at = [&](std::size_t k) { return k < tokens.size() ? tokens[k] : Token{}; };
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
      if (tokens[i].text != "#" || tokens[i].kind != Token::Mark) continue;
      const std::string& directive = tokens[i + 1].text;
      const Token name = at(i + 2);
      if (directive == "include" && name.kind == Token::Text) {
        const std::filesystem::path included = Resolve(file, name.text);
        if (!included.empty()) Read(included, depth + 1);
      } else if (directive == "macro" && name.kind == Token::Word) {
        found.macros.insert(name.text);
      } else if (directive == "undef" && name.kind == Token::Word) {
        Named(name.text).undone = true;
      } else if ((directive == "declare" || directive == "local") && name.kind == Token::Word) {
        Declared(tokens, i + 2, directive == "local");
      }
    }
  }

  void Declared(const std::vector<Token>& tokens, std::size_t at, bool local) {
    DeclaredName& declared = Named(tokens[at].text);
    ++declared.declarations;
    declared.local = declared.local || local;
    std::size_t k = at + 1;
    if (k < tokens.size() && tokens[k].text == "[") {
      declared.array = true;
      for (int depth = 0; k < tokens.size(); ++k) {
        depth += tokens[k].text == "[" ? 1 : tokens[k].text == "]" ? -1 : 0;
        if (depth == 0 && tokens[k].text != "]") break;
      }
    }
    if (k >= tokens.size() || tokens[k].text != "=") return;
    const Token value = k + 1 < tokens.size() ? tokens[k + 1] : Token{};
    if (value.kind == Token::Word && value.text == "array") {
      declared.array = true;
      // An element given an array, or an array among the elements.
      declared.nested = declared.nested || tokens[at + 1].text == "[";
      for (std::size_t e = k + 2; e < tokens.size() && tokens[e].text != "#"; ++e) {
        declared.nested = declared.nested || tokens[e].text == "array";
      }
    }
    if (value.kind == Token::Text || kNeverNumeric.count(value.text) != 0) return;
    const bool alone = k + 2 >= tokens.size() || tokens[k + 2].text == ";" ||
                       tokens[k + 2].text == "#" || tokens[k + 2].kind == Token::Word;
    if (value.kind == Token::Word && alone) {
      copies.emplace_back(tokens[at].text, value.text);
    } else {
      declared.neverNumeric = false;
    }
  }

  // A name whose value is another name alone is of that name's kind; one that
  // is a macro's, a loop's or a parameter's stays a candidate.
  void FollowCopies() {
    for (const auto& [name, source] : copies) {
      const DeclaredName* from = found.Find(source);
      if (from == nullptr || !from->neverNumeric || found.macros.count(source) != 0) {
        Named(name).neverNumeric = false;
      }
    }
    for (bool changed = true; changed;) {
      changed = false;
      for (const auto& [name, source] : copies) {
        const DeclaredName* from = found.Find(source);
        DeclaredName& to = Named(name);
        if (to.neverNumeric && from != nullptr && !from->neverNumeric) {
          to.neverNumeric = false;
          changed = true;
        }
      }
    }
  }
};

}  // namespace

const DeclaredName* DeclaredNames::Find(const std::string& name) const {
  for (const DeclaredName& declared : names) {
    if (declared.name == name) return &declared;
  }
  return nullptr;
}

DeclaredNames ReadDeclaredNames(const std::filesystem::path& file,
                                const std::vector<std::filesystem::path>& libraryPath) {
  Reader reader{libraryPath, {}, {}, {}};
  reader.Read(file, 0);
  reader.FollowCopies();
  return std::move(reader.found);
}

}  // namespace tintdeck::testing
