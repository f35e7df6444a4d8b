// A whole copy of a file's old content under a name the user can find, made before the file
// is written in place, so that a kill or power cut part way never leaves the old content
// nowhere. It is removed once the file is whole again; no clean-up ever removes it
// otherwise.
#pragma once

#include <sys/stat.h>

#include <string>

struct backup_file {
  int fd = -1;         // open for reading; -1 when not made
  int folder_fd = -1;  // the folder that holds it, open
  std::string folder, name;
  int error = 0;  // why not made
  std::string path() const;
};

// Copies the content of from, the file called target_name (described by old), into a new
// backup file: beside it, in the folder open as beside_fd (-1 when that folder takes no new
// name), named as the file with "(备份)" added, with its owner and group where allowed and
// readable as the file is; otherwise in the user's data folder, or at last in the temporary
// folder, readable by the user alone. On the disk, name and all, when it returns.
backup_file make_backup(int from, const struct stat& old, int beside_fd, const std::string& beside,
                        const std::string& target_name);
// Removes the backup, which is no longer needed, and closes its folder.
void remove_backup(backup_file& backup);
// Closes the backup's folder and leaves the file for the user.
void keep_backup(backup_file& backup);
