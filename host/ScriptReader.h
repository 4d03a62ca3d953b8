#pragma once
// The reference host's script: one command a line; words are separated by blanks, a word
// may be a JSON string in double quotes; "#" at the start of a word starts a comment.
// A bare word runs to the next blank outside a JSON string, so that a JSON argument keeps
// the blanks and "#" of its strings ("f2 [\"A #1\", \"x y\"]"). "modal" and "ondialog NAME"
// open a block that runs up to its "end".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace krp::host {

struct ScriptWord {
  std::string Text;                // UTF-8, quotes and escapes resolved
  bool Quoted = false;             // written as a JSON string: never a number
  std::size_t Start = 0, End = 0;  // where the word stands in its line, as written
};

struct ScriptCommand {
  int Line = 0;  // 1-based line of the script
  std::vector<ScriptWord> Words;
  std::vector<ScriptCommand> Block;  // the body of "modal" and "ondialog"
  std::string Error;                 // the line could not be read
  std::string Source;                // the line as written
  // The words from index on as written, without a comment after them (for commands whose
  // last argument is JSON).
  std::string TailFrom(std::size_t index) const;
};

// How deep blocks may nest. A block runs inside the modal loop of the block around it, so
// every level costs stack; a block that would open deeper is an error of its first line,
// and its lines, up to its "end", are not kept.
inline constexpr std::size_t kMaxBlockDepth = 32;

// Splits a script into commands. Never throws: a line that cannot be read carries Error.
std::vector<ScriptCommand> ReadScript(std::string_view text);

// How a line's words act on blocks: "modal" and "ondialog" open one, a lone unquoted "end"
// closes the innermost.
bool OpensBlock(const std::vector<ScriptWord>& words);
bool ClosesBlock(const std::vector<ScriptWord>& words);

// One line into words; false, with the words cleared or incomplete, when it cannot be read.
bool SplitWords(std::string_view line, std::vector<ScriptWord>& words, std::string& error);

}  // namespace krp::host
