// Running a built program in a scratch directory and capturing what it does.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace vorlik::testing {

// A fresh, empty directory that is removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // Every regular file below the directory (relative name -> bytes).
  std::map<std::string, std::string> Files() const;

 private:
  std::string path_;
};

struct RunResult {
  std::string Stdout;
  std::string Stderr;
  int ExitCode = -1;  // the exit status, or 128 + signal number
};

struct RunOptions {
  std::vector<std::string> Arguments;
  // Limit of the file size the program may write (RLIMIT_FSIZE), 0 = none;
  // SIGXFSZ is ignored so that writes beyond it fail with EFBIG.
  long long FileSizeLimit = 0;
  unsigned Umask = 022;
};

// Runs `program` with `directory` as its current directory and no input.
//
// The same cases can be run against other builds of the programs: where the
// environment variable VORLIK_PROGRAM_MAP names the program's file name
// ("dbfcat=/path/dbfcat.exe;prismcat=/path/prismcat.exe"), that file is run
// instead, through the command in VORLIK_PROGRAM_WRAPPER (such as "wine")
// when that is set.
RunResult RunProgram(const std::string& program, const std::string& directory,
                     const RunOptions& options = {});

// Reads and writes whole files.
std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace vorlik::testing
