// The new version is a temporary file in the target's folder. Once complete it is flushed,
// given the old file's mode, owner and group, linked under a hidden name and renamed over
// the target, and the folder is flushed so that the new name survives a power cut.
// Where a new file would not be the same to its user (the old one has other names, or its
// owner or group cannot be given to a new file) or the folder takes no new name, the
// checked new version is copied into the old file instead, which stays the same file.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/file_error_reason.h"
#include "platform/in_place_copy.h"

namespace fs = std::filesystem;

namespace {

// The file a chain of symbolic links ends at; a path that is no link is its own end. A loop
// is left to the calls that follow, which then fail with ELOOP.
fs::path final_target(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<size_t>(length) >= link.size()) return path;
    link.resize(static_cast<size_t>(length));
    const fs::path next(link);
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return path;
}

// The process's umask, read where the kernel shows it: setting it to read it back would, for
// that moment, let a file that another thread makes meanwhile go without the user's mask.
mode_t current_umask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("Umask:"))
      return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  const mode_t mask = umask(0);  // a kernel without the field
  umask(mask);
  return mask;
}

mode_t new_file_mode() {
  return 0666 & ~current_umask();
}

// Gives the new file the owner and group of the old one; false when the system does not
// allow it (only root may give a file away, others only to a group of their own).
bool take_owner(int fd, const struct stat& old) {
  struct stat now {};
  if (fstat(fd, &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  return fchown(fd, old.st_uid, old.st_gid) == 0;
}

}  // namespace

file_replacement::file_replacement(std::string_view target) {
  if (target.empty()) {
    failure_ = "没有文件名";
    return;
  }
  const fs::path file = final_target(fs::path(std::string(target)));
  struct stat info {};
  const bool exists = stat(file.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    failure_ = file_error_reason(EISDIR);
    return;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    failure_ = not_a_file_reason;
    return;
  }
  if (!file.has_filename()) {
    failure_ = "没有文件名";
    return;
  }
  folder_ = file.has_parent_path() ? file.parent_path().string() : ".";
  name_ = file.filename().string();

  // Saving over a file that the user may not write is refused, as by any spreadsheet
  // program, though the folder's permission alone would allow the rename.
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0 && errno != ENOENT) {
    failure_ = target_file_error_reason(errno);
    return;
  }
  folder_fd_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) {
    failure_ = file_error_reason(errno);
    return;
  }
  temporary_folder_ = folder_;
  temporary_folder_fd_ = folder_fd_;
  remove_abandoned_temporary_files(folder_fd_);
  new_version_ = make_temporary_file(folder_fd_, folder_);
  if (new_version_.fd < 0 && exists &&
      (new_version_.error == EACCES || new_version_.error == EPERM)) {
    // The new version is written and checked in the system's temporary folder, then copied.
    only_in_place_ = true;
    std::error_code unknown;
    temporary_folder_ = fs::temp_directory_path(unknown).string();
    if (unknown) temporary_folder_ = "/tmp";
    temporary_folder_fd_ = open(temporary_folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (temporary_folder_fd_ < 0) {
      failure_ = file_error_reason(errno);
      return;
    }
    remove_abandoned_temporary_files(temporary_folder_fd_);
    new_version_ = make_temporary_file(temporary_folder_fd_, temporary_folder_);
  }
  if (new_version_.fd < 0) {
    failure_ = file_error_reason(new_version_.error);
    return;
  }
  // An unnamed new version leaves nothing when killed; a named one is cleaned up by a later
  // export, and the writer's own files then go with it.
  if (new_version_.named) {
    writer_folder_ = make_temporary_folder(temporary_folder_fd_, temporary_folder_);
    if (writer_folder_.fd < 0) failure_ = file_error_reason(writer_folder_.error);
  }
}

file_replacement::~file_replacement() {
  discard_temporary_folder(temporary_folder_fd_, writer_folder_);
  discard_temporary_file(new_version_);
  if (temporary_folder_fd_ >= 0 && temporary_folder_fd_ != folder_fd_) close(temporary_folder_fd_);
  if (folder_fd_ >= 0) close(folder_fd_);
}

std::string file_replacement::commit() {
  if (!failure_.empty()) return failure_;
  struct stat existing {};
  const bool exists = fstatat(folder_fd_, name_.c_str(), &existing, 0) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return not_a_file_reason;
  if (!exists && only_in_place_) return file_error_reason(EACCES);
  if (exists && (only_in_place_ || existing.st_nlink > 1 || !take_owner(descriptor(), existing)))
    return copy_in_place(descriptor(), folder_fd_, name_, temporary_folder_fd_, temporary_folder_);
  return rename_into_place();
}

std::string file_replacement::rename_into_place() {
  // The new version keeps the permissions of the file it replaces. Set before the flush, so
  // that they reach the disk with the content and a crash after the rename finds them.
  struct stat existing {};
  const bool exists = fstatat(folder_fd_, name_.c_str(), &existing, 0) == 0;
  if (fchmod(descriptor(), exists ? existing.st_mode & 07777 : new_file_mode()) != 0)
    return file_error_reason(errno);
  if (fsync(descriptor()) != 0) return file_error_reason(errno);

  std::string linked = new_version_.named ? new_version_.path : std::string();
  if (linked.empty()) {
    // linkat cannot replace a name, so the file is linked under a temporary name first;
    // that name lives only until the rename below.
    for (int attempt = 0;; ++attempt) {
      const std::string name = (fs::path(folder_) / temporary_file_name()).string();
      if (linkat(AT_FDCWD, write_path().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        linked = name;
        break;
      }
      if (errno != EEXIST || attempt == 100) return file_error_reason(errno);
    }
  }
  if (rename(linked.c_str(), (fs::path(folder_) / name_).c_str()) != 0) {
    const int error = errno;
    unlink(linked.c_str());
    new_version_.named = false;
    return file_error_reason(error);
  }
  new_version_.named = false;  // the name is the target's now
  if (fsync(folder_fd_) != 0 && errno != EINVAL) return file_error_reason(errno);
  return {};
}
