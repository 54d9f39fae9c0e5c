#pragma once
// The pairs of colliders in contact after a physics step, by their 64-bit key (serial A, serial B),
// for the next step to tell a new contact from one that goes on. An open-addressing hash table
// that is emptied in one step (each slot remembers the filling it was written in) and only ever
// grows, so a steady scene keeps it without allocating.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace th {

class ContactSet {
 public:
  // Empties the set, with room for `room` keys that come without growing.
  void Clear(size_t room = 0);
  // Adds a key that is not in the set yet.
  void Insert(uint64_t key) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();  // at most half full: probes stay short
    Place(key);
  }
  // Adds a key that is not in the set yet, while there is room made for it by Clear.
  void InsertInRoom(uint64_t key) { Place(key); }
  bool Contains(uint64_t key) const;
  size_t size() const { return size_; }

 private:
  struct Slot {
    uint64_t key = 0;
    uint32_t filling = 0;  // in use when it equals the set's filling
  };
  size_t Home(uint64_t key) const {
    // Fibonacci hashing spreads the serials, which run in order, over the table.
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void Grow();
  void Place(uint64_t key) {
    size_t mask = slots_.size() - 1;
    size_t i = Home(key);
    while (slots_[i].filling == filling_) i = (i + 1) & mask;
    slots_[i] = {key, filling_};
    ++size_;
  }

  std::vector<Slot> slots_;
  int shift_ = 64;
  uint32_t filling_ = 1;
  size_t size_ = 0;
};

}  // namespace th
