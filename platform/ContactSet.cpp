#include "platform/ContactSet.h"

#include <algorithm>
#include <bit>

namespace th {

void ContactSet::Clear() {
  if (size_ == 0) return;
  std::fill(slots_.begin(), slots_.end(), 0);
  size_ = 0;
}

bool ContactSet::Contains(uint64_t key) const {
  if (slots_.empty()) return false;
  size_t mask = slots_.size() - 1;
  for (size_t i = Home(key);; i = (i + 1) & mask) {
    uint64_t k = slots_[i];
    if (k == key) return true;
    if (k == 0) return false;
  }
}

void ContactSet::Insert(uint64_t key) {
  // At most five eighths full: probes stay short, and the table stays small.
  if ((size_ + 1) * 8 > slots_.size() * 5) Grow();
  size_t mask = slots_.size() - 1;
  size_t i = Home(key);
  while (slots_[i] != 0) i = (i + 1) & mask;
  slots_[i] = key;
  ++size_;
}

void ContactSet::Grow() {
  std::vector<uint64_t> old;
  old.swap(slots_);
  size_t capacity = old.empty() ? 64 : old.size() * 2;
  slots_.assign(capacity, 0);
  shift_ = 64 - std::countr_zero(capacity);
  size_ = 0;
  for (uint64_t k : old) {
    if (k != 0) Insert(k);
  }
}

}  // namespace th
