/*
 * Copies by absolute offsets, so the position of either descriptor neither matters nor changes.
 */
#include "platform/files/file_copy.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

bool copy_bytes(int from, int to, off_t size) {
  std::vector<char> buffer(1 << 20);
  for (off_t at = 0; at < size;) {
    const ssize_t got = pread(from, buffer.data(), buffer.size(), at);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) errno = EIO;  // shorter than it was
      return false;
    }
    // pwrite may take less than asked: if 300 of 1000 bytes go out, the next turn sends the other
    // 700 to at + 300.
    for (ssize_t put = 0; put < got;) {
      const ssize_t n = pwrite(to, buffer.data() + put, static_cast<size_t>(got - put), at + put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return false;
      }
      put += n;
    }
    at += got;
  }
  return true;
}

// Cut after copying, to drop the tail of a longer old content, and flushed last, so that fsync
// covers the new length too.
bool replace_content(int from, int to, off_t size) {
  return copy_bytes(from, to, size) && ftruncate(to, size) == 0 && fsync(to) == 0;
}
