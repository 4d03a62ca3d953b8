#pragma once
// What the capture adapter hands to the capture tool's converter library, and how: the
// library built against this header exports
//
//   extern "C" void MyOnClick(krp::TObject* sender, krp::TCaptureList* forms,
//                             krp::TCaptureList* result);
//
// (the platform's one C calling convention; nothing is returned) and is called once per
// capture with
//   sender  the capture button that was clicked (a TBitBtn);
//   forms   the registered forms (TCustomForm), in registration order;
//   result  two entries: the grid names (a TStringList, one name per grid) and the grid
//           rows (a TCaptureList with one TStringList of row texts per grid, same order);
//           null when the capture data could not be collected.
// Everything belongs to the adapter. The library reads it during the call and keeps no
// reference: it is unloaded right after the call returns. It reaches the lists through the
// inline members below only, so it needs none of the adapter's code, and it tells the kind
// of an entry by ClassNameIs (a TCaptureList entry is "TCaptureList").
#include <string>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Object.h"

namespace krp {

// A plain list of object links: it owns nothing, and an entry whose object has been
// destroyed reads null, so that a form freed after it was registered never dangles.
class TCaptureList : public TObject {
  KRP_CLASS(TCaptureList, TObject)
  // No virtual member is defined out of line, so that the class's type information goes
  // with every library that uses the class, the converter's included.
  TCaptureList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  // Raises Exception for an index outside 0 .. Count-1.
  TObject* Items(int index) const {
    if (index < 0 || index >= Count())
      throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)].Get();
  }

  // Appends an entry and returns its index.
  int Add(TObject* item);
  void Put(int index, TObject* item);
  void Delete(int index);
  void Clear() { items_.clear(); }

 private:
  std::vector<ObjectRef<TObject>> items_;
};

// The type of the converter library's export, as described above.
using TMyOnClick = void (*)(TObject* sender, TCaptureList* forms, TCaptureList* result);

}  // namespace krp
