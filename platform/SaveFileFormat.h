#pragma once
// The text form of the saved progress, shared by every place the save can live (a file on
// disk, the browser's local storage). Only bytes <-> records here; no I/O.
//
//   thunderhold-save 1 13118eb2
//   I gemAmountKey 100 aaf23376
//   I mapBestWavesKey10 41 89e9201a
//   F thunderamountkey 43484000 200.25 66234bfa
//   end 3 2983a958
//
// Every line ends in the CRC-32 of everything before its last space, so a line cut short or
// with a changed byte is recognised on its own and the others still read. The end line carries
// the number of records, so losing whole lines (a file cut at a line boundary) is noticed too.
// Integers are written in decimal; floats as their 32-bit pattern in hex (the value that is read
// back) followed by a readable decimal form for people (ignored when reading). Keys may hold any
// byte: '\' is written "\\", a space "\s" and other control bytes "\xHH". Records are written in
// key order, so the same progress always gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace th {

enum class SaveType : uint8_t { Int, Float };

// One saved value: its type and its 32 bits, kept as a bit pattern so that floats come back
// bit for bit (fractions, negative zero, NaN payloads included).
struct SaveValue {
  SaveType type = SaveType::Int;
  uint32_t bits = 0;

  static SaveValue Int(int32_t v) { return {SaveType::Int, static_cast<uint32_t>(v)}; }
  static SaveValue Float(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return {SaveType::Float, b};
  }
  int32_t AsInt() const { return static_cast<int32_t>(bits); }
  float AsFloat() const {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  bool operator==(const SaveValue& o) const { return type == o.type && bits == o.bits; }
  bool operator!=(const SaveValue& o) const { return !(*this == o); }
};

struct SaveEntry {
  std::string key;
  SaveValue value;
  bool operator==(const SaveEntry& o) const { return key == o.key && value == o.value; }
};

// What a read recovered, and what it had to skip.
struct SaveFileContents {
  std::vector<SaveEntry> entries;  // every intact record, in file order, each key once
  int badLines = 0;                // lines that failed their check or could not be parsed
  bool headerOk = false;           // the first line names this format and version
  bool endOk = false;              // the end line is there, last, and its count matches

  bool Damaged() const { return badLines > 0 || !headerOk || !endOk; }
  // A short phrase for the log, e.g. "2 damaged lines, end line missing".
  std::string DescribeDamage() const;
};

class SaveFileFormat {
 public:
  static constexpr std::string_view kName = "thunderhold-save";
  static constexpr int kVersion = 1;

  // Writing, into a buffer the caller may reuse: BeginFile, one AppendRecord per entry in key
  // order, then EndFile with the number of records.
  static void BeginFile(std::string& out);
  static void AppendRecord(std::string& out, std::string_view key, SaveValue value);
  static void EndFile(std::string& out, size_t recordCount);

  // The whole file for a list of entries (sorted by key here).
  static std::string Encode(std::vector<SaveEntry> entries);

  // Reads whatever is readable; never fails.
  static SaveFileContents Decode(std::string_view bytes);
};

}  // namespace th
