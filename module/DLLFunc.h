#pragma once
// The module's entry: GetController (declared for hosts in interfaces/DLLController.h)
// creates a controller of the class that the controller unit stores here when the module
// is loaded.
#include "interfaces/DLLController.h"

namespace krp {

// A class of controller: creates one with every field zero, unassigned or nil.
using TDLLControllerClass = TDLLBaseController* (*)();
extern TDLLControllerClass DLLControllerClass;

}  // namespace krp
