// The colour events of a recorder's trace.jsonl: what the viewer loaded.
#pragma once

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tintdeck::testing {

struct TraceColour {
  std::string name;
  std::string file;
  int line = 0;
  std::array<float, 5> value{};  // red, green, blue, alpha (the filter), transmit
  bool valid = true;
};

// The name the viewer gives a colour whose red, green and blue add up to
// more than 3, before its own.
inline const std::string kInvalidPrefix = "Invalid RGB value: ";

// A JSON string's bytes: the trace escapes only '"', '\' and \u00XX.
inline std::string JsonField(const std::string& line, const std::string& field) {
  const std::string key = "\"" + field + "\":";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return {};
  std::size_t i = at + key.size();
  if (i >= line.size() || line[i] != '"') {
    const std::size_t end = line.find_first_of(",}", i);
    return line.substr(i, end - i);
  }
  std::string bytes;
  for (++i; i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      ++i;
      if (line[i] == 'u' && i + 4 < line.size()) {
        bytes += static_cast<char>(std::strtol(line.substr(i + 1, 4).c_str(), nullptr, 16));
        i += 4;
        continue;
      }
    }
    bytes += line[i];
  }
  return bytes;
}

inline std::vector<TraceColour> TraceColours(const std::string& trace) {
  std::vector<TraceColour> colours;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("\"ev\":\"colour\"") == std::string::npos) continue;
    TraceColour colour{JsonField(line, "name"), JsonField(line, "file"),
                       std::atoi(JsonField(line, "line").c_str())};
    const char* parts[] = {"red", "green", "blue", "alpha", "transmit"};
    for (int i = 0; i < 5; ++i)
      colour.value[i] = std::strtof(JsonField(line, parts[i]).c_str(), nullptr);
    colour.valid = JsonField(line, "valid") != "false";
    if (!colour.valid && colour.name.rfind(kInvalidPrefix, 0) == 0) {
      colour.name.erase(0, kInvalidPrefix.size());
    }
    colours.push_back(colour);
  }
  return colours;
}

}  // namespace tintdeck::testing
