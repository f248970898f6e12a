// Where the reader gets the files a file includes: the disk, or memory in
// the tests and the fuzz target.
#pragma once

#include <optional>
#include <string>

namespace tintdeck::povray {

class FileSource {
 public:
  virtual ~FileSource() = default;
  // The whole text of the file of that name, or nothing when there is no
  // such readable file. Only regular files are read: a device or a FIFO
  // could give no end.
  virtual std::optional<std::string> Read(const std::string& name) = 0;
  // Why the last Read gave nothing when a file of that name is there:
  // "is a directory", "is not a regular file", "cannot be read: <reason>";
  // empty when there is none.
  virtual std::string Refusal() const { return {}; }
  // Whether the file of that name could be opened for reading; nothing is
  // read from it.
  virtual bool CanOpen(const std::string& name) { return Read(name).has_value(); }
};

class DiskFileSource : public FileSource {
 public:
  std::optional<std::string> Read(const std::string& name) override;
  std::string Refusal() const override { return refusal_; }
  bool CanOpen(const std::string& name) override;

 private:
  std::string refusal_;
};

// Line ends of every kind (CR LF, CR, LF) as line feeds.
std::string WithLineFeeds(std::string text);

}  // namespace tintdeck::povray
