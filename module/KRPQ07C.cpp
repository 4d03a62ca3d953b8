// The module's start-up: once the units are initialised (the controller unit has stored
// its class in DLLControllerClass), the module names the form its controllers create.
#include "forms/BaseGene.h"
#include "forms/KRPQ07CF.h"

namespace krp {
namespace {

[[maybe_unused]] const bool kFormClassStored = [] {
  frmBaseGeneClass = &TfrmKRPQ07::StaticClassInfo();
  return true;
}();

}  // namespace
}  // namespace krp
