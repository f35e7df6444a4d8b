// The export of the largest sheet the generate command lays out: 100,000 questions,
// 35,584 rows, answered, copied into the workbook and saved. The dialog is left out: the
// benchmark starts right after the user confirmed the file name. Its parts are measured
// apart too: the copy into the workbook in memory and the read-back check of the file; the
// rest of the export is libxlsxwriter's. max_rss_MB is the process's peak since it started
// (laying out the sheet included), export_peak_MB the peak during the exports alone and
// export_added_MB what they held at most beyond the answered sheet.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "commands/platform_commands.h"
#include "platform/grid/grid.h"
#include "platform/workbook/excel.h"
#include "platform/workbook/xlsx_check.h"
#include "sheet_window/export_command.h"
#include "sheet_window/sheet_layout.h"

namespace {

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A line "<field>:   <n> kB" of the process's status, in MB.
double status_mb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1)) / 1024.0;
  return 0;
}

// Starts the peak resident memory (VmHWM) anew from the present one.
void restart_peak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// Every question and answer cell filled, as after a generation and the answers command.
void fill_questions(grid& sheet) {
  cmd_set_random_seed(20240601u);
  for (int32_t row = 0; row < grid_prop_row_count(sheet); ++row) {
    if (row % 32 < 2) continue;
    for (int32_t column = 1; column < 9; column += 3) {
      const int32_t a = cmd_random_number(0, 999), b = cmd_random_number(0, 999);
      grid_set_cell_content(sheet, row, column, grid_text_cell,
                            cmd_to_text(a) + "+" + cmd_to_text(b) + "=");
      grid_set_cell_content(sheet, row, column + 1, grid_text_cell, static_cast<double>(a + b));
    }
  }
}

// The answered 100,000-question sheet and a new folder to export it into.
struct export_setting {
  export_setting() {
    sheet_layout(sheet, 100000);
    fill_questions(sheet);
    std::string folder_name =
        (std::filesystem::temp_directory_path() / "export_bench-XXXXXX").string();
    folder = mkdtemp(folder_name.data());
    path = (folder / "sheet.xlsx").string();
  }

  grid sheet;
  std::filesystem::path folder;
  std::string path;
  excel_application app;
  excel_workbook workbook;
};

void export_100000_questions(benchmark::State& state) {
  export_setting setting;
  auto& [sheet, folder, path, app, workbook] = setting;
  const double resident_before = status_mb("VmRSS");
  restart_peak();
  for (auto _ : state) {
    copy_sheet_to_workbook(sheet, app, workbook);
    const excel_save_result saved = excel_sheet_save_as(workbook, path);
    excel_workbook_release(workbook);
    excel_app_quit(app);
    if (!saved.written) state.SkipWithError(saved.reason.c_str());
  }
  state.counters["rows"] = grid_prop_row_count(sheet);
  state.counters["max_rss_MB"] = peak_rss_mb();
  state.counters["export_peak_MB"] = status_mb("VmHWM");
  state.counters["export_added_MB"] = status_mb("VmHWM") - resident_before;
  std::error_code ignored;
  state.counters["file_MB"] =
      static_cast<double>(std::filesystem::file_size(path, ignored)) / (1024.0 * 1024.0);
  std::filesystem::remove_all(folder, ignored);
}

// The copy of the sheet into the workbook in memory alone, which the export above includes.
void copy_100000_questions(benchmark::State& state) {
  export_setting setting;
  auto& [sheet, folder, path, app, workbook] = setting;
  for (auto _ : state) {
    copy_sheet_to_workbook(sheet, app, workbook);
    excel_workbook_release(workbook);
    excel_app_quit(app);
  }
  std::filesystem::remove_all(folder);
}

// The check of the finished file alone, which the export above includes.
void check_100000_questions(benchmark::State& state) {
  export_setting setting;
  auto& [sheet, folder, path, app, workbook] = setting;
  copy_sheet_to_workbook(sheet, app, workbook);
  excel_sheet_save_as(workbook, path);
  excel_workbook_release(workbook);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove_all(folder);
  const xlsx_expectation expected{grid_prop_row_count(sheet), grid_prop_row_count(sheet)};
  for (auto _ : state) {
    const auto problem = xlsx_problem(
        {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, expected);
    if (problem) state.SkipWithError(problem->c_str());
  }
}

}  // namespace

// A fixed count of iterations runs the export in one setting, so that the memory counters
// see no heap left over from an earlier run.
BENCHMARK(export_100000_questions)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(copy_100000_questions)->Unit(benchmark::kMillisecond);
BENCHMARK(check_100000_questions)->Unit(benchmark::kMillisecond);
