// Runs the built z80start with a fake z80.exe on PATH that records the
// arguments it was started with.
//
// z80start does not wait for the program it starts, so the test waits for
// an event instead: z80start's standard output is a pipe, which z80.exe
// inherits; the pipe reaches its end when z80start and whatever it started
// have ended, and only then is the record (or its absence) looked at.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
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
    stderr_ = dir_ / "stderr";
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

  // Runs z80start with `args` after its own name and PATH set to `path`,
  // waits until it and every program it started have ended, and gives its
  // exit code; what it wrote to standard error is in Stderr(). `on_exit`,
  // where given, is called as soon as z80start itself has ended, while what
  // it started may still run.
  int RunZ80Start(const Args& args, const std::string& path,
                  const std::function<void()>& on_exit = nullptr) {
    Args all = {"z80start"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string path_var = "PATH=" + path;
    std::string record_var = "Z80_RECORD=" + record_.string();
    std::string hold_var = "Z80_HOLD=" + (dir_ / "release").string();
    char* envp[] = {path_var.data(), record_var.data(), hold_var.data(), nullptr};
    int out[2];
    if (pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, stderr_.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, Z80START_PATH, &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
      close(out[0]);
      return -1;
    }
    int status = 0;
    const bool exited = waitpid(pid, &status, 0) == pid && WIFEXITED(status);
    if (on_exit) on_exit();
    // The end of the pipe: no process started from z80start is left.
    bool ended = false;
    pollfd wait_for_end = {out[0], POLLIN, 0};
    while (!ended && poll(&wait_for_end, 1, 10000) > 0) {
      char byte[64];
      ended = read(out[0], byte, sizeof byte) <= 0;
    }
    close(out[0]);
    EXPECT_TRUE(ended) << "a program started by z80start was still running after 10 s";
    return exited ? WEXITSTATUS(status) : -1;
  }

  std::string Stderr() const {
    std::ifstream in(stderr_, std::ios::binary);
    return std::string{std::istreambuf_iterator<char>(in), {}};
  }

  std::string PathWithFake() const { return bin_.string() + ":/usr/bin:/bin"; }

  // The arguments the fake z80.exe recorded; none when it was not started.
  std::optional<Args> Record() const {
    if (!fs::exists(record_)) return std::nullopt;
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

  fs::path dir_, bin_, empty_, record_, stderr_;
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
    EXPECT_EQ(Stderr(), "");
    const std::optional<Args> got = Record();
    ASSERT_TRUE(got.has_value()) << "z80.exe did not record its arguments";
    EXPECT_EQ(*got, args);
  }
}

// Without z80.exe the run says why, also for arguments that other programs
// would answer themselves: they all belong to z80.exe.
TEST_F(Z80StartRunTest, NoEmulatorOnPathSaysWhyWithExitCodeOne) {
  for (const Args& args : {Args{"game.z80"}, Args{"--help"}}) {
    SCOPED_TRACE(args[0]);
    EXPECT_EQ(RunZ80Start(args, empty_.string()), 1);
    EXPECT_EQ(Stderr(), "z80start: cannot start z80.exe: No such file or directory\n");
  }
}

// z80start ends as soon as z80.exe has been started, while z80.exe runs on.
TEST_F(Z80StartRunTest, EndsWithoutWaitingForTheEmulator) {
  // A z80.exe that records nothing until the file that Z80_HOLD names
  // appears (10 s at the most), so that it still runs when a z80start that
  // does not wait for it has ended.
  const fs::path holding = dir_ / "holding" / "z80.exe";
  fs::create_directory(holding.parent_path());
  std::ofstream(holding) << "#!/bin/sh\n"
                            "i=0\n"
                            "while [ ! -e \"$Z80_HOLD\" ] && [ $i -lt 100 ]; do\n"
                            "  sleep 0.1; i=$((i + 1))\n"
                            "done\n"
                            "printf x > \"$Z80_RECORD\"\n";
  fs::permissions(holding, fs::perms::owner_all);
  bool running_after_our_end = false;
  const int exit_code =
      RunZ80Start({"game.z80"}, (dir_ / "holding").string() + ":/usr/bin:/bin", [&] {
        running_after_our_end = !fs::exists(record_);
        std::ofstream(dir_ / "release") << "";
      });
  EXPECT_EQ(exit_code, 0);
  EXPECT_TRUE(running_after_our_end) << "z80start ended only after z80.exe had";
  EXPECT_TRUE(fs::exists(record_)) << "z80.exe was not started";
}

TEST_F(Z80StartRunTest, TooLongTailStartsNothing) {
  // 250 characters, plus a blank and a letter: a tail of 252.
  EXPECT_EQ(RunZ80Start({std::string(250, 'a'), "b"}, PathWithFake()), 1);
  EXPECT_FALSE(Record().has_value());
  EXPECT_EQ(Stderr(), "");
  // One character less: the longest tail, 251.
  EXPECT_EQ(RunZ80Start({std::string(249, 'a'), "b"}, PathWithFake()), 0);
  EXPECT_TRUE(Record().has_value());
}

}  // namespace
