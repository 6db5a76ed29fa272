#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// Bad data in a file the game reads: a catalogue, a template, a scene layout, a stored value. The message
// names the file and the member path ("game_data: levels[3].dataId: expected a number"), so a designer can
// find it.
class DataError : public std::runtime_error {
 public:
  DataError(std::string file, std::string member, const std::string& message)
      : std::runtime_error(compose(file, member, message)),
        file_(std::move(file)),
        member_(std::move(member)),
        message_(message) {}

  const std::string& file() const { return file_; }
  const std::string& member() const { return member_; }  // empty when the fault is the file as a whole
  const std::string& message() const { return message_; }

 private:
  static std::string compose(const std::string& file, const std::string& member, const std::string& message) {
    return member.empty() ? file + ": " + message : file + ": " + member + ": " + message;
  }
  std::string file_, member_, message_;
};

}  // namespace engine
