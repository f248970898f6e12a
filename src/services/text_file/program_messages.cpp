// Messages on standard error: one line each, beginning with the program's name;
// a name typed with a line end or an escape sequence in it shows them written out.
#include "services/text_file/program_messages.hpp"

#include "services/services.hpp"
#include "services/text_file/command_tail.hpp"
#include "services/text_file/failures.hpp"
#include "services/text_file/typed_text.hpp"

namespace tintdeck {
namespace {

// The failures that the opening or reading of the colour file raises: the
// file's name tells the user what to mend.
bool ConcernsTheFile(int16_t number) {
  switch (number) {
    case kBadFileNameOrNumber:
    case kFileNotFound:
    case kBadFileName:
    case kDeviceUnavailable:
    case kPermissionDenied:
    case kPathFileAccessError:
    case kPathNotFound:
      return true;
    default:
      return false;
  }
}

void Tell(const Services& services, const std::string& text) {
  const TextSink& messages = services.settings.messages;
  messages << services.settings.name << ": " << text << "\n";
  messages.Flush();
}

}  // namespace

std::optional<std::string> ColorFileNameAsTyped(const Services& services) {
  const std::optional<std::string>& asked = services.colorFile.NameAsked();
  if (!asked) return std::nullopt;
  // The tail reaches the program in capitals; any other name (the default)
  // was never typed.
  if (*asked == CommandTail(services.typedCommandTail)) {
    return TailAsTyped(services.typedCommandTail);
  }
  return asked;
}

std::string FailureMessage(const Services& services, int16_t number) {
  const std::string text(FailureText(number));
  const std::string numbered = "error " + std::to_string(number);
  const std::optional<std::string> name = ColorFileNameAsTyped(services);
  if (ConcernsTheFile(number) && name && !name->empty()) {
    return OnOneLine(*name) + ": " + text + " (" + numbered + ")";
  }
  return numbered + ": " + text;
}

void TellFailure(const Services& services, int16_t number) {
  Tell(services, FailureMessage(services, number));
}

void TellLineFeedText(const Services& services) {
  const std::optional<std::string> typed = ColorFileNameAsTyped(services);
  const std::string name = typed ? OnOneLine(*typed) : "the colour file";
  Tell(services, name +
                     " has Linux line ends (a line feed alone), so it reads as one single line;"
                     " --unix-text reads it as Linux text");
}

}  // namespace tintdeck
