// A file that holds a new version until it is complete. Unnamed where the file system has
// unnamed files, so that the kernel frees it when the process dies; elsewhere it has a name
// that only this application makes, with its process id, and a later export into the
// folder removes it once that process is gone.
#pragma once

#include <string>
#include <string_view>

struct temporary_file {
  int fd = -1;         // open for reading and writing; -1 when not made
  std::string path;    // where a writer that takes a file name reaches it
  bool named = false;  // path is the file's own name, to be removed when done
  int error = 0;       // why not made
};

// The system's temporary folder: TMPDIR where set, else /tmp.
std::string temporary_folder_path();

// Made in the folder (open as folder_fd, named folder).
temporary_file make_temporary_file(int folder_fd, const std::string& folder);
// A new name of the same pattern, for giving an unnamed temporary file a name.
std::string temporary_file_name();
// Closes the file and removes its name, if it has one.
void discard_temporary_file(temporary_file& file);

// Whether a file name is one that a writer gives its own temporary files.
using writer_file_name_check = bool (*)(std::string_view name);

// A folder for a writer's own temporary files, named as the temporary files are. A writer
// killed between making such a file and deleting it leaves the file there, where the next
// export's clean-up finds it.
struct temporary_folder {
  int fd = -1;       // open, and locked while it lives; -1 when not made
  std::string path;  // empty when not made
  int error = 0;     // why not made
};

// Made in the folder (open as folder_fd, named folder).
temporary_folder make_temporary_folder(int folder_fd, const std::string& folder);
// Removes the writer's files left in it (those that writer_file names), then the folder
// itself.
void discard_temporary_folder(int parent_fd, temporary_folder& made,
                              writer_file_name_check writer_file);

// Removes the named temporary files and folders in the folder that no running export
// holds; a folder only with the writer's files in it (those that writer_file names). Files
// of any other name are never touched.
void remove_abandoned_temporary_files(int folder_fd, writer_file_name_check writer_file);

// For tests: act as on a file system that has no unnamed files.
void temporary_files_named_only(bool named_only);
