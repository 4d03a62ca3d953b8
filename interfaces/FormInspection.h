#pragma once
// What a host may read of a form's inner state by the field's name, for diagnostics and
// scripted runs. A host reaches the form through the controller's GetFormHandle and the
// toolkit's FindControl, and asks the form for this interface with dynamic_cast; a form
// that does not offer it simply has nothing to show.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Variant.h"

namespace krp {

class IFormInspection {
 public:
  virtual ~IFormInspection() = default;
  // The field's current value as a variant (texts as byte strings, numbers, Booleans, the
  // variants themselves); false when the form has no field of that name. Names are
  // matched without regard to case.
  virtual bool InspectField(std::string_view name, Variant& value) const = 0;
  // The names InspectField answers, in the form's declared order.
  virtual std::vector<std::string> InspectableFields() const = 0;
};

}  // namespace krp
