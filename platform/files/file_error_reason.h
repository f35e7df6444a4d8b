// Why a file could not be written, in the user's words.
#pragma once

#include <string>

// The reason for an error number from a failed file operation.
std::string file_error_reason(int error);
// The same for an operation on the target file itself: a refused permission is the file's,
// not its folder's.
std::string target_file_error_reason(int error);

// The reason for a target that exists and is no regular file (a FIFO, a device, a socket).
inline constexpr char not_a_file_reason[] = "该路径不是一个文件";
// The reason for a symbolic link that another user made in a shared folder (sticky and
// writable for all), which is not followed: it could send the workbook into a file of the
// exporter's own.
inline constexpr char foreign_link_reason[] = "该路径是其他用户在共享文件夹中建立的链接,不予写入";
