#pragma once
// Files built into the program, found by their path before the file system is asked. A program
// without a file system of its own (the browser's core) carries its data files this way.
#include <string>
#include <string_view>

namespace th {

// Puts `bytes` under `path`; the bytes are static data and outlive every reader.
void EmbedFile(const std::string& path, std::string_view bytes);

// The bytes built in under `path`, or nullptr when there are none.
const std::string_view* EmbeddedFile(const std::string& path);

}  // namespace th
