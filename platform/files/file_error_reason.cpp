/*
 * Maps error numbers to the Chinese text shown to the user, with one wording for numbers that mean
 * the same to them.
 */
#include "platform/files/file_error_reason.h"

#include <cerrno>

// The number is a parameter, so that a caller can save errno before cleaning up, as
// rename_into_place does before its unlinkat.
std::string file_error_reason(int error) {
  switch (error) {
    case ENOENT:
    // ENOTDIR: a part of the path is no folder.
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
    case ELOOP:
      return "符号链接太多或构成循环";
    case EIO:
      return "读写磁盘时出错";
    case ENOMEM:
      return "内存不足";
    case EMFILE:
    case ENFILE:
      return "打开的文件太多";
    case EBUSY:
    case ETXTBSY:
      return "文件正被使用";
    case ENXIO:
    case ENODEV:
      return "磁盘已不可用";
    default:
      // The system's own text is English: the user gets the number to pass on.
      return "无法写入文件 (错误代码 " + std::to_string(error) + ")";
  }
}

std::string target_file_error_reason(int error) {
  return error == EACCES ? "没有写入该文件的权限" : file_error_reason(error);
}
