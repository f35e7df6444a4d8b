// Draws without shifting the pool: a Fenwick tree over the slots finds the k-th entry
// not drawn yet, which is the entry a remove-and-shift pool would hold at position k.
#include <bit>
#include <utility>

#include "generation/pool_building.h"
#include "platform/commands/platform_commands.h"

namespace {

pool_index& index_of(global_arrays& arrays, const question_pool& pool) {
  return &pool == &arrays.two_operand_pool ? arrays.two_operand_index : arrays.three_operand_index;
}

const pool_index& index_of(const global_arrays& arrays, const question_pool& pool) {
  return &pool == &arrays.two_operand_pool ? arrays.two_operand_index : arrays.three_operand_index;
}

bool index_fits(const pool_index& index, const question_pool& pool) {
  return index.built && index.drawn.size() == pool.size();
}

// Every slot remaining: the tree of all ones, built in O(m).
void build_index(pool_index& index, const question_pool& pool) {
  const std::size_t m = pool.size();
  index.tree.assign(m + 1, 0);
  for (std::size_t i = 1; i <= m; ++i) {
    index.tree[i] += 1;
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= m) index.tree[parent] += index.tree[i];
  }
  index.drawn.assign(m, 0);
  index.remaining = static_cast<int32_t>(m);
  index.built = true;
}

// The 0-based slot of the k-th remaining entry, 1 <= k <= remaining.
std::size_t find_remaining(const pool_index& index, int32_t k) {
  const std::size_t m = index.drawn.size();
  std::size_t position = 0;
  for (std::size_t step = std::bit_floor(m); step != 0; step >>= 1) {
    if (position + step <= m && index.tree[position + step] < k) {
      position += step;
      k -= index.tree[position];
    }
  }
  return position;
}

void mark_drawn(pool_index& index, std::size_t slot) {
  index.drawn[slot] = 1;
  for (std::size_t i = slot + 1; i < index.tree.size(); i += i & (~i + 1)) index.tree[i] -= 1;
  --index.remaining;
}

bool draw_from(global_arrays& arrays, question_pool& pool, std::string& result) {
  pool_index& index = index_of(arrays, pool);
  if (!index_fits(index, pool)) build_index(index, pool);
  if (index.remaining == 0) return false;
  const std::size_t slot = find_remaining(index, cmd_random_number(1, index.remaining));
  result = std::exchange(pool[slot], std::string());
  mark_drawn(index, slot);
  if (index.remaining == 0) {
    pool.clear();
    reset_pool_index(arrays, pool);
  }
  return true;
}

}  // namespace

std::string draw_question(global_arrays& arrays, settings_source& settings) {
  std::string result;
  if (read_operand_count(settings) == "2") draw_from(arrays, arrays.two_operand_pool, result);
  if (read_operand_count(settings) == "3") draw_from(arrays, arrays.three_operand_pool, result);
  return result;
}

int32_t remaining_entry_count(const global_arrays& arrays, const question_pool& pool) {
  const pool_index& index = index_of(arrays, pool);
  return index_fits(index, pool) ? index.remaining : static_cast<int32_t>(pool.size());
}

text_array remaining_entries(const global_arrays& arrays, const question_pool& pool) {
  const pool_index& index = index_of(arrays, pool);
  if (!index_fits(index, pool)) return pool;
  text_array entries;
  entries.reserve(static_cast<std::size_t>(index.remaining));
  for (std::size_t slot = 0; slot < pool.size(); ++slot) {
    if (index.drawn[slot] == 0) entries.push_back(pool[slot]);
  }
  return entries;
}

void reset_pool_index(global_arrays& arrays, const question_pool& pool) {
  pool_index& index = index_of(arrays, pool);
  index.tree.clear();
  index.drawn.clear();
  index.remaining = 0;
  index.built = false;
}
