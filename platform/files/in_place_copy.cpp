#include "platform/files/in_place_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/backup_file.h"
#include "platform/files/file_copy.h"
#include "platform/files/file_error_reason.h"

namespace {

// The new content into the target open as target (old: as it was), the old content kept in
// a backup until the target is whole again.
std::string copy_with_backup(int new_version, off_t new_size, int target, const struct stat& old,
                             int folder_fd, const std::string& folder, const std::string& name,
                             bool folder_takes_names) {
  // Without a whole copy of the old content on the disk the file is not touched: a failure
  // or kill part way would leave it neither old nor new.
  backup_file backup = make_backup(target, old, folder_takes_names ? folder_fd : -1, folder, name);
  if (backup.fd < 0) return file_error_reason(backup.error);
  if (replace_content(new_version, target, new_size)) {
    remove_backup(backup);
    return {};
  }
  std::string failure = file_error_reason(errno);
  if (replace_content(backup.fd, target, old.st_size)) {
    remove_backup(backup);
    return failure;
  }
  failure += ",原文件未能复原,它的内容保存在 " + backup.path();
  keep_backup(backup);
  return failure;
}

}  // namespace

std::string copy_in_place(int new_version, int folder_fd, const std::string& folder,
                          const std::string& name, bool folder_takes_names) {
  // Not blocking and not following a link, in case the name changed since it was checked.
  const int target = openat(folder_fd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (target < 0) return target_file_error_reason(errno);
  struct stat old {};
  struct stat written {};
  std::string failure;
  if (fstat(target, &old) != 0 || fstat(new_version, &written) != 0)
    failure = file_error_reason(errno);
  else if (!S_ISREG(old.st_mode))
    failure = not_a_file_reason;
  else
    failure = copy_with_backup(new_version, written.st_size, target, old, folder_fd, folder, name,
                               folder_takes_names);
  close(target);
  return failure;
}
