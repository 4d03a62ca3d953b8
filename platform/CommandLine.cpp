/*
 * Reads argument vectors into a CommandLine by the header's rules, and turns option values into
 * checked code pages, moments and bounded numbers. ReadCommandLine walks the words once, taking
 * the next word as the value of a value option. Every rejection throws EUsage with a message that
 * names the option and the word at fault.
 */
#include "platform/CommandLine.h"

#include <algorithm>
#include <charconv>

#include "platform/CodePage.h"

namespace krp {
namespace {

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), word) != names.end();
}

bool ReadInt(const std::string& word, int& value) {
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be consumed, so "12x" and " 12" are rejected. from_chars also rejects a
  // leading '+', and a number that overflows int gives result_out_of_range.
  return !word.empty() && error == std::errc() && end == word.data() + word.size();
}

}  // namespace

std::string CommandLine::Value(std::string_view option, std::string fallback) const {
  auto it = Values.find(option);
  return it != Values.end() ? it->second : fallback;
}

CommandLine ReadCommandLine(const std::vector<std::string>& args,
                            std::initializer_list<std::string_view> valueOptions,
                            std::initializer_list<std::string_view> flagOptions) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    // Help is noted without stopping, so the words after it are still checked, and an unknown
    // option after "--help" still throws.
    if (word == "--help" || word == "-h") {
      line.Help = true;
      continue;
    }
    // rfind with position 0 is a starts-with test, so any word not beginning with '-', and "-"
    // alone, is an operand.
    if (word == "-" || word.rfind("-", 0) != 0) {
      line.Operands.push_back(word);
      continue;
    }
    // The repeat check comes before the lists are consulted, so a flag or value option given twice
    // throws here. An unseen unknown word falls through to the unknown-option error.
    if (line.Has(word)) throw EUsage(word + " is given twice");
    if (IsOneOf(word, flagOptions)) {
      line.Flags.insert(word);
      continue;
    }
    if (!IsOneOf(word, valueOptions)) throw EUsage("unknown option " + word);
    if (i + 1 >= args.size()) throw EUsage(word + " needs a value");
    const std::string& value = args[++i];
    // Only a leading "--" is refused, so "--count -5" takes "-5" as its value, while "--module
    // --trace" throws.
    if (value.empty() || value.rfind("--", 0) == 0) throw EUsage(word + " needs a value");
    line.Values.emplace(word, value);
  }
  return line;
}

int CodePageValue(std::string_view option, const std::string& value) {
  int codePage = 0;
  // Zero and negative numbers are refused before IsValidCodePage, which opens and caches an ICU
  // converter for the number.
  if (!ReadInt(value, codePage) || codePage <= 0)
    throw EUsage(std::string(option) + " wants a code page number, not \"" + value + "\"");
  if (!IsValidCodePage(codePage))
    throw EUsage(std::string(option) + ": code page " + value + " is not known on this machine");
  return codePage;
}

TDateTime MomentValue(std::string_view option, const std::string& value) {
  std::optional<TDateTime> moment = ParseMoment(value);
  if (!moment)
    throw EUsage(std::string(option) + " wants a moment \"YYYY-MM-DD hh:mm:ss\", not \"" + value +
                 "\"");
  return *moment;
}

int NumberValue(std::string_view option, const std::string& value, int lowest, int highest) {
  int number = 0;
  // Both bounds are inclusive: with 1 to 65535, "0" and "65536" throw, and "65535" is accepted.
  if (!ReadInt(value, number) || number < lowest || number > highest)
    throw EUsage(std::string(option) + " wants a number from " + std::to_string(lowest) + " to " +
                 std::to_string(highest) + ", not \"" + value + "\"");
  return number;
}

}  // namespace krp
