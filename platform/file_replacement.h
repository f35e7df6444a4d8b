// A new version of a user's file, written beside it and put in its place only once complete,
// so that a failed or killed write never touches the file that was there.
#pragma once

#include <string>
#include <string_view>

// The reason, in the user's words, for an error number from a failed file operation.
std::string file_error_reason(int error);

class file_replacement {
 public:
  // Follows symbolic links to the file that is to change and prepares a file without a name
  // in its folder; failure() says why when that is not possible or not allowed.
  explicit file_replacement(std::string_view target);
  ~file_replacement();
  file_replacement(const file_replacement&) = delete;
  file_replacement& operator=(const file_replacement&) = delete;

  const std::string& failure() const { return failure_; }
  // Where a writer that takes a file name writes the new version.
  const std::string& write_path() const { return write_path_; }
  // The folder of the file that changes, for a writer's own temporary files.
  const std::string& folder() const { return folder_; }
  // Open for reading and writing the new version.
  int descriptor() const { return fd_; }

  // Puts the new version on the disk and in the place of the old one; empty when done,
  // else why not, and then the old file is as it was.
  std::string commit();

 private:
  std::string failure_;
  std::string folder_, name_;  // of the final target, links followed
  std::string write_path_;
  std::string named_temporary_;  // when the file system cannot make a file without a name
  int folder_fd_ = -1, fd_ = -1;
};
