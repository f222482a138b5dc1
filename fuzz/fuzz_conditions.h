// The conditions of the file system under a converter's fuzzed run, taken
// from the part of the input that follows the converter's files: locks that
// another run holds or that the file system lacks, files that are no
// regular ones, a terminal as the console, and one file-system call that
// fails with a chosen errno. An input without that part runs on a plain
// in-memory file system, as the seeds of the converters' files alone do.
//
// Its bytes, a missing byte read as 0:
//   0     flags: bit 0 no locks; bit 1 another run holds the destination,
//         bit 2 PATHS.INI; bit 3 the destination is no regular file (a
//         FIFO); bit 4 the input file of index byte 5 is none; bit 5 the
//         console is a terminal; bit 6 writes to the console count as calls
//         that may fail
//   1, 2  the call that fails, counted from 1, little-endian (0: none)
//   3     the kind of call that is counted: 0 every kind, else the kind at
//         (byte - 1) modulo the number of kinds
//   4     the errno of the failure, an index into a short list
//   5     the input file that is no regular file, modulo their number
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/catalogue_checks.h"
#include "tests/support/memory_file_system.h"

namespace vorlik::fuzz {

// A converter as its fuzzer runs it.
struct FuzzedConverter {
  testing::Converter Kind;
  void (*Reset)();
  void (*Run)();
  std::uint32_t (*RecordCount)();   // of the run that has just ended
  std::vector<std::string> Inputs;  // its input files, never changed
  std::string Destination;
  // The beginnings of the messages of failures that come before the
  // destination is opened.
  std::vector<std::string_view> EarlyFailures;
  // The one message that a complete run may give ("": none).
  std::string_view CompleteRunMessage;
  // Whether every message of a failure ends its line.
  bool FailuresEndTheirLine = true;
};

// Runs `converter` in process on `memory`, which holds its files, under the
// conditions that `condition_bytes` ask for, and requires what every run
// must leave: whole files (RequireWholeFiles); on a console whose writes do
// not fail, a complete run's progress lines and count, or a failure's
// message with nothing touched that the run had not opened yet; the input
// files unchanged, and no file created besides the two outputs.
void RunUnderFuzzConditions(const FuzzedConverter& converter, std::string_view condition_bytes,
                            testing::MemoryFileSystem& memory);

}  // namespace vorlik::fuzz
