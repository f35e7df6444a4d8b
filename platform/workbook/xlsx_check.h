// Checks that a finished .xlsx file is whole before it may replace a user's file: the
// writing library does not notice when one of its temporary files was cut short, and then
// zips what it has.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What the first worksheet must hold: its number of row elements and the last row's
// number (counted from 1).
struct xlsx_expectation {
  int64_t sheet_rows = 0;
  int64_t last_row = 0;
};

// Empty when every zip entry is complete (sizes and CRC as the central directory says),
// every XML part ends with the closing tag of its root element and the worksheet holds the
// rows expected; otherwise what is wrong, for a developer.
std::optional<std::string> xlsx_problem(std::span<const unsigned char> file,
                                        const xlsx_expectation& expected);
