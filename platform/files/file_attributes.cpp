#include "platform/files/file_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

// The names of the file's extended attributes; nothing on a file system that has none.
// False when they cannot be read.
bool attribute_names(int fd, std::vector<std::string>& names) {
  names.clear();
  for (;;) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::string list(static_cast<size_t>(size), '\0');
    const ssize_t got = flistxattr(fd, list.data(), list.size());
    if (got < 0 && errno == ERANGE) continue;  // grown meanwhile
    if (got < 0) return false;
    list.resize(static_cast<size_t>(got));
    for (size_t at = 0; at < list.size();) {
      const size_t end = list.find('\0', at);
      names.push_back(list.substr(at, end - at));
      at = end == std::string::npos ? list.size() : end + 1;
    }
    return true;
  }
}

bool attribute_value(int fd, const std::string& name, std::string& value) {
  for (;;) {
    const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<size_t>(size), '\0');
    const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    value.resize(static_cast<size_t>(got));
    return true;
  }
}

}  // namespace

bool copy_extended_attributes(int from, int to) {
  std::vector<std::string> wanted, present;
  if (!attribute_names(from, wanted) || !attribute_names(to, present)) return false;
  // What the new file brought along (a folder's default access list) and the old one has not.
  for (const std::string& name : present) {
    bool kept = false;
    for (const std::string& w : wanted) kept = kept || w == name;
    if (!kept && fremovexattr(to, name.c_str()) != 0) return false;
  }
  std::string value;
  for (const std::string& name : wanted)
    if (!attribute_value(from, name, value) ||
        fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
      return false;
  return true;
}
