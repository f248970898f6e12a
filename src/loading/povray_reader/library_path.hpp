// POV-Ray's library path: the folders its own settings name, then those the
// command line adds.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tintdeck::povray {

// The Library_Path lines of one povray.ini text, in order.
std::vector<std::string> LibraryPathLines(std::string_view ini);

// The user's ~/.povray/3.7/povray.ini when it can be read (`home` is $HOME,
// empty when unset), else the system's /etc/povray/3.7/povray.ini, then
// `added`.
std::vector<std::string> LibraryPath(const std::string& home,
                                     const std::vector<std::string>& added);

}  // namespace tintdeck::povray
