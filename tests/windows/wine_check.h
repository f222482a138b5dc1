// The reporting of the programs that test the Windows builds under wine:
// one "ok   NAME" or "FAIL NAME: DETAIL" line per case, which
// tools/windows-tests.sh counts.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace wine_check {

inline int g_passed = 0;
inline int g_failed = 0;
// Where the lines go; standard output unless the program chose a file.
inline std::FILE* g_results = stdout;

inline void Check(bool ok, const std::string& name, const std::string& detail) {
  if (ok) {
    ++g_passed;
    std::fprintf(g_results, "ok   %s\n", name.c_str());
  } else {
    ++g_failed;
    std::fprintf(g_results, "FAIL %s: %s\n", name.c_str(), detail.c_str());
  }
  std::fflush(g_results);
}

// The directory of the running program, where its programs under test lie.
inline std::string DirectoryOfThisProgram() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string text(path, length);
  return text.substr(0, text.find_last_of("\\/"));
}

}  // namespace wine_check
