// Writing a new version into the existing file itself: for a file that a new one cannot
// replace without losing what makes it the user's (its other names, its owner or group, its
// access list) or in a folder that takes no new name.
#pragma once

#include <string>

// Copies the whole of new_version, written and checked before, into the regular file name in
// folder (open as folder_fd), which stays the same file. The old content is first put whole
// into a named backup file (see backup_file.h), beside the file when the folder takes new
// names; when the copy fails part way, the old content is written back. Empty when done,
// else why not, in the user's words, naming the backup when the old content is only there.
std::string copy_in_place(int new_version, int folder_fd, const std::string& folder,
                          const std::string& name, bool folder_takes_names);
