/*
 * Splits marked-up text into coloured runs, or strips the tags from it. Both public walkers take
 * one token at a time from NextToken, cut its text off the front and repeat until nothing is left.
 * They pass in how many tags are open, because a closing tag counts only while one is, and so they
 * agree on what is a tag and what is literal text.
 */
#include "platform/RichText.h"

#include <cctype>

namespace th {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool StartsWithIgnoreCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> ParseHex(std::string_view digits) {
  if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
  // Alpha starts at 1, so six digits give an opaque colour; a fourth pair of 80 gives 128 / 255,
  // about 0.5.
  float channel[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < digits.size(); i += 2) {
    int hi = HexDigit(digits[i]);
    int lo = HexDigit(digits[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channel[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return Color(channel[0], channel[1], channel[2], channel[3]);
}

// One piece of a marked-up text: literal text, an opening colour tag or a closing tag.
struct Token {
  enum Kind { kText, kOpen, kClose } kind = kText;
  std::string_view text;  // kText: the literal characters
  Color color;            // kOpen: the tag's colour
};

// Reads the token at the start of `s`: a colour tag when one is well formed
// there, otherwise the literal text up to the next '<' (a lone '<' included).
Token NextToken(std::string_view s, size_t openDepth) {
  if (!s.empty() && s[0] == '<') {
    size_t close = s.find('>');
    if (close != std::string_view::npos) {
      std::string_view tag = s.substr(0, close + 1);
      if (EqualsIgnoreCase(tag, "</color>") && openDepth > 0) return {Token::kClose, tag, {}};
      if (StartsWithIgnoreCase(tag, "<color=")) {
        // The prefix takes 7 characters and the final bracket 1, so a tag of 11 characters leaves
        // a value of 3, such as red.
        std::string_view value = tag.substr(7, tag.size() - 8);
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
          value = value.substr(1, value.size() - 2);
        }
        if (value.find('<') == std::string_view::npos) {
          if (auto c = RichText::ParseColor(value)) return {Token::kOpen, tag, *c};
        }
      }
    }
    // The search starts at 1 to step over the bracket at 0; otherwise the token would be empty and
    // the callers' loops would never end.
    size_t next = s.find('<', 1);
    return {Token::kText, s.substr(0, next), {}};
  }
  return {Token::kText, s.substr(0, s.find('<')), {}};
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
  if (!value.empty() && value[0] == '#') return ParseHex(value.substr(1));
  // The named colours of the mark-up, as web pages know them.
  if (EqualsIgnoreCase(value, "white")) return Color(1, 1, 1, 1);
  if (EqualsIgnoreCase(value, "red")) return Color(1, 0, 0, 1);
  if (EqualsIgnoreCase(value, "green")) return Color(0, 128.0f / 255.0f, 0, 1);
  if (EqualsIgnoreCase(value, "yellow")) return Color(1, 1, 0, 1);
  return std::nullopt;
}

std::vector<RichTextSpan> RichText::Parse(std::string_view markup, Color baseColor) {
  std::vector<RichTextSpan> spans;
  std::vector<Color> open;  // colours of the tags still open, innermost last
  while (!markup.empty()) {
    Token t = NextToken(markup, open.size());
    markup.remove_prefix(t.text.size());
    if (t.kind == Token::kOpen) {
      Color c = t.color;
      // Tags fade with the base colour: a tag alpha of 0.5 on a base alpha of 0.5 gives 0.25.
      // Nested tags are multiplied by the base only, not by each other.
      c.a *= baseColor.a;
      open.push_back(c);
      continue;
    }
    if (t.kind == Token::kClose) {
      // The stack can't be empty here, since NextToken gives a closing token only when the depth
      // passed in is above zero.
      open.pop_back();
      continue;
    }
    Color color = open.empty() ? baseColor : open.back();
    // Neighbouring pieces of one colour are joined, so a lone bracket does not split a run.
    if (!spans.empty() && spans.back().color == color) {
      spans.back().text.append(t.text);
    } else {
      spans.push_back({std::string(t.text), color});
    }
  }
  return spans;
}

std::string RichText::PlainText(std::string_view markup) {
  std::string plain;
  plain.reserve(markup.size());
  size_t depth = 0;
  while (!markup.empty()) {
    Token t = NextToken(markup, depth);
    markup.remove_prefix(t.text.size());
    if (t.kind == Token::kOpen) {
      ++depth;
    } else if (t.kind == Token::kClose) {
      --depth;
    } else {
      plain.append(t.text);
    }
  }
  return plain;
}

}  // namespace th
