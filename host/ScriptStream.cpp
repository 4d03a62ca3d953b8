#include "host/ScriptStream.h"

#include <string>

namespace krp::host {
namespace {

// How a line changes the depth of open blocks, judged as ReadScript judges it.
int DepthChange(const std::string& line, int depth) {
  std::vector<ScriptWord> words;
  std::string error;
  if (!SplitWords(line, words, error)) return 0;
  if (ClosesBlock(words)) return depth > 0 ? -1 : 0;
  return OpensBlock(words) ? 1 : 0;
}

void Renumber(std::vector<ScriptCommand>& commands, int offset) {
  for (auto& command : commands) {
    command.Line += offset;
    Renumber(command.Block, offset);
  }
}

}  // namespace

bool ScriptStream::Next(std::vector<ScriptCommand>& commands) {
  commands.clear();
  std::string chunk;
  int firstLine = 0;
  int depth = 0;
  std::string line;
  while (std::getline(in_, line)) {
    ++lineNumber_;
    if (chunk.empty()) {
      std::vector<ScriptWord> words;
      std::string error;
      // Blank and comment lines between commands are passed over.
      if (SplitWords(line, words, error) && words.empty()) continue;
      firstLine = lineNumber_;
    }
    chunk += line;
    chunk += '\n';
    depth += DepthChange(line, depth);
    if (depth == 0) break;
  }
  if (chunk.empty()) return false;
  commands = ReadScript(chunk);
  Renumber(commands, firstLine - 1);
  return true;
}

}  // namespace krp::host
