/*
 * Gives the service objects their shared helpers: turning a parameter variant into a list,
 * rewriting strings inside nested arrays, raising argument errors and reading item and
 * note/sign-off rows. Each row reader runs a full ordered read when its key is empty and an
 * exact-match read otherwise.
 */
#include "partners/ServiceObjects.h"

#include "platform/Exceptions.h"

namespace krp::partners {

std::vector<Variant> ParameterList(const Variant& parameters) {
  const Variant& p = parameters.Deref();
  if (p.IsEmptyOrNull()) return {};
  if (const VariantArray* array = p.ArrayData()) {
    // A multi-dimensional array is refused with an EOleError rather than flattened.
    if (array->DimCount() != 1) BadArguments("parameters", "a one-dimensional array");
    return array->Elements();
  }
  return {p};
}

Variant MapStrings(const Variant& value, const std::function<Variant(std::string_view)>& bytes,
                   const std::function<Variant(std::u16string_view)>& wide) {
  const Variant& v = value.Deref();
  if (const VariantArray* array = v.ArrayData()) {
    // The copy takes the source's bounds, so a [1..3] array stays [1..3]; elements map index for
    // index, and recursion reaches arrays nested as elements.
    VariantArray mapped(array->Bounds());
    for (std::size_t i = 0; i < array->Elements().size(); ++i)
      mapped.Elements()[i] = MapStrings(array->Elements()[i], bytes, wide);
    return Variant::FromArray(std::move(mapped));
  }
  if (v.IsAnsiString()) return bytes(v.AsString());
  if (v.IsWideString()) return wide(v.AsWideString());
  return v;
}

void BadArguments(std::string_view operation, std::string_view expected) {
  throw EOleError(std::string(operation) + ": expects " + std::string(expected));
}

std::vector<SqlRow> ItemRows(const PartnerStore& store, const std::string& itemNo) {
  if (itemNo.empty())
    return store.Query("SELECT item_no, name, detail, unit, bonded FROM items ORDER BY item_no");
  return store.Query("SELECT item_no, name, detail, unit, bonded FROM items WHERE item_no = ?",
                     {itemNo});
}

std::vector<SqlRow> NoteSignLookupRows(const PartnerStore& store, const std::string& kind,
                                       const std::string& code) {
  // The kind always filters, so an empty code lists only that kind's codes.
  if (code.empty())
    return store.Query(
        "SELECT code, name, line1, line2, line3 FROM note_sign_codes WHERE kind = ? ORDER BY code",
        {kind});
  return store.Query(
      "SELECT code, name, line1, line2, line3 FROM note_sign_codes WHERE kind = ? AND code = ?",
      {kind, code});
}

}  // namespace krp::partners
