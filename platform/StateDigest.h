#pragma once
// A fingerprint of a session's state, to tell whether two sessions (a recording and its replay,
// a native run and a WebAssembly one) came to the same end: every registered field of every class
// that has a live object, each list element included, the engine's clocks and random draws, and
// every saved entry. Values are taken in
// the registry's text form (floats in their shortest exact form), so equal digests mean equal
// values bit for bit, not merely close ones.
#include <string>
#include <vector>

namespace th {

class Engine;
class FieldRegistry;

class StateDigest {
 public:
  // The state as lines, in name order: "Class.field = value", "Class.list.size = n" then
  // "Class.list[i] = value", "Class = none" for a class with no live object, then
  // "clock frames=… steps=… real=…", "random draws=…", and "save KEY int 5" /
  // "save KEY float 0x41400000" for every saved entry.
  static std::vector<std::string> Lines(const FieldRegistry& fields, Engine& engine);
  // 64-bit FNV-1a over those lines, as 16 lower-case hex digits.
  static std::string Of(const FieldRegistry& fields, Engine& engine);
  static std::string Hash(const std::vector<std::string>& lines);
};

}  // namespace th
