#pragma once
// The shell's verbs ("properties" opens a file's property sheet). There is no shell here,
// so a request is recorded, in order, for hosts and tests to read, and reported as done.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace krp {

struct ShellRequest {
  AnsiString Verb;
  AnsiString File;
  std::uint32_t Mask = 0;  // the extended request's mask (12 asks for the item-list form)
  friend bool operator==(const ShellRequest&, const ShellRequest&) = default;
};

// Records the request; answers true, as a shell that carried it out.
bool ShellExecuteVerb(std::string_view verb, std::string_view file, std::uint32_t mask);
std::vector<ShellRequest> ShellRequests();
void ClearShellRequests();

}  // namespace krp
