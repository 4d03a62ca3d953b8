#pragma once
// The command lines of this system's programs (the host, the stand-alone form, the report
// server daemon), read by one set of rules: "--name value" options and "--name" flags, each
// at most once; "--help" or "-h" asks for the usage; any other word beginning with "-" (but
// "-" itself) is an unknown option; the remaining words are operands, in order. A value may
// be neither empty nor look like an option: "--module --trace" is a forgotten path rather
// than a module named "--trace".
#include <initializer_list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DateTime.h"

namespace krp {

// A command line the program cannot run; the message names the wrong word.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CommandLine {
  std::map<std::string, std::string, std::less<>> Values;
  std::set<std::string, std::less<>> Flags;
  std::vector<std::string> Operands;
  bool Help = false;

  // The option's value, or fallback when it was not given.
  std::string Value(std::string_view option, std::string fallback = {}) const;
  bool Has(std::string_view option) const {
    return Values.contains(option) || Flags.contains(option);
  }
};

CommandLine ReadCommandLine(const std::vector<std::string>& args,
                            std::initializer_list<std::string_view> valueOptions,
                            std::initializer_list<std::string_view> flagOptions = {});

// The values several programs take, each checked the same way everywhere.
// A code page this machine knows ("--acp").
int CodePageValue(std::string_view option, const std::string& value);
// A local moment "YYYY-MM-DD hh:mm:ss" ("--now").
TDateTime MomentValue(std::string_view option, const std::string& value);
// A whole number from lowest to highest.
int NumberValue(std::string_view option, const std::string& value, int lowest, int highest);

}  // namespace krp
