// Draws without shifting the pool: a Fenwick tree over the slots finds the k-th entry
// not drawn yet, which is the entry a remove-and-shift pool would hold at position k.
#include "generation/drawable_pool.h"

#include <bit>
#include <utility>

#include "commands/platform_commands.h"

void drawable_pool::forget_draws() {
  tree_.clear();
  drawn_.clear();
  remaining_ = 0;
  indexed_ = false;
}

bool drawable_pool::draw(std::string& result) {
  if (!indexed_) {
    // Every slot remaining: the tree of all ones, built in O(m).
    const std::size_t m = slots_.size();
    tree_.assign(m + 1, 0);
    for (std::size_t i = 1; i <= m; ++i) {
      tree_[i] += 1;
      const std::size_t parent = i + (i & (~i + 1));
      if (parent <= m) tree_[parent] += tree_[i];
    }
    drawn_.assign(m, 0);
    remaining_ = static_cast<int32_t>(m);
    indexed_ = true;
  }
  if (remaining_ == 0) return false;

  // The 0-based slot of the k-th remaining entry.
  int32_t k = cmd_random_number(1, remaining_);
  const std::size_t m = drawn_.size();
  std::size_t slot = 0;
  for (std::size_t step = std::bit_floor(m); step != 0; step >>= 1) {
    if (slot + step <= m && tree_[slot + step] < k) {
      slot += step;
      k -= tree_[slot];
    }
  }

  result = std::exchange(slots_[slot], std::string());
  drawn_[slot] = 1;
  for (std::size_t i = slot + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] -= 1;
  if (--remaining_ == 0) rewrite([](text_array& slots) { slots.clear(); });
  return true;
}

int32_t drawable_pool::remaining_entry_count() const {
  return indexed_ ? remaining_ : static_cast<int32_t>(slots_.size());
}

text_array drawable_pool::remaining_entries() const {
  if (!indexed_) return slots_;
  text_array entries;
  entries.reserve(static_cast<std::size_t>(remaining_));
  for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
    if (drawn_[slot] == 0) entries.push_back(slots_[slot]);
  }
  return entries;
}
