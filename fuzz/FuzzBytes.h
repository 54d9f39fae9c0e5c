#pragma once
// A fuzz input read as a program, byte by byte: each input's reader builds its own choices
// (numbers, lengths, texts) on these. Zeros once the bytes run out, so every program ends.
#include <cstdint>
#include <string_view>

namespace th {

class FuzzBytes {
 public:
  explicit FuzzBytes(std::string_view bytes) : bytes_(bytes) {}
  bool Done() const { return bytes_.empty(); }
  uint8_t Byte() {
    if (bytes_.empty()) return 0;
    uint8_t b = static_cast<uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return b;
  }

 private:
  std::string_view bytes_;
};

}  // namespace th
