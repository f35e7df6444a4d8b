// Building the pool of the current operand count and drawing questions from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "generation/question_types.h"
#include "generation/settings_source.h"

inline constexpr double exhaustive_limit = 666;

// What a pool has left to hand out. A draw does not shift the pool: the drawn entry is
// moved out (its slot becomes an empty text and stays in place) and a Fenwick tree over
// the slots counts the entries not drawn yet, so the k-th remaining entry is found in
// O(log m). The remaining entries of a pool are its slots not drawn yet, in pool order:
// exactly what a pool that removes drawn entries and moves the later ones down would hold.
// Ask remaining_entry_count / remaining_entries rather than the pool's size. When the
// last entry is drawn the pool is cleared, so a drained pool is also an empty vector.
struct pool_index {
  std::vector<int32_t> tree;   // 1-based Fenwick tree of "not drawn yet" flags
  std::vector<uint8_t> drawn;  // 0-based, 1 for a slot already handed out
  int32_t remaining = 0;
  bool built = false;  // false: every slot of the pool counts as remaining
};

// The three process-wide arrays, each pool with its index beside it.
struct global_arrays {
  text_array selected_operators;
  question_pool two_operand_pool;
  question_pool three_operand_pool;
  pool_index two_operand_index;
  pool_index three_operand_index;
};

void init_global_arrays(global_arrays& arrays);
void free_global_arrays(global_arrays& arrays);

// Returns whether the generator filled every share: always true for an exhaustive pool,
// however small, and when no generator runs (an operand count neither "2" nor "3").
bool generate_question_pools(global_arrays& arrays, settings_source& settings);
// A drawn question, removed from the pool; the empty text when the pool is empty.
std::string draw_question(global_arrays& arrays, settings_source& settings);

// The operand count as the window holds it: the text of the selected item of the list.
std::string read_operand_count(settings_source& settings);

// `pool` is arrays.two_operand_pool or arrays.three_operand_pool.
int32_t remaining_entry_count(const global_arrays& arrays, const question_pool& pool);
text_array remaining_entries(const global_arrays& arrays, const question_pool& pool);
// Code that writes a pool directly (not through generate_question_pools) calls this after,
// so that every entry counts as remaining again. A change of size is noticed on its own.
void reset_pool_index(global_arrays& arrays, const question_pool& pool);
