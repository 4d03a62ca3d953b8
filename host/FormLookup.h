#pragma once
// Where the script's control names lead. CONTROL is a component name of the form, or an
// owner/name path ("sp01.edBegin"), or the form's own name. It is looked up first on the
// forms whose modal loops the script is acting in (innermost first), then on the
// controller's form (found through GetFormHandle and the toolkit's FindControl). Failures
// are HostSession::CommandError with a message for the script's author.
#include <functional>
#include <string_view>
#include <vector>

#include "host/HostSession.h"
#include "platform/ui/Forms.h"

namespace krp::host {

class FormLookup {
 public:
  using FormsSource = std::function<std::vector<TCustomForm*>()>;
  FormLookup(HostSession& session, FormsSource actingForms);

  // The forms in lookup order; empty when there is none.
  std::vector<TCustomForm*> Forms() const;
  // The first of them; raises when there is none.
  TCustomForm& Form() const;
  TComponent& Component(std::string_view name) const;
  TControl& Control(std::string_view name) const;
  TWinControl& WinControl(std::string_view name) const;

 private:
  HostSession& session_;
  FormsSource actingForms_;
};

}  // namespace krp::host
