// Writing a new version into the existing file itself: for a file that a new one cannot
// replace without losing what makes it the user's (its other names, its owner or group) or
// in a folder that takes no new name.
#pragma once

#include <string>

// Copies the whole of new_version, written and checked before, into the regular file name in
// the folder open as folder_fd, which stays the same file. The old content is copied first
// into a temporary file in backup_folder (open as backup_folder_fd); when the copy fails part
// way, it is written back. Empty when done, else why not, in the user's words.
std::string copy_in_place(int new_version, int folder_fd, const std::string& name,
                          int backup_folder_fd, const std::string& backup_folder);
