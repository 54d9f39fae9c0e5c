/*
 * Turns save entries into lines of text and back, with a checksum on each line so that damage
 * costs only the lines it touches. Writing goes BeginFile, AppendRecord per entry, then EndFile
 * with their number; Encode does this in one go. Decode checks each line, keeps the records that
 * are intact and notes what is wrong with the header, the lines and the end, which DescribeDamage
 * puts into words.
 */
#include "platform/SaveFileFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>

namespace th {
namespace {

constexpr std::string_view kEndTag = "end ";
constexpr char kHex[] = "0123456789abcdef";

// CRC-32 (the common reflected 0xEDB88320 form): catches every changed byte in a line.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The usual check value holds: "123456789" gives cbf43926.
uint32_t Crc32(std::string_view s) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Keeps leading zeros, 255 becoming "000000ff", because the readers count on exactly eight digits.
void AppendHex8(std::string& out, uint32_t v) {
  for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(v >> shift) & 0xF];
}

// Lower-case hex digits only, as written.
std::optional<uint32_t> ParseHex(std::string_view s) {
  uint32_t v = 0;
  for (char ch : s) {
    // The length 16 leaves out the terminator of kHex, so a zero byte in a damaged file is not
    // taken for a digit.
    const char* p = std::char_traits<char>::find(kHex, 16, ch);
    if (!p) return std::nullopt;
    v = (v << 4) | static_cast<uint32_t>(p - kHex);
  }
  return v;
}

std::optional<uint32_t> ParseHex8(std::string_view s) {
  if (s.size() != 8) return std::nullopt;
  return ParseHex(s);
}

// The whole field must be the number: "12x", an empty field and a value too large for T, such as
// 2147483648 for int32_t, all give nullopt.
template <class T>
std::optional<T> ParseDecimal(std::string_view s) {
  T v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Finishes a line: the checksum of what the line holds so far, then the newline.
void EndLine(std::string& out, size_t lineStart) {
  // Covers only this line from lineStart on, without the space and newline added next; CheckedBody
  // cuts off the same part before comparing.
  uint32_t crc = Crc32(std::string_view(out).substr(lineStart));
  out += ' ';
  AppendHex8(out, crc);
  out += '\n';
}

// The part of a line before its checksum, if the checksum matches.
std::optional<std::string_view> CheckedBody(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // a file passed through CRLF
  // Nine characters are the space and eight hex digits: from "end 2 " plus the digits, "end 2"
  // remains as the body.
  if (line.size() < 9 || line[line.size() - 9] != ' ') return std::nullopt;
  std::optional<uint32_t> crc = ParseHex8(line.substr(line.size() - 8));
  std::string_view body = line.substr(0, line.size() - 9);
  if (!crc || *crc != Crc32(body)) return std::nullopt;
  return body;
}

// Keeps spaces and line breaks out of the written key, since those separate fields and lines: a
// key of "a", space, "b", newline becomes "a\sb\x0a". Bytes from 0x80 up pass unchanged, which is
// why ch is unsigned.
void AppendEscapedKey(std::string& out, std::string_view key) {
  for (unsigned char ch : key) {
    if (ch == '\\') {
      out += "\\\\";
    } else if (ch == ' ') {
      out += "\\s";
    } else if (ch < 0x20 || ch == 0x7F) {
      out += "\\x";
      out += kHex[ch >> 4];
      out += kHex[ch & 0xF];
    } else {
      out += static_cast<char>(ch);
    }
  }
}

std::optional<std::string> UnescapeKey(std::string_view s) {
  std::string key;
  key.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      key += s[i];
      continue;
    }
    if (i + 1 >= s.size()) return std::nullopt;
    char kind = s[++i];
    if (kind == '\\') {
      key += '\\';
    } else if (kind == 's') {
      key += ' ';
    } else if (kind == 'x' && i + 2 < s.size()) {
      std::optional<uint32_t> byte = ParseHex(s.substr(i + 1, 2));
      if (!byte) return std::nullopt;
      key += static_cast<char>(*byte);
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return key;
}

// The shortest decimal form that reads back to the same float; only for people reading the file.
void AppendReadableFloat(std::string& out, float v) {
  char buf[32];
  // Nine digits are enough for any float, while 0.1f already stops at one. NaN equals nothing, so
  // it runs through all nine and keeps the last form.
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  out += buf;
}

// Splits "a b c" at single spaces; keys are escaped, so no field holds a space.
std::vector<std::string_view> Fields(std::string_view body) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  // Runs one past the end to close the last field. Two spaces in a row give an empty field, which
  // is how an empty key reads back.
  for (size_t i = 0; i <= body.size(); ++i) {
    if (i == body.size() || body[i] == ' ') {
      fields.push_back(body.substr(start, i - start));
      start = i + 1;
    }
  }
  return fields;
}

std::optional<SaveEntry> ParseRecord(std::string_view body) {
  std::vector<std::string_view> f = Fields(body);
  if (f.size() == 3 && f[0] == "I") {
    std::optional<std::string> key = UnescapeKey(f[1]);
    std::optional<int32_t> v = ParseDecimal<int32_t>(f[2]);
    if (key && v) return SaveEntry{std::move(*key), SaveValue::Int(*v)};
  } else if (f.size() == 4 && f[0] == "F" && !f[3].empty()) {
    std::optional<std::string> key = UnescapeKey(f[1]);
    std::optional<uint32_t> bits = ParseHex8(f[2]);
    if (key && bits) return SaveEntry{std::move(*key), SaveValue{SaveType::Float, *bits}};
  }
  return std::nullopt;
}

std::string HeaderBody() {
  return std::string(SaveFileFormat::kName) + " " + std::to_string(SaveFileFormat::kVersion);
}

}  // namespace

// Empty when nothing is wrong; otherwise the findings are joined by commas.
std::string SaveFileContents::DescribeDamage() const {
  std::string s;
  auto add = [&s](const std::string& part) { s += (s.empty() ? "" : ", ") + part; };
  if (!headerOk) add("header missing or unreadable");
  if (badLines > 0) {
    add(std::to_string(badLines) + (badLines == 1 ? " damaged line" : " damaged lines"));
  }
  if (!endOk) add("end line missing or wrong, so lines were lost or the file was cut short");
  return s;
}

void SaveFileFormat::BeginFile(std::string& out) {
  size_t start = out.size();
  out += HeaderBody();
  EndLine(out, start);
}

void SaveFileFormat::AppendRecord(std::string& out, std::string_view key, SaveValue value) {
  size_t start = out.size();
  if (value.type == SaveType::Int) {
    out += "I ";
    AppendEscapedKey(out, key);
    out += ' ';
    out += std::to_string(value.AsInt());
  } else {
    out += "F ";
    AppendEscapedKey(out, key);
    out += ' ';
    AppendHex8(out, value.bits);
    out += ' ';
    AppendReadableFloat(out, value.AsFloat());
  }
  EndLine(out, start);
}

// recordCount must be the number of records appended since BeginFile. It reveals a line that
// vanished whole, which no checksum can.
void SaveFileFormat::EndFile(std::string& out, size_t recordCount) {
  size_t start = out.size();
  out += kEndTag;
  out += std::to_string(recordCount);
  EndLine(out, start);
}

std::string SaveFileFormat::Encode(std::vector<SaveEntry> entries) {
  // Sorted by key, so the same entries give the same bytes in whatever order they came. Keys
  // should be unique, as Decode counts a repeated one as damaged.
  std::sort(entries.begin(), entries.end(),
            [](const SaveEntry& a, const SaveEntry& b) { return a.key < b.key; });
  std::string out;
  BeginFile(out);
  for (const SaveEntry& e : entries) AppendRecord(out, e.key, e.value);
  EndFile(out, entries.size());
  return out;
}

SaveFileContents SaveFileFormat::Decode(std::string_view bytes) {
  SaveFileContents c;
  std::set<std::string, std::less<>> seen;
  const std::string header = HeaderBody();
  size_t recordLines = 0;  // lines between header and end line, intact or not
  bool sawEnd = false;
  std::optional<size_t> endCount;

  for (size_t pos = 0; pos < bytes.size();) {
    const bool first = pos == 0;
    // A last line without a newline runs to the end of the bytes, and pos then passes the end and
    // stops the loop.
    const size_t nl = std::min(bytes.find('\n', pos), bytes.size());
    const std::string_view line = bytes.substr(pos, nl - pos);
    pos = nl + 1;

    std::optional<std::string_view> body = CheckedBody(line);
    if (first) {
      // The first line is the header's place. Only a record that is intact there counts as a
      // record; anything else is the header, damaged.
      c.headerOk = body && *body == header;
      // An intact record in this place goes on to be read like the others, with headerOk left
      // false. A damaged header is not counted in badLines.
      if (c.headerOk || !body || !ParseRecord(*body)) continue;
    }
    if (sawEnd) {  // nothing belongs after the end line
      ++c.badLines;
      continue;
    }
    if (body && body->substr(0, kEndTag.size()) == kEndTag) {
      sawEnd = true;
      endCount = ParseDecimal<size_t>(body->substr(kEndTag.size()));
      continue;
    }
    // Damaged lines count too, so one fault is not reported twice: with one of three records
    // damaged, badLines is 1 and the end count still fits. With one line gone, 2 is compared with
    // 3 and endOk is false.
    ++recordLines;
    std::optional<SaveEntry> entry = body ? ParseRecord(*body) : std::nullopt;
    // The first record of a key wins; a later one with the same key counts as damaged.
    if (!entry || !seen.insert(entry->key).second) {
      ++c.badLines;
      continue;
    }
    c.entries.push_back(std::move(*entry));
  }
  // An end line whose number could not be read leaves endCount empty, which equals no count.
  c.endOk = sawEnd && endCount == recordLines;
  return c;
}

}  // namespace th
