/*
 * Defines Abort, which ends an operation by throwing EAbort.
 */
#include "platform/ui/UiExceptions.h"

namespace krp {

void Abort() {
  throw EAbort("Operation aborted");
}

}  // namespace krp
