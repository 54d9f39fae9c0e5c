#include "platform/EmbeddedFiles.h"

#include <map>

namespace th {
namespace {

// Filled while the program starts (the generated file registers its files from a static
// object), so the table is made on first use.
std::map<std::string, std::string_view, std::less<>>& Files() {
  static std::map<std::string, std::string_view, std::less<>> files;
  return files;
}

}  // namespace

void EmbedFile(const std::string& path, std::string_view bytes) { Files()[path] = bytes; }

const std::string_view* EmbeddedFile(const std::string& path) {
  const auto& files = Files();
  auto it = files.find(path);
  return it == files.end() ? nullptr : &it->second;
}

}  // namespace th
