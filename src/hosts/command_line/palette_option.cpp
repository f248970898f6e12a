#include "hosts/command_line/palette_option.hpp"

#include "palettes/palette_files.hpp"

namespace tintdeck {

void AddPaletteOption(CommandLine& line, std::vector<std::string>& files) {
  line.Add({.name = "palette",
            .valueName = "FILE",
            .help = "also write every colour loaded to FILE (.gpl, .css, .json, .pov or .png)",
            .apply = [&files](const std::string& value) {
              if (!PaletteFormatOf(value)) {
                throw CommandLineError("--palette: '" + value + "' does not end in " +
                                       PaletteExtensions());
              }
              files.push_back(value);
            }});
}

}  // namespace tintdeck
