// Each converter in memory with its outputs locked by another run: it says
// once for each file that it waits for it, then waits; a stop signal during
// the wait ends it by that signal, with the user's files as they were.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "platform/program_exit.h"
#include "tests/fault/fault_loop.h"
#include "tests/support/in_process_run.h"

namespace vorlik::testing {
namespace {

class ConverterWaits : public ::testing::TestWithParam<const ConverterUnderTest*> {};

std::string ConverterName(const ::testing::TestParamInfo<const ConverterUnderTest*>& converter) {
  return converter.param->Name;
}

std::string WaitLine(const std::string& name) {
  return "Waiting for another run to finish with " + name + " (Ctrl-C to stop)\n";
}

TEST_P(ConverterWaits, SaysOnceForEachFileThatItWaitsForThenGoesOn) {
  const ConverterUnderTest& converter = *GetParam();
  MemoryFileSystem clean;
  ASSERT_NO_FATAL_FAILURE(RunClean(converter, converter.Fixture(true), {}, clean));
  const std::string& destination = converter.Destination;
  const std::size_t final_line = clean.Out.rfind("Number of records processed");
  ASSERT_NE(final_line, std::string::npos);
  const std::vector<std::set<std::string>> locks = {
      {destination}, {"PATHS.INI"}, {destination, "PATHS.INI"}};
  for (const std::set<std::string>& locked : locks) {
    for (bool terminal : {false, true}) {
      SCOPED_TRACE(std::to_string(locked.size()) + " locked, first " + *locked.begin() +
                   (terminal ? ", on a terminal" : ""));
      MemoryFileSystem fs = converter.Fixture(true);
      fs.LockedElsewhere = locked;
      fs.Terminal = terminal;
      std::vector<std::string> waits;  // the console as each wait began
      fs.WhileWaiting = [&](const std::string& path) { waits.push_back(path + ":" + fs.Out); };
      EXPECT_EQ(RunInProcess(fs, converter.Reset, converter.Run), 0);
      EXPECT_EQ(fs.Files, clean.Files);

      std::string err;
      std::string out = clean.Out;
      std::vector<std::string> expected_waits;
      if (locked.count(destination) != 0) {
        err += WaitLine(destination);
        // Everything printed before the open is out, the banner above all;
        // DBFCAT lists its fields after the open, PRISMCAT its tables before.
        const std::size_t at_open =
            clean.Out.find(converter.Kind == Converter::kDbfcat ? "Found field" : "\r");
        expected_waits.push_back(destination + ":" + clean.Out.substr(0, at_open));
      }
      if (locked.count("PATHS.INI") != 0) {
        err += WaitLine("PATHS.INI");
        // On a terminal the message starts below the last progress line.
        if (terminal) out.insert(final_line, "\n");
        expected_waits.push_back("PATHS.INI:" + out.substr(0, final_line + (terminal ? 1 : 0)));
      }
      EXPECT_EQ(fs.Err, err);
      EXPECT_EQ(fs.Out, out);
      EXPECT_EQ(waits, expected_waits);
    }
  }
}

TEST_P(ConverterWaits, StopSignalDuringTheWaitEndsTheRunFilesAsTheyWere) {
  const ConverterUnderTest& converter = *GetParam();
  MemoryFileSystem clean;
  ASSERT_NO_FATAL_FAILURE(RunClean(converter, converter.Fixture(true), {}, clean));
  for (const std::string& locked : {converter.Destination, std::string("PATHS.INI")}) {
    SCOPED_TRACE(locked);
    MemoryFileSystem fs = converter.Fixture(true);
    fs.LockedElsewhere = {locked};
    fs.WhileWaiting = [](const std::string&) { g_stop_signal = SIGINT; };
    const int code = RunInProcess(fs, converter.Reset, converter.Run);
    g_stop_signal = 0;
    EXPECT_EQ(code, 128 + SIGINT);
    EXPECT_EQ(fs.Err, WaitLine(locked));
    EXPECT_EQ(fs.OpenHandleCount(), 0u);
    MemoryFileSystem expected = converter.Fixture(true);
    // PATHS.INI is waited for once the catalogue is complete.
    if (locked == "PATHS.INI") {
      expected.Files[converter.Destination] = clean.Files.at(converter.Destination);
    }
    EXPECT_EQ(fs.Files, expected.Files);
  }
}

INSTANTIATE_TEST_SUITE_P(, ConverterWaits,
                         ::testing::Values(&DbfcatUnderTest(), &PrismcatUnderTest()),
                         ConverterName);

}  // namespace
}  // namespace vorlik::testing
