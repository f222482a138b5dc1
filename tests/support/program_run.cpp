#include "tests/support/program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vorlik::testing {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vorlik-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code error;
  // Give back write permission that a test took away, so that removal works.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory()) ::chmod(it->path().c_str(), 0755);
  }
  ::chmod(path_.c_str(), 0755);
  std::filesystem::remove_all(path_, error);
}

void ScratchDir::Write(const std::string& name, const std::string& bytes) const {
  WriteFileBytes(*this / name, bytes);
}

std::string ScratchDir::Read(const std::string& name) const {
  return ReadFileBytes(*this / name);
}

bool ScratchDir::Exists(const std::string& name) const {
  return std::filesystem::exists(*this / name);
}

std::map<std::string, std::string> ScratchDir::Files() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), path_).string()] =
        ReadFileBytes(entry.path().string());
  }
  return files;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

namespace {

// The program to run in place of `program`, from VORLIK_PROGRAM_MAP.
std::string MappedProgram(const std::string& program) {
  const char* map = std::getenv("VORLIK_PROGRAM_MAP");
  if (map == nullptr) return program;
  const std::string name = std::filesystem::path(program).filename().string();
  std::stringstream entries(map);
  std::string entry;
  while (std::getline(entries, entry, ';')) {
    const std::size_t equals = entry.find('=');
    if (equals != std::string::npos && entry.substr(0, equals) == name) {
      return entry.substr(equals + 1);
    }
  }
  return program;
}

}  // namespace

RunResult RunProgram(const std::string& native_program, const std::string& directory,
                     const RunOptions& options) {
  const std::string program = MappedProgram(native_program);
  const char* wrapper = program == native_program ? nullptr : std::getenv("VORLIK_PROGRAM_WRAPPER");
  int out_pipe[2];
  int err_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(out_pipe[1], 1);
    ::dup2(err_pipe[1], 2);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    ::close(err_pipe[0]);
    ::close(err_pipe[1]);
    int null_fd = ::open("/dev/null", O_RDONLY);
    if (null_fd >= 0) ::dup2(null_fd, 0);
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    ::umask(static_cast<mode_t>(options.Umask));
    if (options.FileSizeLimit > 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{static_cast<rlim_t>(options.FileSizeLimit),
                   static_cast<rlim_t>(options.FileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv;
    if (wrapper != nullptr && *wrapper != '\0') argv.push_back(const_cast<char*>(wrapper));
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : options.Arguments) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  RunResult result;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.Stdout, &result.Stderr};
  int open_count = 2;
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace vorlik::testing
