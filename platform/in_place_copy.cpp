#include "platform/in_place_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/file_error_reason.h"
#include "platform/temporary_file.h"

namespace {

// Copies the first size bytes of from into to, both from their start; errno says why not.
bool copy_bytes(int from, int to, off_t size) {
  std::vector<char> buffer(1 << 20);
  for (off_t at = 0; at < size;) {
    const ssize_t got = pread(from, buffer.data(), buffer.size(), at);
    if (got <= 0) {
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) errno = EIO;  // shorter than it was
      return false;
    }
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

// The content of from made the whole content of to, on the disk.
bool replace_content(int from, int to, off_t size) {
  return copy_bytes(from, to, size) && ftruncate(to, size) == 0 && fsync(to) == 0;
}

}  // namespace

std::string copy_in_place(int new_version, int folder_fd, const std::string& name,
                          int backup_folder_fd, const std::string& backup_folder) {
  // Not blocking and not following a link, in case the name changed since it was checked.
  const int target = openat(folder_fd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (target < 0) return target_file_error_reason(errno);
  struct stat old {};
  struct stat written {};
  std::string failure;
  if (fstat(target, &old) != 0 || fstat(new_version, &written) != 0) {
    failure = file_error_reason(errno);
  } else if (!S_ISREG(old.st_mode)) {
    failure = not_a_file_reason;
  } else {
    // Without a copy of the old content the file is not touched: a failure part way would
    // leave it neither old nor new.
    temporary_file backup = make_temporary_file(backup_folder_fd, backup_folder);
    if (backup.fd < 0) {
      failure = file_error_reason(backup.error);
    } else if (!copy_bytes(target, backup.fd, old.st_size)) {
      failure = file_error_reason(errno);
    } else if (!replace_content(new_version, target, written.st_size)) {
      failure = file_error_reason(errno);
      if (!replace_content(backup.fd, target, old.st_size)) failure += ",原文件未能复原";
    }
    discard_temporary_file(backup);
  }
  close(target);
  return failure;
}
