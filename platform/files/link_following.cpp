/*
 * Walks a chain of symbolic links one at a time, so that each link's owner and folder are checked
 * before it is followed. A path that is no link, or that lstat cannot find, ends the walk with
 * error 0.
 */
#include "platform/files/link_following.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The kernel's limit of links in one path.
constexpr int most_links = 40;

// Whether the kernel, protecting shared folders, follows the link (described by link_info)
// that lies in the folder.
bool may_follow(const fs::path& folder, const struct stat& link_info) {
  if (link_info.st_uid == geteuid()) return true;
  struct stat folder_info {};
  if (stat(folder.empty() ? "." : folder.c_str(), &folder_info) != 0) return false;
  // Both bits are needed: mode 1777 is shared, 0777 and 1755 are not.
  const bool shared = (folder_info.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || folder_info.st_uid == link_info.st_uid;
}

}  // namespace

followed_path follow_links(const std::string& start) {
  fs::path path(start);
  // Looks at up to 41 paths: after 40 links the last look must find the end.
  for (int hops = 0; hops <= most_links; ++hops) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {path.string(), 0};
    if (!may_follow(path.parent_path(), info)) return {path.string(), EACCES};
    // The spare byte shows truncation, which readlink does not report: a full buffer means the
    // link may be longer.
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t length = readlink(path.c_str(), link.data(), link.size());
    if (length < 0) return {path.string(), errno};
    if (static_cast<size_t>(length) >= link.size()) return {path.string(), ENAMETOOLONG};
    link.resize(static_cast<size_t>(length));
    const fs::path next(link);
    // A relative link starts from its own folder: /a/b leading to ../c gives /a/../c.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return {path.string(), ELOOP};
}
