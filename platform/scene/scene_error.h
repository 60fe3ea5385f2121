// The one error a bad scene or template file gives: it names the file, the object path and the
// field (where there is one), so a designer can find the fault.
#pragma once

#include <stdexcept>
#include <string>

namespace qm {

class SceneError : public std::runtime_error {
public:
  SceneError(const std::string& file, const std::string& objectPath, const std::string& field,
             const std::string& message)
      : std::runtime_error(compose(file, objectPath, field, message)), file_(file), objectPath_(objectPath),
        field_(field) {}

  const std::string& file() const { return file_; }
  const std::string& objectPath() const { return objectPath_; }
  const std::string& field() const { return field_; }

private:
  static std::string compose(const std::string& file, const std::string& objectPath, const std::string& field,
                             const std::string& message) {
    std::string s = file.empty() ? std::string("scene") : file;
    if (!objectPath.empty()) s += ": object " + objectPath;
    if (!field.empty()) s += ": field '" + field + "'";
    return s + ": " + message;
  }
  std::string file_, objectPath_, field_;
};

} // namespace qm
