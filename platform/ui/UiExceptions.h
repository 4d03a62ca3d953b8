#pragma once
// The toolkit's exception classes, all of the ordinary class (krp::Exception).
#include "platform/Exceptions.h"

namespace krp {

// An index outside a list, or an operation a list does not allow.
class EListError : public Exception {
 public:
  using Exception::Exception;
};
class EStringListError : public EListError {
 public:
  using EListError::EListError;
};
// An operation that the object's state does not allow ("Cannot focus a disabled or
// invisible window", "Cannot make a visible window modal", ...).
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};
// A bad component name or a name already taken among the owner's components.
class EComponentError : public Exception {
 public:
  using Exception::Exception;
};
// A masked edit left with a required position blank.
class EDBEditError : public Exception {
 public:
  using Exception::Exception;
};
// The silent exception: it ends an operation, and the application's exception handler
// shows nothing for it.
class EAbort : public Exception {
 public:
  using Exception::Exception;
};
// Raises EAbort ("Operation aborted").
[[noreturn]] void Abort();

}  // namespace krp
