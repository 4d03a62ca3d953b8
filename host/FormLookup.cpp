/*
 * Resolves the names in host scripts to forms and components. Forms gathers the acting forms from
 * the supplied source and then adds the controller's form; Form, Component, Control and WinControl
 * build on it in turn, each narrowing the previous result's type and raising
 * HostSession::CommandError with a message that names what went wrong.
 */
#include "host/FormLookup.h"

#include <algorithm>

#include "platform/CodePage.h"
#include "platform/SysUtils.h"
#include "platform/ui/Controls.h"

namespace krp::host {

namespace {

std::string Quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

}  // namespace

FormLookup::FormLookup(HostSession& session, FormsSource actingForms)
    : session_(session), actingForms_(std::move(actingForms)) {}

std::vector<TCustomForm*> FormLookup::Forms() const {
  // An empty source function yields no acting forms instead of being called.
  std::vector<TCustomForm*> forms = actingForms_ ? actingForms_() : std::vector<TCustomForm*>();
  if (TDLLBaseController* controller = session_.Controller()) {
    auto* form = dynamic_cast<TCustomForm*>(FindControl(controller->GetFormHandle()));
    // The controller's form may already be one of the acting forms, so it is added only when not
    // yet listed, and each form appears once.
    if (form != nullptr && std::find(forms.begin(), forms.end(), form) == forms.end())
      forms.push_back(form);
  }
  return forms;
}

TCustomForm& FormLookup::Form() const {
  std::vector<TCustomForm*> forms = Forms();
  if (forms.empty()) {
    throw HostSession::CommandError(session_.Controller()
                                        ? "no form: the controller holds none"
                                        : "no form: run \"controller\" and \"params\" first");
  }
  return *forms.front();
}

TComponent& FormLookup::Component(std::string_view name) const {
  if (name.empty()) throw HostSession::CommandError("a control name is empty");
  std::vector<TCustomForm*> forms = Forms();
  // Called only for its throw, so the script gets the same no-form message that Form gives.
  if (forms.empty()) Form();  // raises
  for (TCustomForm* form : forms) {
    // Each form is tried whole before the next: its own name first, then its component paths, so
    // the earliest form in lookup order wins.
    if (SameText(form->Name(), name)) return *form;
    if (TComponent* found = FindComponentPath(*form, name)) return *found;
  }
  // The message names only the first form, even when several were searched.
  throw HostSession::CommandError("no control " + Quoted(name) + " on the form " +
                                  Quoted(AnsiToUtf8(forms.front()->Name())));
}

TControl& FormLookup::Control(std::string_view name) const {
  TComponent& component = Component(name);
  auto* control = dynamic_cast<TControl*>(&component);
  if (control == nullptr) {
    throw HostSession::CommandError(Quoted(name) + " is a " + component.ClassName() +
                                    ", not a control");
  }
  return *control;
}

TWinControl& FormLookup::WinControl(std::string_view name) const {
  TControl& control = Control(name);
  auto* windowed = dynamic_cast<TWinControl*>(&control);
  if (windowed == nullptr) {
    throw HostSession::CommandError(Quoted(name) + " is a " + control.ClassName() +
                                    ", which cannot take the focus");
  }
  return *windowed;
}

}  // namespace krp::host
