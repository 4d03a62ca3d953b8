/*
 * Builds a controller through the stored DLLControllerClass, throwing an Exception when nothing
 * has stored one.
 */
#include "module/DLLFunc.h"

#include "platform/Exceptions.h"

namespace krp {

TDLLControllerClass DLLControllerClass = nullptr;

TDLLBaseController* GetController() {
  if (DLLControllerClass == nullptr)
    throw Exception("TAV DLL Internal Error :\rNot Assign \"DLLControllerClass\" varible");
  return DLLControllerClass();
}

}  // namespace krp
