#include "platform/files/backup_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/files/file_attributes.h"
#include "platform/files/file_copy.h"
#include "platform/files/temporary_file.h"

namespace fs = std::filesystem;

namespace {

// The name of the attempt-th backup of the file: "班级(备份).xlsx", "班级(备份2).xlsx", ...
std::string backup_name(const std::string& target_name, int attempt) {
  const fs::path name(target_name);
  const std::string mark = attempt == 1 ? "(备份)" : "(备份" + std::to_string(attempt) + ")";
  return name.stem().string() + mark + name.extension().string();
}

// The folder of this application's backups in the user's data folder, made when missing;
// empty when there is none.
std::string data_backup_folder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  fs::path folder;
  if (data != nullptr && fs::path(data).is_absolute())
    folder = data;
  else if (home != nullptr && fs::path(home).is_absolute())
    folder = fs::path(home) / ".local" / "share";
  else
    return {};
  for (const char* part : {"tabrino", "备份"}) {
    folder /= part;
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  }
  return folder.string();
}

// Gives the complete copy its name, one that no file has yet.
bool name_backup(temporary_file& copy, int folder_fd, const std::string& target_name,
                 std::string& name) {
  for (int attempt = 1; attempt <= 100; ++attempt) {
    name = backup_name(target_name, attempt);
    const int done = copy.named ? renameat2(folder_fd, fs::path(copy.path).filename().c_str(),
                                            folder_fd, name.c_str(), RENAME_NOREPLACE)
                                : linkat(AT_FDCWD, copy.path.c_str(), folder_fd, name.c_str(),
                                         AT_SYMLINK_FOLLOW);
    if (done == 0) {
      copy.named = false;  // the name is the backup's now
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

// Gives the copy beside the file the file's owner and group, so that the backup is the
// user's as the file is, even when another (root) exports it. Where that is refused, the
// file's group alone if it is one of the exporter's, else the copy stays the exporter's.
void give_owner(int fd, const struct stat& of) {
  if (fchown(fd, of.st_uid, of.st_gid) != 0) fchown(fd, static_cast<uid_t>(-1), of.st_gid);
}

// Flushes the folder so that the backup's name survives a power cut. A file system that has
// no such flush (some network and FUSE ones refuse it) keeps its names its own way, so the
// backup stands; any other failure leaves the name unsure, and the backup is made elsewhere.
bool flush_backup_folder(int folder_fd) {
  return fsync(folder_fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == ENOSYS;
}

// The backup in the folder open as folder_fd; error set when not made there.
// from is described by old; the backup is made old's in owner and group when owned is set.
backup_file backup_in(int folder_fd, const std::string& folder, int from, const struct stat& old,
                      mode_t mode, bool owned, const std::string& target_name) {
  backup_file made;
  // Written whole as an unnamed or hidden file first, so that its name never shows a part.
  temporary_file copy = make_temporary_file(folder_fd, folder);
  if (copy.fd < 0) {
    made.error = copy.error;
    return made;
  }
  bool named = false;
  if (owned) {
    give_owner(copy.fd, old);
    // The file's access list and other attributes too, so that no one may read or write the
    // backup who may not the file; where they cannot all be copied, the owner alone may.
    if (!copy_extended_attributes(from, copy.fd)) mode &= 0600;
  }
  if (copy_bytes(from, copy.fd, old.st_size) && fchmod(copy.fd, mode) == 0 && fsync(copy.fd) == 0) {
    named = name_backup(copy, folder_fd, target_name, made.name);
    if (named && flush_backup_folder(folder_fd)) {
      made.folder = folder;
      made.fd = std::exchange(copy.fd, -1);
      made.folder_fd = fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
    }
  }
  if (made.fd < 0 || made.folder_fd < 0) {
    made.error = errno;
    // Once named it is no longer the temporary file's to remove.
    if (named) unlinkat(folder_fd, made.name.c_str(), 0);
    keep_backup(made);
  }
  discard_temporary_file(copy);
  return made;
}

}  // namespace

std::string backup_file::path() const {
  return (fs::path(folder) / name).string();
}

backup_file make_backup(int from, const struct stat& old, int beside_fd, const std::string& beside,
                        const std::string& target_name) {
  backup_file made;
  made.error = EACCES;
  if (beside_fd >= 0) {
    made = backup_in(beside_fd, beside, from, old, old.st_mode & 0666, true, target_name);
    if (made.fd >= 0) return made;
  }
  for (const std::string& folder : {data_backup_folder(), temporary_folder_path()}) {
    if (folder.empty()) continue;
    const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) {
      made.error = errno;
      continue;
    }
    made = backup_in(folder_fd, folder, from, old, 0600, false, target_name);
    close(folder_fd);
    if (made.fd >= 0) return made;
  }
  return made;
}

void remove_backup(backup_file& backup) {
  if (backup.folder_fd >= 0) unlinkat(backup.folder_fd, backup.name.c_str(), 0);
  keep_backup(backup);
}

void keep_backup(backup_file& backup) {
  if (backup.fd >= 0) close(backup.fd);
  if (backup.folder_fd >= 0) close(backup.folder_fd);
  backup.fd = backup.folder_fd = -1;
}
