/*
 * Checks ReadScript, which splits script text into commands made of words. Blanks separate words,
 * double quotes group them and mark them Quoted, and '#' outside quotes starts a comment. Blank
 * and comment-only lines produce nothing but still count toward line numbers. Block verbs such as
 * modal and ondialog gather the following commands until "end". TailFrom returns the raw rest of a
 * line for JSON arguments. A bad line becomes a command that carries an Error, and reading goes on
 * after it.
 */
#include "host/ScriptReader.h"

#include <gtest/gtest.h>

namespace krp::host {
namespace {

// Keeps only each word's text, so comparisons ignore the Quoted flags.
std::vector<std::string> Texts(const ScriptCommand& command) {
  std::vector<std::string> out;
  for (const auto& w : command.Words) out.push_back(w.Text);
  return out;
}

TEST(ScriptReader, WordsQuotesAndComments) {
  auto commands = ReadScript(
      "params KV SDTest \"SD Test\" 0 \"\"  # the login\n\n  # only a comment\nset sp01.edBegin "
      "\"A#1\"\n");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].Line, 1);
  EXPECT_EQ(Texts(commands[0]),
            (std::vector<std::string>{"params", "KV", "SDTest", "SD Test", "0", ""}));
  EXPECT_TRUE(commands[0].Words[3].Quoted);
  EXPECT_FALSE(commands[0].Words[4].Quoted);
  EXPECT_EQ(commands[1].Line, 4);
  EXPECT_EQ(Texts(commands[1]), (std::vector<std::string>{"set", "sp01.edBegin", "A#1"}));
}

TEST(ScriptReader, EscapesInQuotedWords) {
  auto commands = ReadScript(R"(type "\u8a31\"x\\")");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].Words[1].Text, "許\"x\\");
}

TEST(ScriptReader, BlocksNestAndTailKeepsJson) {
  // The modal block holds ondialog, which holds its own type line, and then click. The conditions
  // line keeps its JSON tail exactly as written, spaces included.
  auto commands = ReadScript(
      "modal\n  ondialog frmUserDefOpt\n    type name\n  end\n  click btnOk\nend\nconditions [0, "
      "[true, []]]\n");
  ASSERT_EQ(commands.size(), 2u);
  ASSERT_EQ(commands[0].Block.size(), 2u);
  EXPECT_EQ(commands[0].Block[0].Words[1].Text, "frmUserDefOpt");
  ASSERT_EQ(commands[0].Block[0].Block.size(), 1u);
  EXPECT_EQ(commands[0].Block[1].Words[0].Text, "click");
  EXPECT_EQ(commands[1].TailFrom(1), "[0, [true, []]]");
}

TEST(ScriptReader, AJsonTailKeepsItsStringsWholeAndLeavesATrailingCommentOut) {
  // The JSON tail keeps its strings whole, including an escaped quote and a '#' inside a string.
  // The comment after a blank or tab is cut off. TailFrom past the last word gives "".
  auto commands = ReadScript(
      "f2 [\"A #1\", \"x  y\"]  # the lookup's answer\n"
      "hostcall 5 {\"lo\":0,\"items\":[0,[true,\"a\\\" #b\"]]}\t# a package\n");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].TailFrom(1), R"(["A #1", "x  y"])");
  EXPECT_EQ(commands[1].TailFrom(2), R"({"lo":0,"items":[0,[true,"a\" #b"]]})");
  EXPECT_EQ(commands[1].Words.size(), 3u);
  EXPECT_EQ(commands[1].TailFrom(3), "");
}

TEST(ScriptReader, BadLinesCarryTheirError) {
  auto commands = ReadScript(
      "type \"open\nend\ntype \xB3\x5C # Big5, not UTF-8\ntype \"\xFF\"\n# "
      "\xB3\x5C\nmodal\nshow\n");
  ASSERT_EQ(commands.size(), 5u);
  EXPECT_EQ(commands[0].Line, 1);
  EXPECT_NE(commands[0].Error.find("unterminated"), std::string::npos);
  EXPECT_NE(commands[1].Error.find("end"), std::string::npos);
  for (int i : {2, 3}) {
    EXPECT_EQ(commands[i].Error, "the line is not UTF-8 text");
    EXPECT_TRUE(commands[i].Words.empty());
  }
  EXPECT_EQ(commands[4].Line, 6);  // a comment may hold any bytes
  EXPECT_NE(commands[4].Error.find("not closed"), std::string::npos);
  EXPECT_EQ(commands[4].Block.size(), 1u);
}

// Depth costs stack wherever a block's body is held or run; past the limit a block is an
// error of its first line, its lines up to its "end" are dropped, and the script goes on.
TEST(ScriptReader, BlocksNestedDeeperThanTheLimitAreAnErrorOfTheirFirstLine) {
  // Alternating modal and ondialog lines nest 100000 deep. Only kMaxBlockDepth levels are kept, 32
  // according to the error text.
  const int depth = 100000;
  std::string script;
  for (int i = 0; i < depth; ++i) script += i % 2 ? "ondialog frmX\n" : "modal\n";
  script += "show\n";
  for (int i = 0; i < depth; ++i) script += "end\n";
  script += "info\n";
  const auto commands = ReadScript(script);
  ASSERT_EQ(commands.size(), 2u);
  const ScriptCommand* innermost = &commands[0];
  // Walks down 31 levels to the 32nd block. Its single child is the refused 33rd line.
  for (std::size_t level = 1; level < kMaxBlockDepth; ++level) {
    ASSERT_EQ(innermost->Block.size(), 1u) << level;
    EXPECT_EQ(innermost->Error, "");
    innermost = &innermost->Block[0];
  }
  ASSERT_EQ(innermost->Block.size(), 1u);
  const ScriptCommand& refused = innermost->Block[0];
  EXPECT_EQ(refused.Line, static_cast<int>(kMaxBlockDepth) + 1);
  EXPECT_EQ(refused.Error, "blocks nest deeper than 32");
  EXPECT_TRUE(refused.Block.empty());
  EXPECT_EQ(commands[1].Line, 2 * depth + 2);
  EXPECT_EQ(Texts(commands[1]), std::vector<std::string>{"info"});
}

// A bare word in which no quote closes: every quote of it is read once, however many.
TEST(ScriptReader, AWordOfManyEscapedQuotesIsReadWhole) {
  std::string word;
  // The word is a million \" pairs and holds no closing quote. The read must still finish and keep
  // the word exactly as written.
  for (int i = 0; i < 1000000; ++i) word += "\\\"";
  const auto commands = ReadScript("f2 " + word + " x\n");
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].Error, "");
  EXPECT_EQ(Texts(commands[0]), (std::vector<std::string>{"f2", word, "x"}));
  // Quotes that close still keep their blanks inside the word.
  const auto mixed = ReadScript("type a\"b\"c\"d e\" f\n");
  // a"b"c"d e" pairs its quotes. The blank inside "d e" stays in the word, and bare words keep
  // their quote characters.
  EXPECT_EQ(Texts(mixed[0]), (std::vector<std::string>{"type", "a\"b\"c\"d e\"", "f"}));
}

}  // namespace
}  // namespace krp::host
