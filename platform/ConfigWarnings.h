#pragma once
// What a person needs to mend a configuration that cannot work: the lines of registry
// scripts and configuration files that reading skipped, and the settings that were looked
// for and not found. Readers report them here as they meet them; a host installs a
// handler and shows them (the reference host writes {"event":"warning",...} lines). With
// no handler they are dropped.
//
// Configuration is read again and again (every reader reads its file anew), so each
// distinct warning reaches the handler once; installing a handler starts afresh.
#include <functional>
#include <string_view>

#include "platform/Strings.h"

namespace krp {

struct TConfigWarning {
  AnsiString File;    // the file as the configuration named it; "" when it came from no file
  int Line = 0;       // 1-based; 0 when the warning is about the file or registry as a whole
  AnsiString Reason;  // for a person: what was skipped or missing, and what holds instead
};
// Bytes of File and Reason are in the process ANSI code page.
using TConfigWarningHandler = std::function<void(const TConfigWarning&)>;

// Replaces the handler (an empty one drops warnings) and answers the previous one.
TConfigWarningHandler SetConfigWarningHandler(TConfigWarningHandler handler);
void ReportConfigWarning(std::string_view file, int line, std::string_view reason);

// Installs a handler for as long as it lives and puts the previous one back.
class ScopedConfigWarningHandler {
 public:
  explicit ScopedConfigWarningHandler(TConfigWarningHandler handler)
      : previous_(SetConfigWarningHandler(std::move(handler))) {}
  ~ScopedConfigWarningHandler() { SetConfigWarningHandler(std::move(previous_)); }
  ScopedConfigWarningHandler(const ScopedConfigWarningHandler&) = delete;
  ScopedConfigWarningHandler& operator=(const ScopedConfigWarningHandler&) = delete;

 private:
  TConfigWarningHandler previous_;
};

}  // namespace krp
