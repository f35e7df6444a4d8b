// The new version is a temporary file in the target's folder. Once complete it is flushed,
// given the old file's mode, owner, group and extended attributes, linked under a hidden
// name and renamed over the target, and the folder is flushed so that the new name survives
// a power cut.
// Where a new file would not be the same to its user (the old one has other names, or its
// owner, group or attributes cannot be given to a new file) or the folder takes no new name,
// the checked new version is copied into the old file instead, which stays the same file.
#include "platform/files/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files/file_attributes.h"
#include "platform/files/file_error_reason.h"
#include "platform/files/in_place_copy.h"
#include "platform/files/link_following.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace

file_replacement::file_replacement(std::string_view target, writer_file_name_check writer_file)
    : writer_file_(writer_file) {
  if (find_target(target) && check_target_writable() && open_folder() && make_new_version())
    make_writer_folder();
}

file_replacement::~file_replacement() {
  discard_temporary_folder(temporary_folder_fd_, writer_folder_, writer_file_);
  discard_temporary_file(new_version_);
  if (temporary_folder_fd_ >= 0 && temporary_folder_fd_ != folder_fd_) close(temporary_folder_fd_);
  if (folder_fd_ >= 0) close(folder_fd_);
}

// The folder and name of the file at the end of the target's links, which must be a
// regular file or none yet.
bool file_replacement::find_target(std::string_view target) {
  if (target.empty()) {
    failure_ = "没有文件名";
    return false;
  }
  const followed_path followed = follow_links(std::string(target));
  if (followed.error != 0) {
    failure_ = followed.error == EACCES ? foreign_link_reason : file_error_reason(followed.error);
    return false;
  }
  const fs::path file(followed.path);
  struct stat info {};
  target_exists_ = stat(file.c_str(), &info) == 0;
  if (target_exists_ && S_ISDIR(info.st_mode)) {
    failure_ = file_error_reason(EISDIR);
    return false;
  }
  if (target_exists_ && !S_ISREG(info.st_mode)) {
    failure_ = not_a_file_reason;
    return false;
  }
  if (!file.has_filename()) {
    failure_ = "没有文件名";
    return false;
  }
  folder_ = file.has_parent_path() ? file.parent_path().string() : ".";
  name_ = file.filename().string();
  return true;
}

// Saving over a file that the user may not write is refused, as by any spreadsheet program,
// though the folder's permission alone would allow the rename.
bool file_replacement::check_target_writable() {
  const std::string file = (fs::path(folder_) / name_).string();
  if (faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT) return true;
  failure_ = target_file_error_reason(errno);
  return false;
}

bool file_replacement::open_folder() {
  folder_fd_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) {
    failure_ = file_error_reason(errno);
    return false;
  }
  temporary_folder_ = folder_;
  temporary_folder_fd_ = folder_fd_;
  return true;
}

// In the target's folder, or where that takes no new file but the file may be written, in
// the system's temporary folder.
bool file_replacement::make_new_version() {
  if (make_new_version_in(folder_fd_, folder_)) return true;
  if (target_exists_ && (new_version_.error == EACCES || new_version_.error == EPERM))
    return make_new_version_elsewhere();
  failure_ = file_error_reason(new_version_.error);
  return false;
}

// After clearing what killed exports left there; new_version_.error says why not made.
bool file_replacement::make_new_version_in(int folder_fd, const std::string& folder) {
  remove_abandoned_temporary_files(folder_fd, writer_file_);
  new_version_ = make_temporary_file(folder_fd, folder);
  return new_version_.fd >= 0;
}

// The new version is written and checked in the system's temporary folder, then copied.
bool file_replacement::make_new_version_elsewhere() {
  only_in_place_ = true;
  temporary_folder_ = temporary_folder_path();
  temporary_folder_fd_ = open(temporary_folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (temporary_folder_fd_ < 0) {
    failure_ = file_error_reason(errno);
    return false;
  }
  if (make_new_version_in(temporary_folder_fd_, temporary_folder_)) return true;
  failure_ = file_error_reason(new_version_.error);
  return false;
}

// An unnamed new version leaves nothing when killed; a named one is cleaned up by a later
// export, and the writer's own files then go with it.
bool file_replacement::make_writer_folder() {
  if (!new_version_.named) return true;
  writer_folder_ = make_temporary_folder(temporary_folder_fd_, temporary_folder_);
  if (writer_folder_.fd >= 0) return true;
  failure_ = file_error_reason(writer_folder_.error);
  return false;
}

std::string file_replacement::commit() {
  if (!failure_.empty()) return failure_;
  struct stat existing {};
  const bool exists = fstatat(folder_fd_, name_.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists)
    return only_in_place_ ? file_error_reason(EACCES) : rename_into_place(new_file_mode());
  if (!S_ISREG(existing.st_mode)) return not_a_file_reason;
  if (only_in_place_ || !new_version_can_stand_for(existing))
    return copy_in_place(descriptor(), folder_fd_, folder_, name_, !only_in_place_);
  return rename_into_place(existing.st_mode & 07777);
}

bool file_replacement::new_version_can_stand_for(const struct stat& old) {
  return old.st_nlink == 1 && take_owner(old) && take_extended_attributes();
}

// Gives the new file the owner and group of the old one; false when the system does not
// allow it (only root may give a file away, others only to a group of their own).
bool file_replacement::take_owner(const struct stat& old) {
  struct stat now {};
  if (fstat(descriptor(), &now) != 0) return false;
  if (now.st_uid == old.st_uid && now.st_gid == old.st_gid) return true;
  return fchown(descriptor(), old.st_uid, old.st_gid) == 0;
}

// The old file's access list and other extended attributes; false when they cannot be read
// or given to the new file.
bool file_replacement::take_extended_attributes() {
  const int old = openat(folder_fd_, name_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (old < 0) return false;
  const bool taken = copy_extended_attributes(old, descriptor());
  close(old);
  return taken;
}

std::string file_replacement::rename_into_place(mode_t mode) {
  // The new version keeps the permissions of the file it replaces (its group bits are the
  // mask of an access list taken above). Set before the flush, so that they reach the disk
  // with the content and a crash after the rename finds them.
  if (fchmod(descriptor(), mode) != 0) return file_error_reason(errno);
  if (fsync(descriptor()) != 0) return file_error_reason(errno);
  const std::string linked = hidden_name();
  if (linked.empty()) return file_error_reason(errno);
  if (renameat(folder_fd_, linked.c_str(), folder_fd_, name_.c_str()) != 0) {
    const int error = errno;
    unlinkat(folder_fd_, linked.c_str(), 0);
    new_version_.named = false;
    return file_error_reason(error);
  }
  new_version_.named = false;  // the name is the target's now
  // The new file is in place: a folder that cannot be flushed only leaves its name to the
  // file system's own time to reach the disk.
  fsync(folder_fd_);
  return {};
}

std::string file_replacement::hidden_name() {
  if (new_version_.named) return fs::path(new_version_.path).filename().string();
  // linkat cannot replace a name, so the file is linked under a temporary name first; that
  // name lives only until the rename.
  for (int attempt = 0;; ++attempt) {
    const std::string name = temporary_file_name();
    if (linkat(AT_FDCWD, write_path().c_str(), folder_fd_, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return name;
    if (errno != EEXIST || attempt == 100) return {};
  }
}
