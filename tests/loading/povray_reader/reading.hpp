// What the reader's tests share: files held in memory and one reading of
// them, with the colours it handed on.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "loading/povray_reader/povray_reader.hpp"

namespace tintdeck::povray::testing {

class MemoryFiles : public FileSource {
 public:
  std::optional<std::string> Read(const std::string& name) override {
    asked.push_back(name);
    const auto found = files.find(name);
    if (found == files.end()) return std::nullopt;
    return found->second;
  }
  std::map<std::string, std::string> files;
  std::vector<std::string> asked;
};

struct Reading {
  explicit Reading(std::string text, std::map<std::string, std::string> files = {},
                   ReaderLimits limits = {}, std::vector<std::string> libraryPath = {}) {
    source.files = std::move(files);
    reader = std::make_unique<PovrayReader>(source, std::move(libraryPath), limits);
    reader->Read("MAIN.POV", std::move(text),
                 [this](const ParseResult& result) { colours.push_back(result); });
  }
  // The names handed on, in order.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ParseResult& colour : colours) names.push_back(colour.name);
    return names;
  }
  std::string Notes() const {
    std::string all;
    for (const std::string& note : reader->Notes()) all += note + "\n";
    return all;
  }
  MemoryFiles source;
  std::unique_ptr<PovrayReader> reader;
  std::vector<ParseResult> colours;
};

}  // namespace tintdeck::povray::testing
