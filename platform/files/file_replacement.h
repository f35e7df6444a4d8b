// A new version of a user's file, written apart and put in its place only once complete, so
// that a failed or killed write never leaves the old content lost.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "platform/files/temporary_file.h"

class file_replacement {
 public:
  // Follows symbolic links, as the kernel does in shared folders, to the file that is to
  // change and prepares a temporary file for the new version; failure() says why when that
  // is not possible or not allowed. writer_file names the files that the writer makes in
  // folder(), which go with a killed writer's folder.
  file_replacement(std::string_view target, writer_file_name_check writer_file);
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
  // else why not, and then the old content is whole under the file's name (or, should even
  // that fail, in the backup that the reason names).
  std::string commit();

 private:
  // The steps of preparing; each says whether it succeeded, and sets failure_ when not.
  bool find_target(std::string_view target);
  bool check_target_writable();
  bool open_folder();
  bool make_new_version();
  bool make_new_version_elsewhere();
  bool make_new_version_in(int folder_fd, const std::string& folder);
  bool make_writer_folder();

  // Whether a new file can stand for the old one (described by old), made the same as it
  // in owner, group and extended attributes.
  bool new_version_can_stand_for(const struct stat& old);
  bool take_owner(const struct stat& old);
  bool take_extended_attributes();
  std::string rename_into_place(mode_t mode);
  // The new version linked under a hidden name in the folder; empty when it failed.
  std::string hidden_name();

  std::string failure_;
  writer_file_name_check writer_file_;
  std::string folder_, name_;  // of the final target, links followed
  bool target_exists_ = false;
  std::string temporary_folder_;
  int folder_fd_ = -1, temporary_folder_fd_ = -1;
  temporary_file new_version_;
  temporary_folder writer_folder_;
  // The folder takes no new file, but the file itself may be written.
  bool only_in_place_ = false;
};
