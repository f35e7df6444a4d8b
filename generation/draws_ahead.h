// The random draws of a rejection loop's next attempts, worked out before their turn.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "commands/random_range.h"

// A copy of the generator's state runs a few attempts ahead of the loop, so that the
// records those attempts will read are already on their way from memory when the loop
// comes to them. Taking an attempt moves the process's generator to where that attempt's
// draws leave it: between attempts the generator stands where the loop without the
// look-ahead would have left it, so a loop that ends anywhere leaves the same state.
//
// draw(state, attempt) draws one attempt's numbers on state and returns false when the
// loop must end with that attempt; nothing is drawn after such an attempt.
template <typename Attempt, typename Draw>
class draws_ahead {
 public:
  static constexpr std::size_t depth = 16;

  explicit draws_ahead(Draw draw) : draw_(std::move(draw)), state_(random_generator_state()) {
    for (slot& s : ring_) refill(s);
  }

  Attempt take() {
    slot& s = ring_[next_];
    const Attempt attempt = s.attempt;
    random_generator_state() = s.state_after;
    refill(s);
    next_ = (next_ + 1) % depth;
    return attempt;
  }

 private:
  struct slot {
    Attempt attempt{};
    uint32_t state_after = 0;
  };

  void refill(slot& s) {
    if (ended_) return;
    ended_ = !draw_(state_, s.attempt);
    s.state_after = state_;
  }

  Draw draw_;
  uint32_t state_;
  bool ended_ = false;
  std::array<slot, depth> ring_{};
  std::size_t next_ = 0;
};
