// Each converter run in memory with its allocations failing from the first,
// second, third... on, until a run completes: every run ends with exit code
// 0 or with a failure that names the system's text for ENOMEM, never with an
// escaped exception, and leaves the user's files whole.
//
// The global operator new of this program is replaced: it counts the
// allocations made while a run is armed and throws std::bad_alloc from the
// chosen one on; calloc, replaced too, returns nullptr from then on. Those
// of the in-memory file system and of the test itself are not counted, as
// the real file system allocates nothing of the run's besides a directory
// listing.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/program_exit.h"
#include "platform/program_options.h"
#include "tests/fault/fault_loop.h"
#include "tests/support/in_process_run.h"
#include "tools/rainbow_tables.h"

namespace {

struct AllocationCounter {
  bool Armed = false;
  long Count = 0;     // allocations made while armed
  long FailFrom = 0;  // the first of them to fail, from 1; 0 = none
  bool Failed = false;
};

AllocationCounter g_allocations;

void* Allocate(std::size_t size) {
  if (g_allocations.Armed) {
    ++g_allocations.Count;
    if (g_allocations.FailFrom > 0 && g_allocations.Count >= g_allocations.FailFrom) {
      g_allocations.Failed = true;
      throw std::bad_alloc();
    }
  }
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// The converters take their key tables from calloc (zeroed pages that cost
// nothing until used): it fails with the rest. Its block comes from the
// same malloc, so the one free takes it back.
extern "C" void* calloc(std::size_t count, std::size_t size) noexcept {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  if (g_allocations.Armed) {
    ++g_allocations.Count;
    if (g_allocations.FailFrom > 0 && g_allocations.Count >= g_allocations.FailFrom) {
      g_allocations.Failed = true;
      return nullptr;
    }
  }
  void* block = std::malloc(count * size == 0 ? 1 : count * size);
  if (block != nullptr) std::memset(block, 0, count * size);
  return block;
}

// Every form a converter or the standard library may call, so that all of
// them come from the same malloc and go back to the same free (under the
// address sanitizer too, whose own forms these replace).
void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  std::free(block);
}

namespace vorlik::testing {
namespace {

// Counting stops for the duration of a block: what the in-memory file
// system does for itself is no allocation of the run's.
class Uncounted {
 public:
  Uncounted() : was_armed_(g_allocations.Armed) { g_allocations.Armed = false; }
  ~Uncounted() { g_allocations.Armed = was_armed_; }
  Uncounted(const Uncounted&) = delete;
  Uncounted& operator=(const Uncounted&) = delete;

 private:
  bool was_armed_;
};

// The in-memory file system with its own allocations uncounted. A listing
// is made into the caller's vector with counting on, as the real one is,
// and fails with ENOMEM as the real one does.
class UncountedFileSystem final : public FileSystem {
 public:
  explicit UncountedFileSystem(MemoryFileSystem& inner) : inner_(inner) {}

  int Open(const std::string& path, OpenMode mode) override {
    Uncounted uncounted;
    return inner_.Open(path, mode);
  }
  long Read(int handle, void* buffer, std::size_t count) override {
    Uncounted uncounted;
    return inner_.Read(handle, buffer, count);
  }
  long Write(int handle, const void* buffer, std::size_t count) override {
    Uncounted uncounted;
    return inner_.Write(handle, buffer, count);
  }
  std::int64_t SeekSet(int handle, std::int64_t offset) override {
    Uncounted uncounted;
    return inner_.SeekSet(handle, offset);
  }
  std::int64_t Size(int handle) override {
    Uncounted uncounted;
    return inner_.Size(handle);
  }
  int Truncate(int handle, std::int64_t size) override {
    Uncounted uncounted;
    return inner_.Truncate(handle, size);
  }
  int Close(int handle) override {
    Uncounted uncounted;
    return inner_.Close(handle);
  }
  int Lock(int handle, bool wait) override {
    Uncounted uncounted;
    return inner_.Lock(handle, wait);
  }
  int Flush(int handle) override {
    Uncounted uncounted;
    return inner_.Flush(handle);
  }
  int IsRegularFile(int handle) override {
    Uncounted uncounted;
    return inner_.IsRegularFile(handle);
  }
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    std::vector<std::string> listed;
    int rc;
    {
      Uncounted uncounted;
      rc = inner_.ListDirectory(path, listed);
    }
    try {
      names.assign(listed.begin(), listed.end());
    } catch (const std::bad_alloc&) {
      names.clear();
      return -ENOMEM;
    }
    return rc;
  }
  bool IsTerminal(int handle) override { return inner_.IsTerminal(handle); }
  int ChangeDirectory(const std::string& path) override {
    Uncounted uncounted;
    return inner_.ChangeDirectory(path);
  }

 private:
  MemoryFileSystem& inner_;
};

// How a run with allocations failing from `fail_from` on ended.
struct AllocationRun {
  int Code = kStepReturned;
  bool Escaped = false;  // an exception left the run
  std::string EscapedWhat;
  bool Failed = false;  // an allocation failed
  long Allocations = 0;
};

template <typename Step>
AllocationRun RunWithAllocationsFailing(FileSystem& fs, void (*reset)(), long fail_from,
                                        Step&& step) {
  reset();
  InProcess in_process(fs);
  AllocationRun run;
  g_allocations = {.Armed = true, .FailFrom = fail_from};
  try {
    run.Code = in_process.Run(step);
  } catch (const std::exception& e) {
    g_allocations.Armed = false;
    run.Escaped = true;
    run.EscapedWhat = e.what();
  } catch (...) {
    g_allocations.Armed = false;
    run.Escaped = true;
  }
  g_allocations.Armed = false;
  run.Failed = g_allocations.Failed;
  run.Allocations = g_allocations.Count;
  return run;
}

constexpr std::string_view kNoMemory = "Cannot allocate memory\n";

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The loop on `files`: allocations failing from the first, second, third...
// on until a run meets no failure; each run is checked against the clean
// one. Returns the messages of the failed runs, each once in a row.
std::vector<std::string> RunFailedAllocations(const ConverterUnderTest& converter,
                                              const MemoryFileSystem& files) {
  MemoryFileSystem clean;
  RunClean(converter, files, {}, clean);
  std::vector<std::string> messages;
  if (::testing::Test::HasFatalFailure()) return messages;
  for (long n = 1;; ++n) {
    SCOPED_TRACE("allocations failing from the " + std::to_string(n) + "th on");
    MemoryFileSystem memory = files;
    UncountedFileSystem fs(memory);
    const AllocationRun run =
        RunWithAllocationsFailing(fs, converter.Reset, n, [&] { converter.Run(); });
    if (run.Escaped) {
      ADD_FAILURE() << "an exception escaped the run: " << run.EscapedWhat;
      return messages;
    }
    EXPECT_EQ(memory.OpenHandleCount(), 0u) << "a handle is left open";
    ExpectUserFilesWhole(converter, files, memory, run.Code == 0, run.Code);
    ExpectCleanRunCut(converter, clean, memory);
    if (run.Code == 0) {
      EXPECT_EQ(memory.Err, "");
      EXPECT_EQ(memory.Files, clean.Files);
    } else {
      EXPECT_EQ(run.Code, 1);
      // One message, the system-failure form of the operation under way.
      EXPECT_TRUE(EndsWith(memory.Err, std::string(": ") + std::string(kNoMemory))) << memory.Err;
      EXPECT_EQ(memory.Err.find('\n'), memory.Err.size() - 1) << memory.Err;
    }
    if (!run.Failed) {
      EXPECT_EQ(run.Code, 0) << memory.Err;
      EXPECT_EQ(memory.Out, clean.Out);
      return messages;
    }
    if (messages.empty() || messages.back() != memory.Err) messages.push_back(memory.Err);
  }
}

std::vector<std::string> NoMemoryMessages(const std::vector<std::string>& actions) {
  std::vector<std::string> messages;
  for (const std::string& action : actions) {
    messages.push_back(action + ": " + std::string(kNoMemory));
  }
  return messages;
}

class AllocationFaults : public ::testing::TestWithParam<const ConverterUnderTest*> {};

std::string ConverterName(const ::testing::TestParamInfo<const ConverterUnderTest*>& converter) {
  return converter.param->Name;
}

// Every failed allocation ends the run with the failure of the operation
// it meets, whose messages come in the order of the run (the tables' short
// paths open as written, without a lookup).
TEST_P(AllocationFaults, EveryFailedAllocationEndsTheRunWithTheSystemsText) {
  const ConverterUnderTest& converter = *GetParam();
  ASSERT_EQ(std::string(ErrorText(-ENOMEM)) + "\n", kNoMemory);
  const std::vector<std::string> expected = NoMemoryMessages(
      converter.Kind == Converter::kDbfcat
          ? std::vector<std::string>{"Open source file", "Open addition file",
                                     "Open destination file", "Read source file",
                                     "Read addition file", "Write paths file", "Open paths file"}
          : std::vector<std::string>{
                "Open ZX-Rainbow configuration file", "Open destination file", "Read main file",
                "Read additional file PROGS.DAT", "Read additional file PRODS.DAT",
                "Read additional file TYPES.DAT", "Read additional file LANGS.DAT",
                "Read paths table", "Write paths file", "Open paths file"});
  for (bool with_user_files : {true, false}) {
    SCOPED_TRACE(with_user_files ? "user files" : "no user files");
    EXPECT_EQ(RunFailedAllocations(converter, converter.Fixture(with_user_files)), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(, AllocationFaults,
                         ::testing::Values(&DbfcatUnderTest(), &DbfcatResavedUnderTest(),
                                           &PrismcatUnderTest()),
                         ConverterName);

// Table paths in DOS form, found only by the lookup that ignores case:
// the lookup's memory fails as the open of each table.
TEST(AllocationFaultsPrismcat, ALookupOfATablePathReportsTheOpen) {
  MemoryFileSystem files;
  for (const auto& [name, bytes] : PrismcatUnderTest().Fixture(true).Files) {
    const bool table = name != "RAINBOW.CFG" && name != "RAINBASE.DAT" && name != "PATHS.INI";
    files.Files[table ? "rbdata/" + name : name] = bytes;
  }
  files.Files["RAINBOW.CFG"] = fixtures::RainbowConfigText({{"RBDATA\\MAIN.DAT", ""},
                                                            {"RBDATA\\PROGS.DAT", "40"},
                                                            {"RBDATA\\PRODS.DAT", "42"},
                                                            {"RBDATA\\TYPES.DAT", "10"},
                                                            {"RBDATA\\DIRS.DAT", "72"},
                                                            {"RBDATA\\LANGS.DAT", "8"}});
  std::vector<std::string> actions = {"Open ZX-Rainbow configuration file"};
  for (const char* table : {"MAIN", "PROGS", "PRODS", "TYPES", "DIRS", "LANGS"}) {
    actions.push_back(std::string("Open table file RBDATA\\") + table + ".DAT");
  }
  actions.insert(actions.end(), {"Open destination file", "Read main file"});
  for (const char* table : {"PROGS", "PRODS", "TYPES", "LANGS"}) {
    actions.push_back(std::string("Read additional file RBDATA\\") + table + ".DAT");
  }
  actions.insert(actions.end(),
                 {"Open paths table", "Read paths table", "Write paths file", "Open paths file"});
  EXPECT_EQ(RunFailedAllocations(PrismcatUnderTest(), files), NoMemoryMessages(actions));
}

// The command line is answered ahead of the run's guard: a lack of memory
// for the folder's name or for the refusal ends the program as its own
// failure, and the way into the folder of a file allocates nothing more.
TEST(AllocationFaultsArguments, TheFolderAndTheRefusalFailAsTheProgram) {
  const ProgramTexts texts = {"dbfcat", "Usage: dbfcat [FOLDER]\n"};
  const struct {
    const char* Argument;
    int Code;          // once no allocation fails
    long Allocations;  // that the answer makes; 0: not counted
  } cases[] = {
      {"a-catalogue-folder/SOFTWARE.DBF", kStepReturned, 1},
      {"--an-option-misspelt", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Argument);
    const char* argv[] = {"dbfcat", c.Argument, nullptr};
    for (long n = 1;; ++n) {
      MemoryFileSystem memory;
      memory.Files["a-catalogue-folder/SOFTWARE.DBF"] = "";
      UncountedFileSystem fs(memory);
      const AllocationRun run = RunWithAllocationsFailing(
          fs, [] {}, n, [&] { AnswerProgramArguments(texts, 2, argv); });
      ASSERT_FALSE(run.Escaped) << run.EscapedWhat;
      if (!run.Failed) {
        EXPECT_EQ(run.Code, c.Code) << memory.Err;
        if (c.Allocations != 0) {
          EXPECT_EQ(run.Allocations, c.Allocations);
        }
        break;
      }
      EXPECT_EQ(run.Code, 1);
      EXPECT_EQ(memory.Err, "dbfcat: Cannot allocate memory\n");
    }
  }
}

int g_close_all_calls = 0;

// The entries' backstop: an exception that escapes a run ends it as a
// failure, with CloseAll, and the report itself allocates nothing.
TEST(RunToEnd, AnEscapedExceptionEndsTheRunAsAFailure) {
  struct Case {
    void (*Run)();
    long FailFrom;  // the text of a std::length_error is allocated
    const char* Err;
  };
  const Case cases[] = {
      {[] { throw std::bad_alloc(); }, 1, "DBFCAT: Cannot allocate memory\n"},
      {[] { throw std::length_error("vector"); }, 0, "DBFCAT: Internal error\n"},
      {[] { throw 7; }, 1, "DBFCAT: Internal error\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Err);
    MemoryFileSystem memory;
    UncountedFileSystem fs(memory);
    g_close_all_calls = 0;
    const AllocationRun run = RunWithAllocationsFailing(
        fs, [] {}, c.FailFrom,
        [&] {
          SetCloseAll([] { ++g_close_all_calls; });
          RunToEnd(c.Run, "DBFCAT");
        });
    EXPECT_FALSE(run.Escaped);
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(memory.Err, c.Err);
    EXPECT_EQ(g_close_all_calls, 1);
  }
}

// A failure's message is built without allocating, and a path longer than
// the message can hold is cut, the system's text kept whole.
TEST(FailFile, ReportsWithoutAllocatingAndCutsALongPath) {
  for (std::size_t length : {std::size_t{12}, std::size_t{600}, std::size_t{5000}}) {
    SCOPED_TRACE(length);
    const std::string path(length, 'p');
    MemoryFileSystem memory;
    UncountedFileSystem fs(memory);
    const AllocationRun run = RunWithAllocationsFailing(
        fs, [] {}, 1, [&] { FailFile("Open table file", path, -EIO); });
    EXPECT_FALSE(run.Failed);
    EXPECT_EQ(run.Code, 1);
    EXPECT_EQ(memory.Err.rfind("Open table file pppppppppppp", 0), 0u) << memory.Err;
    EXPECT_TRUE(EndsWith(memory.Err, "p: Input/output error\n")) << memory.Err;
    EXPECT_LE(memory.Err.size(), 512u);
    if (length == 12) {
      EXPECT_EQ(memory.Err, "Open table file " + path + ": Input/output error\n");
    }
  }
}

}  // namespace
}  // namespace vorlik::testing
