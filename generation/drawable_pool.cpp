// Draws without shifting the pool: bits per slot in blocks of 64 and a Fenwick tree of the
// blocks' counts find the k-th entry not drawn yet, which is the entry a remove-and-shift
// pool would hold at position k.
#include "generation/drawable_pool.h"

#include <bit>
#include <utility>

#include "commands/random_range.h"

namespace {

constexpr std::size_t block_bits = 64;

// The position of the k-th set bit of bits (k from 1 to the number of set bits): the
// counts of the eight bytes side by side, their running sums, then the bits of one byte.
int kth_set_bit(uint64_t bits, int k) {
  uint64_t counts = bits - ((bits >> 1) & 0x5555555555555555u);
  counts = (counts & 0x3333333333333333u) + ((counts >> 2) & 0x3333333333333333u);
  counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  const uint64_t running = counts * 0x0101010101010101u;  // byte i: bits in bytes 0..i
  int byte = 0;
  while (static_cast<int>((running >> (8 * byte)) & 0xFF) < k) ++byte;
  if (byte > 0) k -= static_cast<int>((running >> (8 * (byte - 1))) & 0xFF);
  uint64_t rest = (bits >> (8 * byte)) & 0xFF;
  for (; k > 1; --k) rest &= rest - 1;
  return 8 * byte + std::countr_zero(rest);
}

}  // namespace

void drawable_pool::forget_draws() {
  tree_.clear();
  remaining_bits_.clear();
  remaining_ = 0;
  indexed_ = false;
  foreseen_ = false;
}

// Every slot remaining: full blocks, the last one as full as the slots reach, and the
// tree of their counts built in O(blocks).
void drawable_pool::build_index() {
  const std::size_t m = slots_.size();
  const std::size_t blocks = (m + block_bits - 1) / block_bits;
  remaining_bits_.assign(blocks, ~uint64_t{0});
  if (m % block_bits != 0) remaining_bits_.back() = (uint64_t{1} << (m % block_bits)) - 1;
  tree_.assign(blocks + 1, 0);
  for (std::size_t b = 1; b <= blocks; ++b) {
    tree_[b] += std::popcount(remaining_bits_[b - 1]);
    const std::size_t parent = b + (b & (~b + 1));
    if (parent <= blocks) tree_[parent] += tree_[b];
  }
  remaining_ = static_cast<int32_t>(m);
  indexed_ = true;
}

// The block that holds the k-th remaining entry, and the entry's bit there.
drawable_pool::place drawable_pool::find(int32_t k) const {
  const std::size_t blocks = remaining_bits_.size();
  std::size_t block = 0;
  for (std::size_t step = std::bit_floor(blocks); step != 0; step >>= 1) {
    if (block + step <= blocks && tree_[block + step] < k) {
      block += step;
      k -= tree_[block];
    }
  }
  return {block, kth_set_bit(remaining_bits_[block], k)};
}

void drawable_pool::foresee_next_draw() {
  foreseen_ = remaining_ > 0;
  if (!foreseen_) return;
  foreseen_from_ = random_generator_state();
  foreseen_after_ = foreseen_from_;
  foreseen_place_ = find(random_number_on(foreseen_after_, 1, remaining_));
  __builtin_prefetch(
      &slots_[foreseen_place_.block * block_bits + static_cast<std::size_t>(foreseen_place_.bit)]);
}

bool drawable_pool::draw(std::string& result) {
  if (!indexed_) build_index();
  if (remaining_ == 0) return false;

  // k from cmd_random_number(1, remaining_), as foreseen when the generator agrees.
  uint32_t& state = random_generator_state();
  place at{};
  if (foreseen_ && state == foreseen_from_) {
    at = foreseen_place_;
    state = foreseen_after_;
  } else {
    at = find(cmd_random_number(1, remaining_));
  }
  const std::size_t slot = at.block * block_bits + static_cast<std::size_t>(at.bit);

  result = std::exchange(slots_[slot], std::string());
  remaining_bits_[at.block] &= ~(uint64_t{1} << at.bit);
  for (std::size_t i = at.block + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] -= 1;
  if (--remaining_ == 0) {
    rewrite([](text_array& slots) { slots.clear(); });
    return true;
  }
  foresee_next_draw();
  return true;
}

int32_t drawable_pool::remaining_entry_count() const {
  return indexed_ ? remaining_ : static_cast<int32_t>(slots_.size());
}

text_array drawable_pool::remaining_entries() const {
  if (!indexed_) return slots_;
  text_array entries;
  entries.reserve(static_cast<std::size_t>(remaining_));
  for (std::size_t block = 0; block < remaining_bits_.size(); ++block) {
    for (uint64_t bits = remaining_bits_[block]; bits != 0; bits &= bits - 1) {
      entries.push_back(slots_[block * block_bits + std::countr_zero(bits)]);
    }
  }
  return entries;
}
