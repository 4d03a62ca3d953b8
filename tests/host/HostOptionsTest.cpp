/*
 * Checks ParseHostOptions, which turns the words after the program name into HostOptions, and
 * checks DefaultModulePath. With no words, every field keeps its default. Options may come in any
 * order, with a lone word taken as the script. Each malformed command line throws EHostUsage,
 * whose text names what is wrong.
 */
#include "host/HostOptions.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/DateTime.h"

namespace krp::host {
namespace {

TEST(HostOptions, NothingGivenKeepsEveryDefault) {
  // Defaults: code page 950, no fixed clock, no trace, and "-" as the script, meaning standard
  // input.
  HostOptions options = ParseHostOptions({});
  EXPECT_EQ(options.Module, "");
  EXPECT_EQ(options.Registry, "");
  EXPECT_EQ(options.Data, "");
  EXPECT_EQ(options.Acp, 950);
  EXPECT_FALSE(options.Now.has_value());
  EXPECT_FALSE(options.Trace);
  EXPECT_EQ(options.Script, "-");
  EXPECT_FALSE(options.Help);
}

TEST(HostOptions, EveryOptionInAnyOrder) {
  // --trace and --dry-run take no value, so run.txt after --trace is the script rather than a
  // value of the option.
  HostOptions options = ParseHostOptions(
      {"--trace", "run.txt", "--module", "/opt/krp/KRPQ07C.so", "--registry", "vantor.reg",
       "--data", "partners.sqlite", "--acp", "936", "--now", "2026-05-04 10:20:30", "--dry-run"});
  EXPECT_EQ(options.Module, "/opt/krp/KRPQ07C.so");
  EXPECT_EQ(options.Registry, "vantor.reg");
  EXPECT_EQ(options.Data, "partners.sqlite");
  EXPECT_EQ(options.Acp, 936);
  ASSERT_TRUE(options.Now.has_value());
  // The --now text reads back as exactly those date parts, with zero milliseconds.
  EXPECT_EQ(DecodeDateTime(*options.Now), (DateParts{2026, 5, 4, 10, 20, 30, 0}));
  EXPECT_TRUE(options.Trace);
  EXPECT_TRUE(options.DryRun);
  EXPECT_EQ(options.Script, "run.txt");
  EXPECT_FALSE(ParseHostOptions({}).DryRun);

  // A lone "-" is itself the script word, not an option.
  EXPECT_EQ(ParseHostOptions({"-"}).Script, "-");
  EXPECT_TRUE(ParseHostOptions({"--help"}).Help);
}

TEST(HostOptions, BadCommandLinesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // A value is missing when it is absent, empty or starts with --, and "-" counts as a second
  // script. --acp must be plain digits naming a known page. --now must be "YYYY-MM-DD hh:mm:ss"
  // with two-digit fields, a real date (2026 has no February 29) and an hour under 24.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"-x", "run.txt"}, "unknown option -x"},
      {{"--module"}, "--module needs a value"},
      {{"--module", "--trace"}, "--module needs a value"},
      {{"--data", ""}, "--data needs a value"},
      {{"a.txt", "b.txt"}, "more than one script"},
      {{"a.txt", "-"}, "more than one script"},
      {{"--trace", "--trace"}, "--trace is given twice"},
      {{"--acp", "950", "--acp", "936"}, "--acp is given twice"},
      {{"--acp", "big5"}, "--acp wants a code page number"},
      {{"--acp", "950x"}, "--acp wants a code page number"},
      {{"--acp", "-950"}, "--acp wants a code page number"},
      {{"--acp", "12345"}, "code page 12345 is not known"},
      {{"--now", "2026-05-04"}, "--now wants a moment"},
      {{"--now", "2026-5-4 10:20:30"}, "--now wants a moment"},
      {{"--now", "2026-02-29 10:20:30"}, "--now wants a moment"},
      {{"--now", "2026-05-04 24:00:00"}, "--now wants a moment"},
      {{"--now", "2026-05-04T10:20:30"}, "--now wants a moment"},
  };
  for (const auto& c : cases) {
    std::string joined;
    // Brackets around each word keep empty arguments visible in the failure message.
    for (const auto& a : c.args) joined += "[" + a + "]";
    try {
      ParseHostOptions(c.args);
      // Reached only when ParseHostOptions returned instead of throwing.
      ADD_FAILURE() << joined << " was accepted";
    } catch (const EHostUsage& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
          << joined << ": " << error.what();
    }
  }
}

TEST(HostOptions, TheDefaultModuleSitsBesideTheRunningProgram) {
  // The running executable's path comes from the /proc/self/exe link, so this check relies on
  // Linux procfs.
  auto beside = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "KRPQ07C.so";
  EXPECT_EQ(DefaultModulePath(), beside.string());
}

}  // namespace
}  // namespace krp::host
