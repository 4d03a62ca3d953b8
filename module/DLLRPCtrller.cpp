#include "module/DLLRPCtrller.h"

#include <exception>
#include <memory>

#include "module/DLLFunc.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/ui/Application.h"

namespace krp {
namespace {

TDLLBaseController* CreateRPCtrller() {
  return new TDLLRPCtrller;
}

// The controller class this module hands out, stored when the module is loaded.
[[maybe_unused]] const bool kControllerClassStored = [] {
  DLLControllerClass = &CreateRPCtrller;
  return true;
}();

// What the form raises while the host shows it is reported as the platform reports an
// error of a window, never thrown into the host. The form may be gone by then.
template <class Step>
bool ReportedToApplication(const ObjectRef<TfrmBaseGene>& sender, Step&& step) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    Application().HandleException(sender.Get(), error);
    return false;
  }
}

}  // namespace

TDLLRPCtrller::~TDLLRPCtrller() {
  if (Form) FreeForm();
  // A form that is being destroyed meanwhile must not call back into a gone controller.
  if (TfrmBaseGene* form = Form.Get()) {
    form->OnShow = PrevOnShow;
    form->OnHide = PrevOnHide;
    form->OnDestroy = PrevOnDestroy;
  }
  *alive_ = false;
}

WideString TDLLRPCtrller::GetVersion() {
  if (!Form) return {};
  return AnsiToUnicode(Form->VersionText);
}

HostBool TDLLRPCtrller::GetFormVisible() {
  return Form && Form->Visible() ? HOST_TRUE : HOST_FALSE;
}

void TDLLRPCtrller::SetFormVisible(std::int16_t show) {
  const ObjectRef<TfrmBaseGene> form = Form;
  if (!form) return;
  // The host may free the form, or this controller, when it hears of the showing (272)
  // or the hiding (288): only what is still there is touched afterwards.
  const std::shared_ptr<bool> alive = alive_;
  ReportedToApplication(form, [&] {
    form->SetVisible(show != 0);
    if (show != 0 && *alive && form) {
      if (form->WindowState() == wsMinimized) form->SetWindowState(wsNormal);
      if (form) SetForegroundWindow(form->Handle());
    }
  });
}

HostWindowHandle TDLLRPCtrller::GetFormHandle() {
  if (!Form) return 0;
  return static_cast<HostWindowHandle>(Form->Handle());
}

std::int32_t TDLLRPCtrller::SetParams(const Variant& params) {
  std::int32_t result = -1;
  if (!Form) {
    const TClassInfo* formClass = frmBaseGeneClass;
    if (formClass == nullptr || formClass->CreateInstance() == nullptr ||
        !formClass->InheritsFrom(TfrmBaseGene::StaticClassInfo())) {
      throw Exception("TAV DLL Internal Error :\rNot Assign \"frmBaseGeneClass\" varible");
    }
    auto& form = static_cast<TfrmBaseGene&>(formClass->CreateInstance()(nullptr));
    Form = &form;
    form.Manager = Manager;
    // The host may free the form, or this controller, when it hears of the creation.
    const ObjectRef<TfrmBaseGene> alive(&form);
    DoFormCreate(&form);
    if (!alive) return result;
    PrevOnShow = form.OnShow;
    form.OnShow = Bind(this, &TDLLRPCtrller::DoFormShow);
    PrevOnHide = form.OnHide;
    form.OnHide = Bind(this, &TDLLRPCtrller::DoFormHide);
    PrevOnDestroy = form.OnDestroy;
    form.OnDestroy = Bind(this, &TDLLRPCtrller::DoFormDestroy);
  }
  if (Form->InitParams(params)) result = 0;
  return result;
}

std::int32_t TDLLRPCtrller::SetConditions(const Variant& params) {
  if (!Form || params.IsNull() || !params.IsArray()) return -1;
  try {
    Form->ApplyConditionPackage(params[1]);
    return 0;
  } catch (const std::exception&) {
    return -1;
  }
}

std::int32_t TDLLRPCtrller::HostCall(std::int32_t kind, const Variant& data) {
  if (!Form || (kind != 5 && kind != 9)) return -1;
  try {
    Form->ApplyConditionPackage(data[1]);
    return 0;
  } catch (const std::exception&) {
    return -1;
  }
}

Variant TDLLRPCtrller::ShowFormModal() {
  TfrmBaseGene* form = Form.Get();
  if (form == nullptr) return Variant(static_cast<std::int32_t>(mrCancel));
  TModalResult result = mrCancel;
  // The form may be gone when the loop ends: it frees itself once it is closed, and the
  // host may free it, or this controller, when it hears of it.
  ReportedToApplication(nullptr, [&] { result = form->ShowModal(); });
  return Variant(static_cast<std::int32_t>(result));
}

void TDLLRPCtrller::FreeForm() {
  TfrmBaseGene* form = Form.Get();
  if (form != nullptr && !form->IsFreeing() && !form->IsDestroying()) form->Free();
}

std::int32_t TDLLRPCtrller::GetFormInfo(Variant& info) {
  if (!Form) return -1;
  info = Variant::ArrayOf({AnsiToUnicode(Form->UserID), AnsiToUnicode(Form->CompanyID),
                           AnsiToUnicode(Form->ProgramID), AnsiToUnicode(Form->ProgramName)});
  return 0;
}

HostBool TDLLRPCtrller::FormFreed() {
  return Form ? HOST_FALSE : HOST_TRUE;
}

void TDLLRPCtrller::DoFormShow(TObject* sender) {
  if (PrevOnShow.Assigned()) PrevOnShow(sender);
  TDLLBaseController::DoFormShow(sender);
}

void TDLLRPCtrller::DoFormHide(TObject* sender) {
  if (PrevOnHide.Assigned()) PrevOnHide(sender);
  TDLLBaseController::DoFormHide(sender);
}

void TDLLRPCtrller::DoFormDestroy(TObject* sender) {
  if (TfrmBaseGene* form = Form.Get()) {
    ResultCode = form->ResultCode;
    ResultValue = form->ResultValue;
    if (PrevOnDestroy.Assigned()) PrevOnDestroy(sender);
    const std::shared_ptr<bool> alive = alive_;
    TDLLBaseController::DoFormDestroy(sender);
    if (!*alive) return;
  }
  Form = nullptr;
}

}  // namespace krp
