// A progress callback for the generation tests: it keeps every report and asks to stop
// once its condition holds.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "generation/generation_progress.h"

struct progress_log {
  // Stops the generation at the first report whose made figure satisfies it.
  std::function<bool(int64_t made)> stop_when = [](int64_t) { return false; };
  std::vector<std::pair<int64_t, int64_t>> reports;  // made, total

  generation_progress callback() {
    return [this](int64_t made, int64_t total) {
      reports.emplace_back(made, total);
      return !stop_when(made);
    };
  }

  int64_t last_made() const { return reports.empty() ? -1 : reports.back().first; }

  // Every report has the same total, and made never falls or passes it.
  bool figures_rise_to(int64_t total) const {
    int64_t previous = 0;
    for (const auto& [made, reported_total] : reports) {
      if (reported_total != total || made < previous || made > total) return false;
      previous = made;
    }
    return true;
  }
};
