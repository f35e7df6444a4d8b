// Child processes for tests: a fresh run of the test program itself that runs one test,
// never a fork of a running toolkit. The child's tests are named DISABLED_..., so that only a
// parent runs them, and they learn what to work on from the environment the parent gives.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace child_process {

// The descriptor on which a child reports to its parent.
constexpr int report_fd = 200;
constexpr char report_variable[] = "TABRINO_TEST_CHILD_REPORT";

// What a child process said and how it ended.
struct report {
  int status = 0;  // as waitpid gives it
  std::string said;
};

inline std::string own_program() {
  std::string path(PATH_MAX, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  path.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return path;
}

// Runs the test (suite.name) of this program in a new process, with these variables
// ("NAME=value") added to the environment and the command before the program (a tracer)
// when given. after_start runs meanwhile and may kill the child.
inline report run_test(const std::string& test, const std::vector<std::string>& variables,
                       const std::function<void(pid_t)>& after_start = {},
                       const std::vector<std::string>& command = {}) {
  report result;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return result;
  std::vector<std::string> arguments = command;
  arguments.push_back(own_program());
  arguments.push_back("--gtest_filter=" + test);
  arguments.push_back("--gtest_also_run_disabled_tests");
  std::vector<std::string> environment = variables;
  environment.push_back(std::string(report_variable) + "=" + std::to_string(report_fd));
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string variable(*v);
    const std::string name = variable.substr(0, variable.find('='));
    bool replaced = false;
    for (const std::string& given : variables) replaced = replaced || given.starts_with(name + "=");
    if (!replaced && name != report_variable) environment.push_back(variable);
  }
  std::vector<char*> argv, envp;
  for (std::string& a : arguments) argv.push_back(a.data());
  for (std::string& e : environment) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], report_fd);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  if (failed == 0) {
    if (after_start) after_start(child);
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0)
      result.said.append(buffer, static_cast<size_t>(n));
    waitpid(child, &result.status, 0);
  }
  close(ends[0]);
  return result;
}

// In a child: a variable the parent gave; empty when not given.
inline std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// In a child: tells the parent what it found.
inline void tell_parent(const std::string& said) {
  const int fd = std::atoi(variable(report_variable).c_str());
  if (fd <= 0) return;
  for (size_t at = 0; at < said.size();) {
    const ssize_t n = write(fd, said.data() + at, said.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  close(fd);
}

}  // namespace child_process
