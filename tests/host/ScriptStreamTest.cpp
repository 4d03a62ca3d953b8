/*
 * Checks ScriptStream, which reads a script from an input stream and gives back commands through
 * Next as soon as each top-level command, with its whole block, is complete. Line numbers count
 * from the start of the whole script across calls. Reads renders each batch as verb@line, with '!'
 * for an error and braces around block bodies.
 */
#include "host/ScriptStream.h"

#include <gtest/gtest.h>

#include <sstream>

namespace krp::host {
namespace {

// Verb, line and error of each read, and of each block's body.
std::vector<std::string> Reads(const std::string& text) {
  std::istringstream in(text);
  ScriptStream stream(in);
  std::vector<std::string> out;
  std::vector<ScriptCommand> commands;
  // This is a std::function rather than a plain lambda because it calls itself for nested blocks.
  std::function<std::string(const ScriptCommand&)> describe = [&](const ScriptCommand& c) {
    std::string shown =
        (c.Words.empty() ? std::string("?") : c.Words[0].Text) + "@" + std::to_string(c.Line);
    if (!c.Error.empty()) shown += "!";
    for (const auto& inner : c.Block) shown += " {" + describe(inner) + "}";
    return shown;
  };
  // Next fills commands with each complete top-level command and returns false once the input is
  // exhausted.
  while (stream.Next(commands)) {
    std::string read;
    for (const auto& command : commands) read += (read.empty() ? "" : " | ") + describe(command);
    out.push_back(read);
  }
  return out;
}

TEST(ScriptStream, EachCommandComesAsSoonAsItIsCompleteWithItsLineInTheWholeScript) {
  EXPECT_EQ(Reads("controller\n\n  # a comment\nmodal\n  ondialog frmX\n    click a\n  end\n"
                  "  \"end\"\nend\nparams U01\n"),
            (std::vector<std::string>{"controller@1", "modal@4 {ondialog@5 {click@6}} {end@8}",
                                      "params@10"}));
}

TEST(ScriptStream, StrayEndsBadLinesAndUnclosedBlocksKeepTheirErrors) {
  // A modal still open at the end of input gets an error but keeps the show it gathered.
  EXPECT_EQ(Reads("end\ntype \"open\nmodal\nshow"),
            (std::vector<std::string>{"end@1!", "type@2!", "modal@3! {show@4}"}));
  EXPECT_TRUE(Reads("\n# nothing\n").empty());
}

TEST(ScriptStream, AScriptOfUnclosedBlocksComesAsOneCommandWithBothErrors) {
  std::string script;
  for (int i = 0; i < 100000; ++i) script += "modal\n";
  const std::vector<std::string> reads = Reads(script);
  ASSERT_EQ(reads.size(), 1u);
  // Nesting stops at 32 levels. The 33rd modal is refused, and later lines stay inside it, so the
  // whole script comes as one read.
  std::string expected = "modal@33!";
  for (int line = 32; line >= 1; --line)
    expected = "modal@" + std::to_string(line) + "! {" + expected + "}";
  EXPECT_EQ(reads[0], expected);
}

}  // namespace
}  // namespace krp::host
