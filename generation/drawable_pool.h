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
// text and stays in place) and the index counts the slots not drawn yet, so the k-th
// remaining entry is found without moving any. The remaining entries are the slots not
// drawn yet, in pool order: exactly what a pool that removes drawn entries and moves the
// later ones down would hold. When the last entry is drawn the slots are released. Every
// write of the entries makes each of them remaining again.
//
// The index holds one bit per slot, 64 slots to a block, and a Fenwick tree of the blocks'
// counts: a draw finds its block in O(log(m / 64)) steps over a tree small enough to stay
// in the cache, then its slot among the block's bits. After each draw the next one is
// worked out on a copy of the generator's state and its entry fetched from memory while
// the caller uses this one; the next draw takes that slot when the generator still stands
// where the copy was taken, and otherwise finds its own.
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
    return tree_.capacity() * sizeof(int32_t) + remaining_bits_.capacity() * sizeof(uint64_t);
  }

 private:
  // A slot: its block, and its bit there.
  struct place {
    std::size_t block;
    int bit;
  };

  void forget_draws();
  void build_index();
  place find(int32_t k) const;
  void foresee_next_draw();

  text_array slots_;
  std::vector<uint64_t> remaining_bits_;  // bit j of block b: slot 64 b + j not drawn yet
  std::vector<int32_t> tree_;             // 1-based Fenwick tree of the blocks' counts
  int32_t remaining_ = 0;
  bool indexed_ = false;  // false: no draw since the last write, every slot remains
  // The next draw as foreseen: the generator's state it starts from and leaves, its slot.
  bool foreseen_ = false;
  uint32_t foreseen_from_ = 0;
  uint32_t foreseen_after_ = 0;
  place foreseen_place_{};
};
