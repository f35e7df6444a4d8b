// Where a path that may be a symbolic link leads, followed as the kernel follows links when
// it protects shared folders (fs.protected_symlinks), whatever the machine has set.
#pragma once

#include <string>

struct followed_path {
  std::string path;  // the end of the chain of links; the path itself when it is no link
  int error = 0;     // ELOOP for too many links; EACCES for a link that is not followed
};

// A link is not followed when it lies in a sticky folder that all may write and belongs
// neither to the exporter nor to the folder's owner: another user may have put it there to
// send the write into a file of the exporter's own.
followed_path follow_links(const std::string& path);
