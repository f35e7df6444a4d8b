// A new version of a file put in its place, without any toolkit: a new file, a file whose mode
// stays, a symbolic link that stays a link, a hard-linked file that changes under both names;
// targets that are refused; a version that is not committed. Each with unnamed temporary
// files and again as on a file system without them.
#include "platform/files/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/file_error_reason.h"
#include "platform/files/temporary_file.h"

namespace fs = std::filesystem;

namespace {

// These tests write the new version themselves: no writer leaves files of its own.
bool no_writer_files(std::string_view) {
  return false;
}

// The parameter feeds temporary_files_named_only, so each test here runs once with unnamed
// temporary files allowed and once with named ones forced. The tests share no folder: SetUp makes
// a new one and TearDown removes it.
class FileReplacement : public testing::TestWithParam<bool> {
 public:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template has to sit in a writable
    // string and the folder is read back from that same string.
    std::string name = (fs::temp_directory_path() / "file_replacement_test-XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder = name;
    temporary_files_named_only(GetParam());
  }
  void TearDown() override {
    // The switch outlives the fixture object, so it goes back to false here whatever the parameter
    // was.
    temporary_files_named_only(false);
    // With an error_code, remove_all reports a failed removal there instead of throwing out of
    // TearDown.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  std::string path(const std::string& name) const { return (folder / name).string(); }

  // A directory iterator gives names in no fixed order. Sorting them lets the result be compared
  // with a literal list, which must itself be written in sorted order.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static void put(const std::string& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
  }

  // Writes content as the new version of target and commits it: empty when done.
  static std::string replace(const std::string& target, const std::string& content) {
    // The failure text is asked for before the descriptor is used. An early return destroys the
    // replacement without a commit, the state that the last test below looks at.
    file_replacement replacement(target, no_writer_files);
    if (!replacement.failure().empty()) return replacement.failure();
    if (write(replacement.descriptor(), content.data(), content.size()) !=
        static_cast<ssize_t>(content.size()))
      return "short write";
    return replacement.commit();
  }

  fs::path folder;
};

TEST_P(FileReplacement, PutsTheNewVersionInPlace) {
  const struct {
    const char* name;
    void (*prepare)(const FileReplacement&);
    const char* target;  // what is replaced, as the writer names it
    std::vector<std::string> entries;
    void (*check)(const FileReplacement&);
  } cases[] = {
      {"a new file",
       [](const FileReplacement&) {},
       "book.xlsx",
       {"book.xlsx"},
       [](const FileReplacement& t) { EXPECT_EQ(bytes(t.path("book.xlsx")), "new"); }},
      {"an existing file keeps its mode",
       [](const FileReplacement& t) {
         put(t.path("book.xlsx"), "old");
         // An explicit chmod gives 0640 whatever the umask is, and that differs from the 0644 a
         // new file gets under the common umask 022.
         ASSERT_EQ(chmod(t.path("book.xlsx").c_str(), 0640), 0);
       },
       "book.xlsx",
       {"book.xlsx"},
       [](const FileReplacement& t) {
         EXPECT_EQ(bytes(t.path("book.xlsx")), "new");
         struct stat info {};
         ASSERT_EQ(stat(t.path("book.xlsx").c_str(), &info), 0);
         // st_mode carries the file type as well. A regular file reads 0100640, and the mask 07777
         // leaves 0640.
         EXPECT_EQ(info.st_mode & 07777, 0640u);
       }},
      {"a link stays a link to the file it names",
       [](const FileReplacement& t) {
         put(t.path("real.xlsx"), "old");
         // The link text is relative, so it resolves against the folder that holds the link and
         // not against the working directory.
         fs::create_symlink("real.xlsx", t.path("link.xlsx"));
       },
       "link.xlsx",
       {"link.xlsx", "real.xlsx"},
       [](const FileReplacement& t) {
         EXPECT_TRUE(fs::is_symlink(t.path("link.xlsx")));
         EXPECT_EQ(bytes(t.path("real.xlsx")), "new");
       }},
      {"a hard-linked file changes under both names",
       [](const FileReplacement& t) {
         // Writing three bytes over this text without truncating would leave "new old content,
         // longer than the new", which the check on the bytes would catch.
         put(t.path("book.xlsx"), "the old content, longer than the new");
         fs::create_hard_link(t.path("book.xlsx"), t.path("other.xlsx"));
       },
       "book.xlsx",
       {"book.xlsx", "other.xlsx"},
       [](const FileReplacement& t) {
         EXPECT_EQ(bytes(t.path("book.xlsx")), "new");
         EXPECT_EQ(bytes(t.path("other.xlsx")), "new");
         // Equal bytes could also come from two separate files; equivalent holds when both names
         // lead to the same one.
         EXPECT_TRUE(fs::equivalent(t.path("book.xlsx"), t.path("other.xlsx")));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share the fixture's folder, so it is emptied before each to keep the exact list of
    // entries meaningful.
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    c.prepare(*this);
    EXPECT_EQ(replace(path(c.target), "new"), "");
    EXPECT_EQ(entries(), c.entries) << "the new version's temporary names are gone";
    c.check(*this);
  }
}

TEST_P(FileReplacement, RefusesATargetItMayNotReplaceAndLeavesItAlone) {
  const struct {
    const char* name;
    void (*prepare)(const FileReplacement&);
    const char* target;
    std::string reason;
  } cases[] = {
      {"a FIFO",
       [](const FileReplacement& t) { ASSERT_EQ(mkfifo(t.path("pipe").c_str(), 0600), 0); }, "pipe",
       not_a_file_reason},
      {"a folder", [](const FileReplacement& t) { fs::create_directory(t.path("sub")); }, "sub",
       file_error_reason(EISDIR)},
      {"a missing folder", [](const FileReplacement&) {}, "missing/book.xlsx",
       file_error_reason(ENOENT)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(folder)) fs::remove_all(e.path());
    c.prepare(*this);
    // Taken after prepare, so the FIFO or the folder itself is in the list and must still be there
    // after the refusal.
    const std::vector<std::string> before = entries();
    EXPECT_EQ(replace(path(c.target), "new"), c.reason);
    EXPECT_EQ(entries(), before);
  }
  // Passed directly, because path("") would give the test folder with a trailing slash and not an
  // empty name.
  EXPECT_EQ(replace("", "new"), "没有文件名");
}

TEST_P(FileReplacement, AVersionNotCommittedLeavesTheOldFileAndNothingElse) {
  put(path("book.xlsx"), "old");
  {
    // The inner block ends the replacement's life without a commit, so the checks after it see
    // what its destructor leaves behind.
    file_replacement replacement(path("book.xlsx"), no_writer_files);
    ASSERT_EQ(replacement.failure(), "");
    ASSERT_EQ(write(replacement.descriptor(), "new", 3), 3);
  }
  EXPECT_EQ(bytes(path("book.xlsx")), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{"book.xlsx"});
}

INSTANTIATE_TEST_SUITE_P(TemporaryFiles, FileReplacement, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& run) {
                           return run.param ? "NamedOnly" : "UnnamedWherePossible";
                         });

}  // namespace
