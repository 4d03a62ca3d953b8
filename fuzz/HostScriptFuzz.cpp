// The reference host's scripts are typed by people and written by test tools. A script is
// read into commands, whole or streamed line by line, and its words and JSON tails are
// taken as the commands take them; every failure is an error of its line.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/HostSession.h"
#include "host/ScriptReader.h"
#include "host/ScriptStream.h"
#include "platform/Exceptions.h"
#include "platform/VariantJson.h"

namespace {

using namespace krp::host;

// Takes each word and tail as the controller's commands would, down the blocks, without
// recursion.
void TakeWords(const std::vector<ScriptCommand>& commands) {
  std::vector<const ScriptCommand*> pending;
  for (const ScriptCommand& command : commands) pending.push_back(&command);
  while (!pending.empty()) {
    const ScriptCommand& command = *pending.back();
    pending.pop_back();
    for (const ScriptCommand& inner : command.Block) pending.push_back(&inner);
    for (const ScriptWord& word : command.Words) {
      WordAsVariant(word);
      try {
        IntegerWord(word, "integer");
      } catch (const HostSession::CommandError&) {
      }
    }
    // The JSON tails start where f2, conditions (1) and hostcall (2) take them.
    for (std::size_t from : {1, 2}) {
      try {
        krp::VariantFromJson(command.TailFrom(from));
      } catch (const krp::EJsonError&) {
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TakeWords(ReadScript(text));
  std::istringstream in(text);
  ScriptStream stream(in);
  std::vector<ScriptCommand> commands;
  while (stream.Next(commands)) TakeWords(commands);
  return 0;
}
