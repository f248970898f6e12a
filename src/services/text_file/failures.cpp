// The texts that go with the failure numbers, for the report of a failure
// that no handler can take.
#include "services/text_file/failures.hpp"

namespace tintdeck {

std::string_view FailureText(int16_t number) {
  switch (number) {
    case kIllegalFunctionCall:
      return "Illegal function call";
    case kOverflow:
      return "Overflow";
    case kOutOfMemory:
      return "Out of memory";
    case kTypeMismatch:
      return "Type mismatch";
    case kOutOfStringSpace:
      return "Out of string space";
    case kBadFileNameOrNumber:
      return "Bad file name or number";
    case kFileNotFound:
      return "File not found";
    case kInputPastEndOfFile:
      return "Input past end of file";
    case kBadFileName:
      return "Bad file name";
    case kDeviceUnavailable:
      return "Device unavailable";
    case kPermissionDenied:
      return "Permission denied";
    case kPathFileAccessError:
      return "Path/File access error";
    case kPathNotFound:
      return "Path not found";
    default:
      return "Unprintable error";
  }
}

}  // namespace tintdeck
