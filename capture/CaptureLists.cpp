/*
 * Put and Delete first call Items, so a bad index raises before the vector is touched.
 */
#include "capture/CaptureLists.h"

namespace krp {

KRP_DEFINE_CLASS(TCaptureList, [](auto&) {})

int TCaptureList::Add(TObject* item) {
  items_.emplace_back(item);
  return Count() - 1;
}

void TCaptureList::Put(int index, TObject* item) {
  Items(index);  // the same bounds check
  items_[static_cast<std::size_t>(index)] = ObjectRef<TObject>(item);
}

void TCaptureList::Delete(int index) {
  Items(index);
  items_.erase(items_.begin() + index);
}

}  // namespace krp
