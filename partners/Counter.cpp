#include "partners/ServiceObjects.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"
#include "platform/VariantJson.h"

namespace krp::partners {
namespace {

// The counter service. The operations the module uses keep the user-defined condition
// sets: per company, program and owner, each under a code, optionally shared with every
// user of the company.
class Counter : public DispatchObject {
 public:
  explicit Counter(PartnerStore& store)
      : DispatchObject("TorvelWorkCenter.Counter"), store_(store) {
    // (operation name, arguments, [company id, database id]) -> the operation's reply.
    Method("GetCounter", [this](std::span<Variant> args) {
      std::string operation = UpperCase(Trim(store_.TextOf(Arg(args, 0))));
      std::vector<Variant> arguments = ParameterList(Arg(args, 1));
      std::vector<Variant> where = ParameterList(Arg(args, 2));
      std::string database = where.size() > 1 ? store_.TextOf(where[1]) : std::string();
      if (operation == "GETUSERDEFOPTION") return GetOption(arguments);
      if (operation == "INSERTUSERDEFOPTION") return InsertOption(arguments, database);
      if (operation == "DELUSERDEFOPTION") return DeleteOption(arguments);
      throw EOleError("GetCounter: unknown operation \"" + operation + "\"");
    });
  }

 private:
  std::string Text(const std::vector<Variant>& args, std::size_t index) const {
    return store_.TextOf(args[index]);
  }
  // Codes are compared trimmed, as the module compares them when it asks to overwrite.
  std::string Code(const std::vector<Variant>& args, std::size_t index) const {
    return Trim(Text(args, index));
  }

  // ["1", company, user, program] -> [n, [code, name, shared, owner] ...]: the user's own
  // sets and the sets others share.
  // ["2", company, owner, program, code] -> [n, entry ...]: the stored set.
  Variant GetOption(const std::vector<Variant>& args) {
    std::string mode = args.empty() ? std::string() : Trim(Text(args, 0));
    if (mode == "1") {
      if (args.size() < 4) BadArguments("GETUSERDEFOPTION", "[\"1\", company, user, program]");
      auto rows = store_.Query(
          "SELECT code, name, shared, owner FROM condition_sets WHERE company_id = ? AND "
          "program_id = ? "
          "AND (owner = ? OR shared = 'Y') ORDER BY code, owner",
          {Text(args, 1), UpperCase(Text(args, 3)), Text(args, 2)});
      std::vector<Variant> reply{Variant(static_cast<std::int32_t>(rows.size()))};
      for (const auto& row : rows) reply.push_back(store_.DbRow(row));
      return Variant::ArrayOf(std::move(reply));
    }
    if (mode == "2") {
      if (args.size() < 5)
        BadArguments("GETUSERDEFOPTION", "[\"2\", company, owner, program, code]");
      auto rows = store_.Query(
          "SELECT entries FROM condition_sets WHERE company_id = ? AND owner = ? AND program_id = "
          "? AND code = ?",
          {Text(args, 1), Text(args, 2), UpperCase(Text(args, 3)), Code(args, 4)});
      std::vector<Variant> reply{Variant(std::int32_t{0})};
      if (!rows.empty()) {
        for (auto& entry : ParameterList(VariantFromJson(rows[0][0].value_or("[]"))))
          reply.push_back(AsDatabaseTexts(entry));
        reply[0] = Variant(static_cast<std::int32_t>(reply.size() - 1));
      }
      return Variant::ArrayOf(std::move(reply));
    }
    BadArguments("GETUSERDEFOPTION", "\"1\" (list) or \"2\" (one set) as the first argument");
  }

  // [company, user, code, name, program, stored set, shared flag]: saves or replaces the set.
  Variant InsertOption(const std::vector<Variant>& args, const std::string& database) {
    if (args.size() < 7)
      BadArguments("INSERTUSERDEFOPTION",
                   "[company, user, code, name, program, stored set, shared flag]");
    std::string code = Code(args, 2);
    if (code.empty()) BadArguments("INSERTUSERDEFOPTION", "a code that is not blank");
    const Variant& set = args[5].Deref();
    if (!set.IsEmptyOrNull() && set.DimCount() != 1)
      BadArguments("INSERTUSERDEFOPTION", "the stored set as a one-dimensional array");
    std::string entries = VariantToJson(Variant::ArrayOf(ParameterList(AsWideTexts(set))));
    std::string shared = Trim(Text(args, 6)) == "Y" ? "Y" : "N";
    store_.Execute(
        "INSERT INTO condition_sets (company_id, program_id, owner, code, name, shared, "
        "database_id, entries, "
        "saved_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (company_id, program_id, owner, code) DO UPDATE SET name = excluded.name, "
        "shared = excluded.shared, database_id = excluded.database_id, entries = excluded.entries, "
        "saved_at = excluded.saved_at",
        {Text(args, 0), UpperCase(Text(args, 4)), Text(args, 1), code, Text(args, 3), shared,
         database, entries, store_.Stamp()});
    return Variant(true);
  }

  // [company, owner, code, program] -> whether a set was deleted.
  Variant DeleteOption(const std::vector<Variant>& args) {
    if (args.size() < 4) BadArguments("DELUSERDEFOPTION", "[company, owner, code, program]");
    int changed = store_.Execute(
        "DELETE FROM condition_sets WHERE company_id = ? AND owner = ? AND code = ? AND program_id "
        "= ?",
        {Text(args, 0), Text(args, 1), Code(args, 2), UpperCase(Text(args, 3))});
    return Variant(changed > 0);
  }

  // A stored set keeps its texts as characters, not as bytes of whatever code page the
  // process runs with; it is answered in the database's code page like every other text.
  Variant AsWideTexts(const Variant& value) const {
    return MapStrings(
        value,
        [this](std::string_view b) { return Variant(AnsiToUnicode(b, store_.DatabaseCodePage())); },
        [](std::u16string_view t) { return Variant(WideString(t)); });
  }
  Variant AsDatabaseTexts(const Variant& value) const {
    return MapStrings(
        value, [](std::string_view b) { return Variant(AnsiString(b)); },
        [this](std::u16string_view t) { return store_.DbText(Utf16ToUtf8(t)); });
  }

  PartnerStore& store_;
};

}  // namespace

DispatchPtr NewCounter(PartnerStore& store) {
  return std::make_shared<Counter>(store);
}

}  // namespace krp::partners
