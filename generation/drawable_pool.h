// A question pool together with what it has handed out, so that no writer of the pool can
// leave a stale draw index behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "generation/question_types.h"

// A draw does not shift the pool: the drawn entry is moved out (its slot becomes an empty
// text and stays in place) and a Fenwick tree over the slots counts the entries not drawn
// yet, so the k-th remaining entry is found in O(log m). The remaining entries are the
// slots not drawn yet, in pool order: exactly what a pool that removes drawn entries and
// moves the later ones down would hold. When the last entry is drawn the slots are
// released. Every write of the entries makes each of them remaining again.
class drawable_pool {
 public:
  drawable_pool() = default;
  // Implicit: a pool is written by assigning it its entries.
  drawable_pool(text_array entries) : slots_(std::move(entries)) {}

  // Lets write change the slots in place (a generator filling the pool); afterwards every
  // slot is an entry to draw.
  template <typename Write>
  void rewrite(Write&& write) {
    forget_draws();
    std::forward<Write>(write)(slots_);
  }

  // Moves the k-th remaining entry into result for a random k from cmd_random_number;
  // false, with result untouched, when nothing remains.
  bool draw(std::string& result);

  int32_t remaining_entry_count() const;
  text_array remaining_entries() const;
  bool empty() const { return remaining_entry_count() == 0; }
  // The heap that the draw index holds beside the entries.
  std::size_t index_bytes() const {
    return tree_.capacity() * sizeof(int32_t) + drawn_.capacity() * sizeof(uint8_t);
  }

 private:
  void forget_draws();

  text_array slots_;
  std::vector<int32_t> tree_;   // 1-based Fenwick tree of "not drawn yet" flags
  std::vector<uint8_t> drawn_;  // 0-based, 1 for a slot already handed out
  int32_t remaining_ = 0;
  bool indexed_ = false;  // false: no draw since the last write, every slot remains
};
