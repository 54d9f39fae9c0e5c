#include "platform/ContactSet.h"

#include <bit>

namespace th {

void ContactSet::Clear(size_t room) {
  size_ = 0;
  if (++filling_ == 0) {
    // After four billion fillings the count comes round: forget the old marks for good.
    for (Slot& s : slots_) s.filling = 0;
    filling_ = 1;
  }
  while (room * 2 > slots_.size()) Grow();
}

bool ContactSet::Contains(uint64_t key) const {
  if (slots_.empty()) return false;
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.filling != filling_) return false;
    if (s.key == key) return true;
  }
}

void ContactSet::Grow() {
  std::vector<Slot> old;
  old.swap(slots_);
  size_t capacity = old.empty() ? 64 : old.size() * 2;
  slots_.assign(capacity, Slot{});
  shift_ = 64 - std::countr_zero(capacity);
  uint32_t oldFilling = filling_;
  filling_ = 1;  // every slot starts empty again at 0
  size_ = 0;
  for (const Slot& s : old) {
    if (s.filling == oldFilling) Insert(s.key);
  }
}

}  // namespace th
