/*
 * Keeps one atomic flag that threads can set and read concurrently.
 */
#include "platform/temporary_file.h"

#include <atomic>

namespace {
std::atomic<bool> only_named{false};
}

void temporary_files_named_only(bool named_only) { only_named = named_only; }
bool temporary_files_only_named() { return only_named; }
