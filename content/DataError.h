#pragma once

#include <stdexcept>
#include <string>

namespace th {

// A data file that cannot be used. what() names the file and the field,
// e.g. "data/upgrades.json: atk[3].priceInGame: expected an integer", so
// that whoever edits the data can go straight to the mistake. The game does
// not start on a configuration that raised one.
class DataError : public std::runtime_error {
 public:
  DataError(const std::string& file, const std::string& fieldPath, const std::string& problem)
      : std::runtime_error(Compose(file, fieldPath, problem)),
        file_(file),
        fieldPath_(fieldPath),
        problem_(problem) {}

  const std::string& file() const { return file_; }
  const std::string& fieldPath() const { return fieldPath_; }
  const std::string& problem() const { return problem_; }

 private:
  static std::string Compose(const std::string& file, const std::string& fieldPath,
                             const std::string& problem) {
    if (fieldPath.empty()) return file + ": " + problem;
    return file + ": " + fieldPath + ": " + problem;
  }

  std::string file_;
  std::string fieldPath_;
  std::string problem_;
};

}  // namespace th
