#pragma once
// The pairs of colliders in contact after a physics step, by their 64-bit key (serial A, serial B),
// for the next step to tell a new contact from one that goes on. An open-addressing hash table of
// bare keys (serials start at 1, so no key is 0 and 0 marks an empty slot), small enough that a
// battle's contacts stay in the fastest cache; it is emptied in one sweep over its memory and only
// ever grows, so a steady scene keeps it without allocating.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace th {

class ContactSet {
 public:
  void Clear();
  // Adds a key (never 0) that is not in the set yet.
  void Insert(uint64_t key);
  bool Contains(uint64_t key) const;
  size_t size() const { return size_; }

 private:
  size_t Home(uint64_t key) const {
    // Fibonacci hashing spreads the serials, which run in order, over the table.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void Grow();

  std::vector<uint64_t> slots_;  // 0: empty
  int shift_ = 64;
  size_t size_ = 0;
};

}  // namespace th
