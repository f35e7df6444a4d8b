#include "platform/files/temporary_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <random>
#include <string_view>

namespace {

std::atomic<bool> only_named{false};

// ".tabrino-export-<pid>-" and mkostemp's six letters or digits.
constexpr std::string_view name_start = ".tabrino-export-";
constexpr size_t random_part = 6;

// The process that made a file of that name; nothing for any other name.
std::optional<pid_t> maker_of(std::string_view name) {
  if (!name.starts_with(name_start)) return std::nullopt;
  name.remove_prefix(name_start.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 ||
      name.size() != dash + 1 + random_part)
    return std::nullopt;
  const auto digit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
  const auto alnum = [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; };
  if (!std::all_of(name.begin(), name.begin() + dash, digit) ||
      !std::all_of(name.begin() + dash + 1, name.end(), alnum))
    return std::nullopt;
  return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
}

std::string own_name_start() {
  return std::string(name_start) + std::to_string(getpid()) + "-";
}

// Removes the writer's files in the folder named name, then the folder, which stays when
// anything else is in it.
void remove_writer_folder(int parent_fd, const char* name, writer_file_name_check writer_file) {
  const int fd = openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = fdopendir(fd);
  if (listing == nullptr) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    struct stat info {};
    if (writer_file(entry->d_name) && fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(info.st_mode))
      unlinkat(fd, entry->d_name, 0);
  }
  closedir(listing);  // and fd with it
  unlinkat(parent_fd, name, AT_REMOVEDIR);
}

}  // namespace

std::string temporary_folder_path() {
  std::error_code unknown;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(unknown);
  return unknown ? "/tmp" : folder.string();
}

std::string temporary_file_name() {
  static std::mt19937 engine{std::random_device{}()};
  static constexpr char letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = own_name_start();
  for (size_t i = 0; i < random_part; ++i) name += letters[engine() % (sizeof letters - 1)];
  return name;
}

// The file's lock is held while it lives: an export in another process id space (a
// container, another machine on a shared folder) sees that it is in use, whatever its
// process id says here. It covers the name that an unnamed file is given before its rename.
temporary_file make_temporary_file(int folder_fd, const std::string& folder) {
  temporary_file made;
  if (!only_named) {
    made.fd = openat(folder_fd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (made.fd >= 0) {
      made.path = "/proc/self/fd/" + std::to_string(made.fd);
      flock(made.fd, LOCK_EX | LOCK_NB);
      if (access(made.path.c_str(), W_OK) == 0) return made;
      close(made.fd);  // no /proc: a writer could not reach the file
    } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      made.error = errno;
      return made;
    }
  }
  // A short name, so that any name the target may have leaves room for it.
  made.path = (std::filesystem::path(folder) / (own_name_start() + "XXXXXX")).string();
  made.fd = mkostemp(made.path.data(), O_CLOEXEC);
  if (made.fd < 0) {
    made.error = errno;
    made.path.clear();
    return made;
  }
  made.named = true;
  flock(made.fd, LOCK_EX | LOCK_NB);
  return made;
}

temporary_folder make_temporary_folder(int folder_fd, const std::string& folder) {
  temporary_folder made;
  made.path = (std::filesystem::path(folder) / (own_name_start() + "XXXXXX")).string();
  if (mkdtemp(made.path.data()) == nullptr) {
    made.error = errno;
    made.path.clear();
    return made;
  }
  made.fd = openat(folder_fd, std::filesystem::path(made.path).filename().c_str(),
                   O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (made.fd < 0) {
    made.error = errno;
    rmdir(made.path.c_str());
    made.path.clear();
    return made;
  }
  flock(made.fd, LOCK_EX | LOCK_NB);
  return made;
}

void discard_temporary_folder(int parent_fd, temporary_folder& made,
                              writer_file_name_check writer_file) {
  if (made.fd >= 0) {
    remove_writer_folder(parent_fd, std::filesystem::path(made.path).filename().c_str(),
                         writer_file);
    close(made.fd);
  }
  made = {};
}

void discard_temporary_file(temporary_file& file) {
  if (file.named) unlink(file.path.c_str());
  if (file.fd >= 0) close(file.fd);
  file = {};
}

// A file is abandoned when its maker is gone and no one holds its lock. A process id used
// again since keeps the file until that process ends too, which is harmless.
void remove_abandoned_temporary_files(int folder_fd, writer_file_name_check writer_file) {
  const int listing_fd = openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing_fd < 0) return;
  DIR* listing = fdopendir(listing_fd);
  if (listing == nullptr) {
    close(listing_fd);
    return;
  }
  while (const dirent* entry = readdir(listing)) {
    const auto maker = maker_of(entry->d_name);
    if (!maker || *maker == getpid() || kill(*maker, 0) == 0 || errno != ESRCH) continue;
    const int fd = openat(folder_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (S_ISREG(info.st_mode)) unlinkat(folder_fd, entry->d_name, 0);
      if (S_ISDIR(info.st_mode)) remove_writer_folder(folder_fd, entry->d_name, writer_file);
    }
    close(fd);
  }
  closedir(listing);
}

void temporary_files_named_only(bool named_only) {
  only_named = named_only;
}
