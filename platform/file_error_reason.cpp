/*
 * Turns the errno of a failed write into a Chinese message for the user, falling back on
 * strerror's text for unlisted codes.
 */
#include "platform/file_error_reason.h"

#include <cerrno>
#include <cstring>

std::string file_error_reason(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return "文件夹不存在";
    case EACCES:
    case EPERM:
      return "没有写入该文件夹的权限";
    case EROFS:
      return "文件夹所在的磁盘只读";
    case ENOSPC:
    case EDQUOT:
      return "磁盘空间不足";
    case EFBIG:
      return "文件超过了允许的大小";
    case EISDIR:
      return "该路径是一个文件夹";
    case ENAMETOOLONG:
      return "文件名太长";
    default:
      return std::string("无法写入文件 (") + std::strerror(error) + ")";
  }
}

std::string target_file_error_reason(int error) {
  // EACCES here concerns the file itself, so the shared wording, which blames the folder, would
  // mislead.
  return error == EACCES ? "没有写入该文件的权限" : file_error_reason(error);
}
