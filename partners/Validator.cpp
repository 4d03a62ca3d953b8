#include <functional>
#include <map>

#include "partners/ServiceObjects.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

namespace krp::partners {
namespace {

// The element of a parameter list as UTF-8 text, empty when the caller sent fewer.
std::string Param(const PartnerStore& store, const std::vector<Variant>& params,
                  std::size_t index) {
  return index < params.size() ? store.TextOf(params[index]) : std::string();
}

using Query = std::function<std::vector<SqlRow>(const PartnerStore&, const std::vector<Variant>&)>;

// The checks the module's forms run, by program id and condition id. Each answers the
// matching rows of its table; CheckValue hands back the first, QueryData all of them.
const std::map<std::string, Query>& Queries() {
  static const std::map<std::string, Query> queries = {
      // Database version: [system, database id] -> [version, database name, system].
      {"TAVME-01",
       [](const PartnerStore& store, const std::vector<Variant>& p) {
         return store.Query(
             "SELECT version, name, system FROM databases WHERE system = ? COLLATE NOCASE AND "
             "database_id = ?",
             {Param(store, p, 0), Param(store, p, 1)});
       }},
      // Program master: [program id] -> [name, subsystem, report kind, server class,
      // keep-screen default].
      {"ZURMB-01",
       [](const PartnerStore& store, const std::vector<Variant>& p) {
         return store.Query(
             "SELECT name, subsystem, kind, server_class, keep_frame FROM programs WHERE "
             "program_id = ?",
             {Param(store, p, 0)});
       }},
      // Report settings: [program id] -> columns 0..18 (note code, may change, name, three
      // lines; sign-off code, may change, name, three lines; three reserved; notes on every
      // page, sign-off on every page, print conditions, print maker).
      {"HXNMT-01",
       [](const PartnerStore& store, const std::vector<Variant>& p) {
         return store.Query(
             "SELECT note_code, note_changeable, note_name, note1, note2, note3, sign_code, "
             "sign_changeable, "
             "sign_name, sign1, sign2, sign3, reserved12, reserved13, reserved14, note_every_page, "
             "sign_every_page, print_conditions, print_user FROM report_settings WHERE program_id "
             "= ?",
             {Param(store, p, 0)});
       }},
      // Note and sign-off codes: [kind, code] -> [code, line 1, line 2, line 3, name]; without
      // a code, every code of the kind.
      {"HXNMS-01",
       [](const PartnerStore& store, const std::vector<Variant>& p) {
         std::string code = Param(store, p, 1);
         if (code.empty())
           return store.Query(
               "SELECT code, line1, line2, line3, name FROM note_sign_codes WHERE kind = ? "
               "ORDER BY code",
               {Param(store, p, 0)});
         return store.Query(
             "SELECT code, line1, line2, line3, name FROM note_sign_codes WHERE kind = ? AND code "
             "= ?",
             {Param(store, p, 0), code});
       }},
      // Item master: [item no] -> [item no, name, details, unit, bonded].
      {"KRPMF-01",
       [](const PartnerStore& store, const std::vector<Variant>& p) {
         return ItemRows(store, Param(store, p, 0));
       }},
      // Item master for many item numbers at once (a list the user pasted): [item no,
      // item no, ...] -> the rows of those that exist, in the order asked. A blank
      // number names no item.
      {"KRPMF-02",
       [](const PartnerStore& store, const std::vector<Variant>& p) {
         std::vector<SqlRow> rows;
         for (const Variant& key : p) {
           std::string itemNo = Trim(store.TextOf(key));
           if (itemNo.empty()) continue;
           for (SqlRow& row : ItemRows(store, itemNo)) rows.push_back(std::move(row));
         }
         return rows;
       }},
  };
  return queries;
}

class Validator : public DispatchObject {
 public:
  explicit Validator(PartnerStore& store)
      : DispatchObject("TorvelWorkCenter.Validator"), store_(store) {
    Method("QueryData", [this](std::span<Variant> args) { return Run("QueryData", args, true); });
    Method("CheckValue",
           [this](std::span<Variant> args) { return Run("CheckValue", args, false); });
  }

 private:
  // (program id, condition id, database id, parameters, result out) -> found. The result is
  // the first row (CheckValue) or an array of all rows (QueryData), Null when none matched.
  Variant Run(std::string_view operation, std::span<Variant> args, bool allRows) {
    if (args.size() < 5)
      BadArguments(operation, "(program id, condition id, database id, parameters, result)");
    std::string key =
        UpperCase(Trim(store_.TextOf(Arg(args, 0)))) + "-" + Trim(store_.TextOf(Arg(args, 1)));
    auto query = Queries().find(key);
    if (query == Queries().end()) throw EOleError(std::string(operation) + ": no check " + key);
    auto rows = query->second(store_, ParameterList(Arg(args, 3)));
    if (rows.empty()) {
      args[4].AssignOut(Variant::Null());
      return Variant(false);
    }
    if (!allRows) {
      args[4].AssignOut(store_.DbRow(rows.front()));
    } else {
      std::vector<Variant> all;
      for (const auto& row : rows) all.push_back(store_.DbRow(row));
      args[4].AssignOut(Variant::ArrayOf(std::move(all)));
    }
    return Variant(true);
  }

  PartnerStore& store_;
};

}  // namespace

DispatchPtr NewValidator(PartnerStore& store) {
  return std::make_shared<Validator>(store);
}

}  // namespace krp::partners
