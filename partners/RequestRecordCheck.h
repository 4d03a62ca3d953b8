#pragma once
// The report server's check of a report request record before it accepts the job: the
// record must have the format the option forms send, element by element.
//
//   [0] header [1..H], H = 9, 12 or 14: program id, H, N, company, user, database, the
//       moment it was filled, server class, report kind; with 12 and more the timing mode
//       (0..2), the start, the notification method (1..4); with 14 the output options
//       (1..7) and the extension text
//   [1] condition texts [1..N]: each [caption, control name]
//   [2] condition values [1..N]: a text, an integer or a Boolean; a range
//       [marker 4, begin, end]; a list [marker 5, row, ...] whose rows are [caption,
//       column, ...]; or a short array of such scalars ([code, text], the sign-off and note
//       lines, the date style); the print date last, the report level's conditions
//       (notes, sign-off lines, date style, print switches) in their shapes
//   [3], [4] a periodic job (report kind in lower case, timing mode 2): the schedule
//       ["Y", "hh:mm", cycle, range] and the dynamic fields [n, entry, ...]
//
// Strings may be wide or byte strings; no element may be Empty or Null.
#include <optional>
#include <string>

#include "platform/Variant.h"

namespace krp::partners {

// Nothing when the record has the format; otherwise why not, in UTF-8, naming the element
// at fault by its place in the record ("[0][10]") and its meaning.
std::optional<std::string> CheckRequestRecord(const Variant& record);

}  // namespace krp::partners
