// Copying a file's bytes between two open files.
#pragma once

#include <sys/types.h>

// Copies the first size bytes of from into to, both from their start; errno says why not.
bool copy_bytes(int from, int to, off_t size);
// The first size bytes of from made the whole content of to, on the disk; errno says why not.
bool replace_content(int from, int to, off_t size);
