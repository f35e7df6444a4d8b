// The new version is an unnamed file (O_TMPFILE) in the target's folder: if the process
// dies, the kernel frees it and nothing is left behind. Writers that want a file name get
// /proc/self/fd/N, which opens that same file. Once complete it is flushed, linked under a
// hidden name and renamed over the target, and the folder is flushed so that the new name
// survives a power cut. File systems without unnamed files get a hidden named one instead.
#include "platform/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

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

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

std::string hidden_name() {
  static std::mt19937 random{std::random_device{}()};
  static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".export-";
  for (int i = 0; i < 8; ++i) name += letters[random() % (sizeof letters - 1)];
  return name;
}

}  // namespace

std::string file_error_reason(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "文件夹不存在";
    case EACCES:
    case EPERM:
      return "没有写入该文件夹的权限";
    case EROFS:
      return "文件夹所在的磁盘只读";
    case ENOSPC:
    case EDQUOT:
      return "磁盘空间不足";
    case EFBIG:
      return "文件超过了允许的大小";
    case EISDIR:
      return "该路径是一个文件夹";
    case ENAMETOOLONG:
      return "文件名太长";
    default:
      return std::string("无法写入文件 (") + std::strerror(error) + ")";
  }
}

file_replacement::file_replacement(std::string_view target) {
  if (target.empty()) {
    failure_ = "没有文件名";
    return;
  }
  const fs::path file = final_target(fs::path(std::string(target)));
  struct stat info {};
  if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    failure_ = file_error_reason(EISDIR);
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
    failure_ = errno == EACCES ? "没有写入该文件的权限" : file_error_reason(errno);
    return;
  }
  folder_fd_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) {
    failure_ = file_error_reason(errno);
    return;
  }
  extern bool temporary_files_only_named();
  fd_ = temporary_files_only_named() ? -1 : openat(folder_fd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0 && temporary_files_only_named()) errno = EOPNOTSUPP;
  if (fd_ >= 0) {
    write_path_ = "/proc/self/fd/" + std::to_string(fd_);
    if (access(write_path_.c_str(), W_OK) == 0) return;
    close(fd_);  // no /proc: the writer could not reach the file
    fd_ = -1;
  } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    failure_ = file_error_reason(errno);
    return;
  }
  // A short name, so that any name the target may have leaves room for it.
  named_temporary_ = (fs::path(folder_) / ".export-XXXXXX").string();
  fd_ = mkostemp(named_temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) {
    failure_ = file_error_reason(errno);
    named_temporary_.clear();
    return;
  }
  write_path_ = named_temporary_;
}

file_replacement::~file_replacement() {
  if (!named_temporary_.empty()) unlink(named_temporary_.c_str());
  if (fd_ >= 0) close(fd_);
  if (folder_fd_ >= 0) close(folder_fd_);
}

std::string file_replacement::commit() {
  if (!failure_.empty()) return failure_;
  // The new version keeps the permissions of the file it replaces. Set before the flush, so
  // that they reach the disk with the content and a crash after the rename finds them.
  struct stat existing {};
  const bool exists = fstatat(folder_fd_, name_.c_str(), &existing, 0) == 0;
  if (fchmod(fd_, exists ? existing.st_mode & 07777 : new_file_mode()) != 0)
    return file_error_reason(errno);
  if (fsync(fd_) != 0) return file_error_reason(errno);

  std::string linked = named_temporary_;
  if (linked.empty()) {
    // linkat cannot replace a name, so the file is linked under a hidden name first; that
    // name lives only until the rename below.
    for (int attempt = 0;; ++attempt) {
      const std::string name = (fs::path(folder_) / hidden_name()).string();
      if (linkat(AT_FDCWD, write_path_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        linked = name;
        break;
      }
      if (errno != EEXIST || attempt == 100) return file_error_reason(errno);
    }
  }
  if (rename(linked.c_str(), (fs::path(folder_) / name_).c_str()) != 0) {
    const int error = errno;
    unlink(linked.c_str());
    named_temporary_.clear();
    return file_error_reason(error);
  }
  named_temporary_.clear();
  if (fsync(folder_fd_) != 0 && errno != EINVAL) return file_error_reason(errno);
  return {};
}
