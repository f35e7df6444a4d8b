// What a long random generation tells its caller while it runs, and how it is stopped.
#pragma once

#include <cstdint>
#include <functional>

// Handed how much of the generation is done and how much there is in all, counted in
// questions; returns whether to go on. An empty function is never called.
using generation_progress = std::function<bool(int64_t made, int64_t total)>;

// Steps between two reports: often enough that reports come well under a millisecond
// apart, rare enough that the call does not show in the sampling time.
inline constexpr int32_t steps_per_report = 1024;

// Counts the steps of a generation (attempts, or texts prepared) and reports every
// steps_per_report of them. It draws no random number, so a generation with reports
// draws what one without does. A step costs one count and one test, with or without a
// callback. Once the callback has asked to stop, every report says stop.
class progress_reporter {
 public:
  progress_reporter(const generation_progress& progress, int64_t total)
      : progress_(progress), total_(total), reporting_(static_cast<bool>(progress)) {}

  // One step done, made questions so far; false when this step's report asked to stop.
  bool go_on(int64_t made) {
    if (--steps_left_ > 0) return true;
    steps_left_ = steps_per_report;
    return report(made);
  }

  // Reports at once, for a generation that counts its own steps.
  bool report(int64_t made) {
    if (reporting_ && !stopped_) stopped_ = !progress_(made, total_);
    return !stopped_;
  }

  bool reporting() const { return reporting_; }
  bool stopped() const { return stopped_; }

 private:
  const generation_progress& progress_;
  int64_t total_;
  bool reporting_;
  bool stopped_ = false;
  int32_t steps_left_ = steps_per_report;
};
