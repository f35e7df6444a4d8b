// The workbook layer alone: what it writes, read back with openpyxl, and how a save fails.
#include "platform/workbook/excel.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "child_process.h"
#include "platform/workbook/xlsx_check.h"
#include "workbook_reader.h"

namespace fs = std::filesystem;

namespace {

// A fresh directory for each instance, removed with its contents when the instance goes out of
// scope, so entries() shows just what the test and the save under test put there. Don't copy one:
// both copies would remove the same path.
struct temp_folder {
  fs::path path;
  temp_folder() {
    std::string name = (fs::temp_directory_path() / "excel_test-XXXXXX").string();
    // mkdtemp replaces the six X's in the buffer it is given, so it needs a writable string.
    path = mkdtemp(name.data());
  }
  ~temp_folder() {
    std::error_code ignored;
    // A test may have taken away write permission (one sets 0555), and then an ordinary user could
    // not delete what is inside. The error_code overloads keep the destructor from throwing.
    fs::permissions(path, fs::perms::owner_all, ignored);
    fs::remove_all(path, ignored);
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename());
    // Directory order is unspecified; sorted names can be compared with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A file that cannot be opened gives an empty string, so a missing file looks the same as an empty
// one.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
  // The stream is a temporary, closed at the end of this statement, so the next statement finds
  // the bytes in the file. An existing file is truncated.
  std::ofstream(path, std::ios::binary) << bytes;
}

// One cell or range the way the export writes it: references, format, merge, value, centring.
void put(excel_workbook& wb, const char* first, const char* last, const char* format, bool merge,
         const char* value) {
  excel_wb_prop_range_start(wb, first);
  excel_wb_prop_range_end(wb, last);
  // The format must come before the value: a cell reads a value as text or number by the format it
  // has when the value arrives. "42" after "@" stays text, while with a null format it becomes the
  // number 42.
  if (format != nullptr) excel_wb_prop_number_format(wb, format);
  if (merge) excel_range_merge(wb);
  excel_wb_prop_cell_value(wb, value);
  excel_wb_prop_horizontal_alignment(wb, excel_align_centre);
  excel_wb_prop_vertical_alignment(wb, excel_align_centre);
}

// A started application with a workbook on its first sheet, ready for put(). Members are destroyed
// in reverse order, so the workbook goes before the application it was made from.
struct open_book {
  excel_application app;
  excel_workbook wb;
  open_book() {
    excel_app_create(app);
    excel_workbook_new(wb, app);
    excel_wb_prop_sheet_number(wb, 1);
  }
};

}  // namespace

TEST(ExcelLayer, WritesTextsFormatsCentringAndMerges) {
  temp_folder folder;
  open_book book;
  put(book.wb, "a1", "i1", "@", true, "小学数学题题库");
  // b1 lies inside the merge a1:i1. Neither the empty text there nor the repeated merge may lose
  // the title or list A1:I1 twice.
  put(book.wb, "b1", "b1", "@", false, "");
  put(book.wb, "a1", "i1", "@", true, "小学数学题题库");  // the same merge again
  put(book.wb, "a2", "a2", "@", false, "1");
  // An upper-case reference must reach the same kind of cell as the lower-case ones.
  put(book.wb, "B2", "B2", "@", false, "3×4=");
  put(book.wb, "c2", "c2", "@", false, "");
  put(book.wb, "d2", "d2", "@", false, "0.5");
  put(book.wb, "e2", "e2", nullptr, false, "42");  // not text-formatted: read as a number
  put(book.wb, "a3", "b3", "@", true, "x");
  // The ranges share b3, and the merge read back is the rectangle round both: columns A to C and
  // rows 3 to 4, so A3:C4. A3 must keep its "x".
  put(book.wb, "b3", "c4", "@", true, "y");      // overlaps a3:b3: the two become one
  put(book.wb, "h2", "i2", nullptr, true, "7");  // numbers as the first cell of a merge,
  put(book.wb, "f4", "g4", nullptr, true, "5");  // also in the last row
  const std::string path = (folder.path / "small.xlsx").string();
  const excel_save_result saved = excel_sheet_save_as(book.wb, path);
  ASSERT_TRUE(saved.written) << saved.reason;
  excel_workbook_release(book.wb);
  excel_app_quit(book.app);

  const read_workbook read = read_back(path);
  // back() on an empty vector is undefined, so the message looks at the list first.
  ASSERT_TRUE(read.ok) << (read.sheets.empty() ? "" : read.sheets.back());
  EXPECT_EQ(read.sheets, std::vector<std::string>{"Sheet1"});
  // The list is in text order, not sheet order: F4:G4 comes before H2:I2.
  EXPECT_EQ(read.merged, (std::vector<std::string>{"A1:I1", "A3:C4", "F4:G4", "H2:I2"}));
  EXPECT_EQ(read.max_row, 4);

  // The type is openpyxl's: "s" for a text, "n" for a number and also for a blank. Texts are
  // expected through quoted(), which tells the text "1" in A2 from the bare number 42 in E2.
  struct row {
    const char* ref;
    const char* type;
    const char* format;
    const char* horizontal;
    std::string value;
  };
  const row rows[] = {
      {"A1", "s", "@", "center", quoted("小学数学题题库")},
      {"A2", "s", "@", "center", quoted("1")},
      {"B2", "s", "@", "center", quoted("3×4=")},
      {"C2", "n", "@", "center", "null"},  // a formatted blank
      {"D2", "s", "@", "center", quoted("0.5")},
      {"E2", "n", "General", "center", "42"},
      {"H2", "n", "General", "center", "7"},
      {"F4", "n", "General", "center", "5"},
      {"A3", "s", "@", "center", quoted("x")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.ref);
    // Stops here when the cell is absent, as at() below would throw.
    ASSERT_TRUE(read.cells.count(r.ref));
    const read_cell& c = read.cells.at(r.ref);
    EXPECT_EQ(c.type, r.type);
    EXPECT_EQ(c.number_format, r.format);
    EXPECT_EQ(c.horizontal, r.horizontal);
    EXPECT_EQ(c.vertical, "center");
    EXPECT_EQ(c.value, r.value);
  }
}

TEST(ExcelLayer, AControlHoldingNothingDoesNothing) {
  temp_folder folder;
  const std::string path = (folder.path / "none.xlsx").string();
  struct scenario {
    const char* name;
    // The flags choose how the workbook ends up without a book: its application was never created,
    // was quit before the workbook was made, or the workbook was released after it was made.
    bool create_app, quit_before_new, release_before_save;
  };
  const scenario scenarios[] = {
      {"no application", false, false, false},
      {"application told to quit", true, true, false},
      {"workbook released", true, false, true},
  };
  for (const scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    excel_application app;
    excel_workbook wb;
    if (s.create_app) excel_app_create(app);
    if (s.quit_before_new) excel_app_quit(app);
    excel_workbook_new(wb, app);
    if (s.release_before_save) excel_workbook_release(wb);
    EXPECT_FALSE(wb.book);
    put(wb, "a1", "i1", "@", true, "x");
    const excel_save_result saved = excel_sheet_save_as(wb, path);
    EXPECT_FALSE(saved.written);
    EXPECT_FALSE(saved.reason.empty());
    // put() set the range start to "a1"; still empty, it shows that the setters ignored a workbook
    // without a book.
    EXPECT_TRUE(wb.range_start.empty());
    EXPECT_TRUE(folder.entries().empty());
    // In the first scenario this quits an application never created, in the second one already
    // quit; both must be harmless.
    excel_app_quit(app);
  }
}

TEST(ExcelLayer, AFailedSaveWritesNothingAndSaysWhy) {
  temp_folder folder;
  fs::create_directory(folder.path / "sub");
  write_file(folder.path / "keep.txt", "untouched");
  struct row {
    const char* name;
    std::string path;
  };
  const row rows[] = {
      {"missing folder", (folder.path / "no_such_folder" / "a.xlsx").string()},
      {"path is a folder", (folder.path / "sub").string()},
      {"path ends in a slash", (folder.path / "sub").string() + "/"},
      {"empty path", ""},
  };
  // Taken after the set-up, so it holds keep.txt and sub; a temporary file left by any failed save
  // would make the lists differ.
  const auto before = folder.entries();
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    open_book book;
    put(book.wb, "a1", "a1", "@", false, "1");
    const excel_save_result saved = excel_sheet_save_as(book.wb, r.path);
    EXPECT_FALSE(saved.written);
    EXPECT_FALSE(saved.reason.empty());
    EXPECT_EQ(folder.entries(), before);
    // entries() does not look into subfolders, and two of the rows aim at this one.
    EXPECT_TRUE(fs::is_empty(folder.path / "sub"));
  }
  EXPECT_EQ(file_bytes(folder.path / "keep.txt"), "untouched");
}

TEST(ExcelLayer, AnExistingFileIsReplacedOnlyByACompleteOne) {
  temp_folder folder;
  const fs::path target = folder.path / "sheet.xlsx";
  // These bytes are no workbook, so a successful read below proves that the new content took their
  // place.
  write_file(target, "an older file");
  open_book book;
  put(book.wb, "a1", "a1", "@", false, "new");
  const excel_save_result saved = excel_sheet_save_as(book.wb, target.string());
  ASSERT_TRUE(saved.written) << saved.reason;
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"sheet.xlsx"});  // no temporary left
  const read_workbook read = read_back(target.string());
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.cells.at("A1").value, quoted("new"));
}

// The new file takes the permissions of the one it replaces, or those the umask leaves.
TEST(ExcelLayer, ASavedFileHasThePermissionsOfTheOneItReplaces) {
  // Without an existing file the result is 0666 less the mask: 022 gives 0644 and 077 gives 0600.
  // The last row tells copied permissions from fresh ones: a new file under mask 022 would have
  // 0644, yet 0666 must survive.
  const struct {
    const char* name;
    std::optional<fs::perms> existing;
    mode_t mask;
    fs::perms expected;
  } cases[] = {
      {"new, umask 022", std::nullopt, 022, static_cast<fs::perms>(0644)},
      {"new, umask 077", std::nullopt, 077, static_cast<fs::perms>(0600)},
      {"replaces 0640", static_cast<fs::perms>(0640), 022, static_cast<fs::perms>(0640)},
      {"replaces 0666", static_cast<fs::perms>(0666), 022, static_cast<fs::perms>(0666)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_folder folder;
    const fs::path target = folder.path / "sheet.xlsx";
    if (c.existing) {
      write_file(target, "an older file");
      // Set explicitly, since the mode write_file leaves depends on the umask of the test run.
      fs::permissions(target, *c.existing);
    }
    open_book book;
    put(book.wb, "a1", "a1", "@", false, "new");
    // The umask belongs to the whole process, so it is changed for the save alone and put back
    // before the assertion, which could leave the test early.
    const mode_t mask = umask(c.mask);
    const excel_save_result saved = excel_sheet_save_as(book.wb, target.string());
    umask(mask);
    ASSERT_TRUE(saved.written) << saved.reason;
    EXPECT_EQ(fs::status(target).permissions(), c.expected);
  }
}

// In a child: saves a workbook into the target the parent names, as the unprivileged user
// "nobody" when run as root; tells whether it was written.
TEST(ExcelLayerChild, DISABLED_SaveAsAnotherUser) {
  // The order matters: once setuid has given up root, the process may no longer change its groups.
  // A run that is not root skips all three calls and keeps its own user.
  if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
    return child_process::tell_parent("cannot become an unprivileged user");
  open_book book;
  put(book.wb, "a1", "a1", "@", false, "new");
  const excel_save_result saved =
      excel_sheet_save_as(book.wb, child_process::variable("TABRINO_TEST_TARGET"));
  // The parent compares this text with "written"; otherwise the reason appears in its failure
  // message.
  child_process::tell_parent(saved.written ? "written" : "not written: " + saved.reason);
}

// A folder without write permission takes no new file, but a file in it that the user may
// write is written: the new workbook is copied into it, which stays the same file. Root may
// write anywhere, so then the save runs in a child that has become the unprivileged user
// "nobody", with a temporary folder of the test's own that it may write.
TEST(ExcelLayer, AnUnwritableFolderTakesTheWorkbookIntoTheWritableFile) {
  temp_folder folder;
  temp_folder temporary;
  fs::permissions(temporary.path, static_cast<fs::perms>(01777));
  const fs::path target = folder.path / "sheet.xlsx";
  write_file(target, "an older file");
  fs::permissions(target, static_cast<fs::perms>(0666));
  struct stat before {};
  ASSERT_EQ(stat(target.c_str(), &before), 0);
  // Comes after the file is made, as an ordinary user could not create it in a folder with this
  // mode.
  fs::permissions(folder.path, static_cast<fs::perms>(0555));
  const child_process::report report = child_process::run_test(
      "ExcelLayerChild.DISABLED_SaveAsAnotherUser",
      {"TABRINO_TEST_TARGET=" + target.string(), "TMPDIR=" + temporary.path.string(),
       "XDG_DATA_HOME=" + temporary.path.string()});
  // A child that was killed has no exit to judge, so this is checked before its report.
  ASSERT_TRUE(WIFEXITED(report.status));
  if (report.said == "cannot become an unprivileged user") GTEST_SKIP() << report.said;
  EXPECT_EQ(report.said, "written");
  struct stat after {};
  ASSERT_EQ(stat(target.c_str(), &after), 0);
  // The same inode shows that the content was copied into the old file; a rename over it would
  // have brought a new inode.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"sheet.xlsx"});
  const read_workbook read = read_back(target.string());
  ASSERT_TRUE(read.ok);
  EXPECT_EQ(read.cells.at("A1").value, quoted("new"));
}

namespace {

// Rewrites a workbook with Python's zipfile, as a writer would zip a part it was given cut
// short: the zip itself is sound, one part is not.
std::string rezipped(const fs::path& from, const fs::path& to, const std::string& change) {
  // The script is passed to the shell between single quotes, so neither it nor the paths may
  // contain one. The change "none" matches no condition and merely zips the parts again.
  static const char* const script = R"(
import re, sys, zipfile
source, target, change = sys.argv[1:4]
with zipfile.ZipFile(source) as z, zipfile.ZipFile(target, "w", zipfile.ZIP_DEFLATED) as out:
    for item in z.infolist():
        data = z.read(item.filename)
        if item.filename == "xl/worksheets/sheet1.xml":
            if change == "worksheet cut": data = data[:-40]
            if change == "worksheet without a row": data = re.sub(rb"<row r=\"2\".*?</row>", b"", data, count=1)
            if change == "worksheet missing": continue
        if item.filename == "[Content_Types].xml" and change == "content types empty": data = b""
        out.writestr(item, data)
)";
  const std::string command = "/usr/bin/python3 -c '" + std::string(script) + "' '" +
                              from.string() + "' '" + to.string() + "' '" + change + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << change;
  return file_bytes(to);
}

// Passes a view of the bytes, not a copy; nullopt means that the check found nothing wrong.
std::optional<std::string> problem_of(const std::string& bytes, const xlsx_expectation& expected) {
  return xlsx_problem({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()},
                      expected);
}

}  // namespace

// What the check of a finished file catches: a zip cut or damaged anywhere, and a part that
// was cut before it was zipped.
TEST(ExcelLayer, ADamagedWorkbookIsToldFromAWholeOne) {
  temp_folder folder;
  open_book book;
  put(book.wb, "a1", "i1", "@", true, "小学数学题题库");
  // With the title these fill rows 1 to 5, one row each, which is where the expectation of 5 rows
  // and last row 5 comes from.
  for (const char* ref : {"a2", "b3", "c4", "i5"}) put(book.wb, ref, ref, "@", false, ref);
  const fs::path whole = folder.path / "whole.xlsx";
  ASSERT_TRUE(excel_sheet_save_as(book.wb, whole.string()).written);
  const std::string bytes = file_bytes(whole);
  const xlsx_expectation expected{5, 5};
  // The control: unless the whole file passes, the rejections below prove nothing.
  EXPECT_EQ(problem_of(bytes, expected), std::nullopt);

  // The worksheet's compressed data, found through its local header.
  const std::string sheet_name = "xl/worksheets/sheet1.xml";
  const size_t name_at = bytes.find(sheet_name);
  ASSERT_NE(name_at, std::string::npos);
  // A zip local header has 30 fixed bytes before the file name, so this is where the worksheet's
  // header starts.
  const size_t header_at = name_at - 30;
  std::string flipped = bytes;
  // XOR with a non-zero value always changes the byte, while the file's length and all other bytes
  // stay the same.
  flipped[name_at + sheet_name.size() + 20] ^= 0x55;

  struct row {
    std::string name;
    std::string bytes;
    xlsx_expectation expected;
  };
  // The first rows damage the zip itself. The two with changed expectations pass sound bytes: {6,
  // 6} asks for a sixth row, {5, 7} for the right number of rows but a last row of 7.
  const row rows[] = {
      {"last byte missing", bytes.substr(0, bytes.size() - 1), expected},
      {"cut in half", bytes.substr(0, bytes.size() / 2), expected},
      {"cut before the central directory", bytes.substr(0, header_at + 100), expected},
      {"worksheet data changed", flipped, expected},
      {"whole, but a row more expected", bytes, {6, 6}},
      {"whole, but another last row expected", bytes, {5, 7}},
      {"empty", "", expected},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_NE(problem_of(r.bytes, r.expected), std::nullopt);
  }
  for (const std::string change : {"none", "worksheet cut", "worksheet without a row",
                                   "worksheet missing", "content types empty"}) {
    SCOPED_TRACE(change);
    const std::string changed = rezipped(whole, folder.path / "changed.xlsx", change);
    // Tests both directions: the merely rezipped file must pass, so a rejection of the others
    // comes from the changed part and not from Python's way of zipping.
    EXPECT_EQ(problem_of(changed, expected).has_value(), change != "none")
        << problem_of(changed, expected).value_or("");
  }
}
