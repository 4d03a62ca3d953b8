#pragma once
// The work-center manager's service objects, handed out by its Com_* operations, and the
// helpers they share. Every object reads and writes the store it was made with, which must
// outlive it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "partners/PartnerStore.h"
#include "platform/Automation.h"

namespace krp::partners {

// GetSysInfo(company id) -> 2-dimensional array [0..1, 0..n-1]: [0, i] name, [1, i] value.
DispatchPtr NewVarManager(PartnerStore& store);
// QueryData / CheckValue(program id, condition id, database id, parameters, result out).
DispatchPtr NewValidator(PartnerStore& store);
// F2GetData(13-element lookup array) -> scripted answer, Null when cancelled.
DispatchPtr NewF2Window(PartnerStore& store);
// GetCounter(operation, arguments, [company id, database id]).
DispatchPtr NewCounter(PartnerStore& store);
// GetPhrase(user id, database id, window handle) -> scripted phrase, empty when cancelled.
DispatchPtr NewPhrase(PartnerStore& store);

// A parameter variant as a list: an array's elements in order, Empty or Null as no
// element, any other value as the only element.
std::vector<Variant> ParameterList(const Variant& parameters);
// The value with every string at any depth replaced: byte strings by what bytes makes of
// them, wide strings by what wide makes of them; arrays keep their bounds and every other
// value stays as it is.
Variant MapStrings(const Variant& value, const std::function<Variant(std::string_view)>& bytes,
                   const std::function<Variant(std::u16string_view)>& wide);
// Raises EOleError with a message that names the operation.
[[noreturn]] void BadArguments(std::string_view operation, std::string_view expected);

// Rows of the master tables the lookups and checks read (UTF-8 texts). An empty key
// reads every row.
// Items: [item no, name, details, unit, bonded "Y"/"N"].
std::vector<SqlRow> ItemRows(const PartnerStore& store, const std::string& itemNo);
// Note (kind "1") or sign-off (kind "2") codes, in the lookup window's column order:
// [code, name, line 1, line 2, line 3].
std::vector<SqlRow> NoteSignLookupRows(const PartnerStore& store, const std::string& kind,
                                       const std::string& code);

}  // namespace krp::partners
