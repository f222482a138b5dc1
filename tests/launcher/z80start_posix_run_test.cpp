// Runs the built z80start with a fake z80.exe on PATH that records the
// arguments it was started with.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

class Z80StartRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "z80start-run-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    bin_ = dir_ / "bin";
    empty_ = dir_ / "empty";
    record_ = dir_ / "record";
    fs::create_directory(bin_);
    fs::create_directory(empty_);
    const fs::path fake = bin_ / "z80.exe";
    std::ofstream(fake)
        << "#!/bin/sh\n"
           "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$Z80_RECORD.part\"\n"
           "mv \"$Z80_RECORD.part\" \"$Z80_RECORD\"\n";
    fs::permissions(fake, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs z80start with `args` after its own name and PATH set to `path`;
  // gives its exit code.
  int RunZ80Start(const Args& args, const std::string& path) {
    Args all = {"z80start"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string path_var = "PATH=" + path;
    std::string record_var = "Z80_RECORD=" + record_.string();
    char* envp[] = {path_var.data(), record_var.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, Z80START_PATH, nullptr, nullptr, argv.data(), envp) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
  }

  std::string PathWithFake() const { return bin_.string() + ":/usr/bin:/bin"; }

  // The arguments the fake z80.exe recorded, once it has written them.
  std::optional<Args> WaitForRecord(std::chrono::milliseconds limit) const {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!fs::exists(record_)) {
      if (std::chrono::steady_clock::now() > end) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    Args args;
    std::string::size_type start = 0;
    for (std::string::size_type zero; (zero = bytes.find('\0', start)) != std::string::npos;
         start = zero + 1) {
      args.push_back(bytes.substr(start, zero - start));
    }
    return args;
  }

  fs::path dir_, bin_, empty_, record_;
};

TEST_F(Z80StartRunTest, EmulatorGetsOurArgumentsUnchanged) {
  const Args cases[] = {
      {},
      {"game.z80"},
      {"my game.z80", "", "  ", "a\"b", "tab\there", "back\\", "\\\"", "-x"},
  };
  for (const Args& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    fs::remove(record_);
    ASSERT_EQ(RunZ80Start(args, PathWithFake()), 0);
    const std::optional<Args> got = WaitForRecord(std::chrono::seconds(10));
    ASSERT_TRUE(got.has_value()) << "z80.exe did not record its arguments";
    EXPECT_EQ(*got, args);
  }
}

TEST_F(Z80StartRunTest, NoEmulatorOnPathGivesExitCodeOne) {
  EXPECT_EQ(RunZ80Start({"game.z80"}, empty_.string()), 1);
}

TEST_F(Z80StartRunTest, TooLongTailStartsNothing) {
  // 250 characters, plus a blank and a letter: a tail of 252.
  EXPECT_EQ(RunZ80Start({std::string(250, 'a'), "b"}, PathWithFake()), 1);
  EXPECT_FALSE(WaitForRecord(std::chrono::milliseconds(300)).has_value());
  EXPECT_EQ(RunZ80Start({std::string(249, 'a'), "b"}, PathWithFake()), 0);
  EXPECT_TRUE(WaitForRecord(std::chrono::seconds(10)).has_value());
}

}  // namespace
