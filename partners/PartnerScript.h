#pragma once
// Scripted answers for the partners' server-side windows (the F2 lookup window, the phrase
// picker, the date quick-pick) and for the report server's refusals, so that a headless
// host or a test plays the user on the server side. Answers are queued process-wide, as the
// automation class registry is, and each window call takes the oldest one; with nothing
// queued a window answers as if the user cancelled it.
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Variant.h"

namespace krp::partners {

// What the lookup window does on its next call: answer a value verbatim, or pick rows of
// the lookup's own table by their key (first column), in the shape the caller asked for.
struct F2Pick {
  std::vector<std::string> Keys;  // UTF-8
};
using F2Answer = std::variant<Variant, F2Pick>;

class PartnerScript {
 public:
  // The lookup window answers this value as it is (Null answers "cancelled").
  static void PushF2(Variant answer);
  // The lookup window picks the rows with these keys (UTF-8).
  static void PushF2Pick(std::vector<std::string> keys);
  // The date quick-pick answers this text ("yyyymmdd"; empty means cancelled).
  static void PushInputDay(std::string text);
  // The phrase picker answers this phrase (UTF-8; empty means cancelled).
  static void PushPhrase(std::string utf8);
  // The report server refuses the next request with this reason.
  static void RefuseNextRequest(std::string reasonUtf8);
  // Forgets every queued answer.
  static void Clear();
  // Answers still queued, over all windows and refusals.
  static std::size_t Pending();

  // Used by the partners.
  static std::optional<F2Answer> TakeF2();
  static std::optional<std::string> TakeInputDay();
  static std::optional<std::string> TakePhrase();
  static std::optional<std::string> TakeRefusal();
};

}  // namespace krp::partners
