// Reads a workbook back through read_workbook.py with Debian's openpyxl, an independent
// reader, so that tests never trust our own writer to read what it wrote.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct read_cell {
  std::string type;  // openpyxl's data type: "s" text, "n" number
  std::string number_format;
  std::string horizontal, vertical;
  std::string bold, size, colour, fill;
  std::string value;  // JSON: "\"1\"" for the text 1, "1" for the number, "null" for blank
};

struct read_workbook {
  bool ok = false;  // the reader opened the file
  std::vector<std::string> sheets;
  int max_row = 0, max_column = 0;
  std::vector<std::string> merged, widths, heights;
  std::map<std::string, read_cell> cells;  // by "A1" reference
  int64_t rows = 0;                        // read_rows only: every row read,
  std::string last_row;                    // and the values of the last, as JSON
};

inline std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// The script lies next to this header; the process may have changed its working directory.
// With rows_only, the sheet is read row by row and only counted (for large sheets).
inline read_workbook read_back(const std::string& path, bool rows_only = false) {
  read_workbook book;
  const std::string script =
      (std::filesystem::path(__FILE__).parent_path() / "read_workbook.py").string();
  const std::string command =
      "/usr/bin/python3 '" + script + "' " + (rows_only ? "--rows '" : "'") + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return book;
  std::string output;
  char buffer[4096];
  size_t n = 0;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  book.ok = pclose(pipe) == 0;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    auto f = split_tabs(line);
    if (f.empty()) continue;
    const std::string kind = f[0];
    f.erase(f.begin());
    if (kind == "sheets") {
      book.sheets = f;
    } else if (kind == "size" && f.size() == 2) {
      book.max_row = std::stoi(f[0]);
      book.max_column = std::stoi(f[1]);
    } else if (kind == "merged") {
      book.merged = f;
    } else if (kind == "widths") {
      book.widths = f;
    } else if (kind == "heights") {
      book.heights = f;
    } else if (kind == "rows" && f.size() == 2) {
      book.rows = std::stoll(f[0]);
      book.last_row = f[1];
    } else if (kind == "cell" && f.size() == 10) {
      book.cells[f[0]] = {f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9]};
    } else if (!book.ok) {
      book.sheets.push_back("reader: " + line);  // shows the reader's error in a failure
    }
  }
  return book;
}

// The JSON form of a text value, as the reader prints it.
inline std::string quoted(const std::string& text) {
  return "\"" + text + "\"";
}
