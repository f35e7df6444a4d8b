// A new version of a user's file, written apart and put in its place only once complete, so
// that a failed or killed write never touches the file that was there.
#pragma once

#include <string>
#include <string_view>

#include "platform/temporary_file.h"

class file_replacement {
 public:
  // Follows symbolic links to the file that is to change and prepares a temporary file for
  // the new version; failure() says why when that is not possible or not allowed.
  explicit file_replacement(std::string_view target);
  ~file_replacement();
  file_replacement(const file_replacement&) = delete;
  file_replacement& operator=(const file_replacement&) = delete;

  const std::string& failure() const { return failure_; }
  // Where a writer that takes a file name writes the new version.
  const std::string& write_path() const { return new_version_.path; }
  // The folder for a writer's own temporary files: the target's, or the system's temporary
  // folder when the target's takes no new file; a folder of our own in it where the new
  // version is a named file, so that a killed writer's files go with it.
  const std::string& folder() const {
    return writer_folder_.path.empty() ? temporary_folder_ : writer_folder_.path;
  }
  // Open for reading and writing the new version.
  int descriptor() const { return new_version_.fd; }

  // Puts the new version on the disk and in the place of the old one; empty when done,
  // else why not, and then the old file is as it was.
  std::string commit();

 private:
  std::string rename_into_place();

  std::string failure_;
  std::string folder_, name_;  // of the final target, links followed
  std::string temporary_folder_;
  int folder_fd_ = -1, temporary_folder_fd_ = -1;
  temporary_file new_version_;
  temporary_folder writer_folder_;
  // The folder takes no new file, but the file itself may be written.
  bool only_in_place_ = false;
};
