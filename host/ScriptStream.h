#pragma once
// A script read from a stream one command at a time, so that a person typing at the host
// sees each command run as soon as its line (or its block's "end") is in. Commands come
// out as ReadScript gives them, with the line numbers of the whole stream.
#include <istream>
#include <vector>

#include "host/ScriptReader.h"

namespace krp::host {

class ScriptStream {
 public:
  explicit ScriptStream(std::istream& in) : in_(in) {}

  // The next top-level command (a block with its body), or several when one read holds
  // them; false at the end of the stream. An unclosed block at the end comes out with its
  // error.
  bool Next(std::vector<ScriptCommand>& commands);

 private:
  std::istream& in_;
  int lineNumber_ = 0;
};

}  // namespace krp::host
