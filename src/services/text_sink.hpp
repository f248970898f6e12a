// Where a program's words go: standard output or error, a test's string
// stream, or nowhere. Any stream that takes `<< std::string_view`, flushes and
// tells afterwards whether all of it was written will do, so the page can
// give its own and carry none of the C++ streams or their locale.
#pragma once

#include <cstddef>
#include <string_view>

namespace tintdeck {

template <class Stream>
concept TextStream = requires(Stream& stream, std::string_view text) {
  stream << text;
  stream.flush();
  static_cast<bool>(stream);
};

class TextSink {
 public:
  TextSink() = default;
  TextSink(std::nullptr_t) {}
  // Each converts, as the stream itself would have been passed.
  template <TextStream Stream>
  TextSink(Stream& stream) : stream_(&stream), write_(&WriteTo<Stream>), flush_(&FlushOf<Stream>) {}
  template <TextStream Stream>
  TextSink(Stream* stream) : stream_(stream), write_(&WriteTo<Stream>), flush_(&FlushOf<Stream>) {}

  // There is somewhere to say things.
  explicit operator bool() const { return stream_ != nullptr; }

  // Goes nowhere when there is nowhere to say it.
  const TextSink& operator<<(std::string_view text) const {
    if (stream_ != nullptr) write_(stream_, text);
    return *this;
  }

  // Flushes the stream; tells whether everything said so far reached it.
  bool Flush() const { return stream_ == nullptr || flush_(stream_); }

 private:
  template <class Stream>
  static void WriteTo(void* stream, std::string_view text) {
    *static_cast<Stream*>(stream) << text;
  }
  template <class Stream>
  static bool FlushOf(void* stream) {
    Stream& to = *static_cast<Stream*>(stream);
    to.flush();
    return static_cast<bool>(to);
  }

  void* stream_ = nullptr;
  void (*write_)(void*, std::string_view) = nullptr;
  bool (*flush_)(void*) = nullptr;
};

}  // namespace tintdeck
