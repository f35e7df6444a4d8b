// Files that hold a new version until it is complete.
#pragma once

// For tests: act as on a file system that has no unnamed files.
void temporary_files_named_only(bool named_only);
