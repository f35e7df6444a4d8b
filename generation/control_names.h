// The names of the window's controls that a generation reads through its settings source,
// spelled here once for the generators, the window's design and the test source.
#pragma once

#include <string_view>

namespace control_name {

inline constexpr std::string_view 编辑框_题目数量 = "编辑框_题目数量";
inline constexpr std::string_view 组合框_运算元数 = "组合框_运算元数";
inline constexpr std::string_view 编辑框_参数范围_小 = "编辑框_参数范围_小";
inline constexpr std::string_view 编辑框_参数范围_大 = "编辑框_参数范围_大";
inline constexpr std::string_view 编辑框_范围_小 = "编辑框_范围_小";
inline constexpr std::string_view 编辑框_范围_大 = "编辑框_范围_大";
inline constexpr std::string_view 选择框_乘除 = "选择框_乘除";

}  // namespace control_name
