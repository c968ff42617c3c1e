#pragma once
// Growable lists of numbers, one list per grid cell, all with the same room: when a list
// is full the room of every list grows by one entry. The numbers arrive in increasing
// order, so a number already listed is the list's last entry.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kolv {

class GridLists {
 public:
  void start(int32_t lists, int32_t room) {
    room_ = room;
    count_.assign(static_cast<size_t>(lists), 0);
    items_.assign(static_cast<size_t>(lists) * static_cast<size_t>(room), 0);
  }
  void release() {
    count_ = {};
    items_ = {};
  }
  // Appends v to list n (0-based) unless it is already there; true when appended.
  bool append_new(int32_t n, int32_t v) {
    const int32_t c = count_[static_cast<size_t>(n)];
    if (c > 0 && item(n, c) == v) return false;
    if (c == room_) grow();
    items_[static_cast<size_t>(n) * static_cast<size_t>(room_) + static_cast<size_t>(c)] = v;
    count_[static_cast<size_t>(n)] = c + 1;
    return true;
  }
  int32_t count(int32_t n) const { return count_[static_cast<size_t>(n)]; }
  // Entry k (1-based) of list n.
  int32_t item(int32_t n, int32_t k) const {
    return items_[static_cast<size_t>(n) * static_cast<size_t>(room_) + static_cast<size_t>(k - 1)];
  }
  int32_t room() const { return room_; }

 private:
  void grow() {
    const size_t old = static_cast<size_t>(room_), lists = count_.size();
    std::vector<int32_t> wider(lists * (old + 1), 0);
    for (size_t n = 0; n < lists; ++n)
      for (size_t k = 0; k < old; ++k) wider[n * (old + 1) + k] = items_[n * old + k];
    items_.swap(wider);
    ++room_;
  }

  int32_t room_ = 0;
  std::vector<int32_t> count_;
  std::vector<int32_t> items_;
};

}  // namespace kolv
