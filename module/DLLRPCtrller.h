#pragma once
// TDLLRPCtrller: the controller a report-option module hands its host. It creates the
// option form (of the class frmBaseGeneClass names) on the first SetParams, hands it the
// host's parameters, shows, hides and frees it, chains itself in front of the form's
// show, hide and destroy events to report them as notifications 272, 288 and 304, and
// keeps the form's outcome in ResultCode and ResultValue when the form goes.
#include <cstdint>
#include <memory>

#include "forms/BaseGene.h"
#include "interfaces/DLLController.h"
#include "platform/ui/Events.h"

namespace krp {

class TDLLRPCtrller : public TDLLBaseController {
 public:
  TDLLRPCtrller() = default;
  ~TDLLRPCtrller() override;
  TDLLRPCtrller(const TDLLRPCtrller&) = delete;
  TDLLRPCtrller& operator=(const TDLLRPCtrller&) = delete;

  // The form this controller created and still owns; null when there is none.
  ObjectRef<TfrmBaseGene> Form;
  // The form's own handlers, called before the controller's notifications.
  TNotifyEvent PrevOnShow;
  TNotifyEvent PrevOnHide;
  TNotifyEvent PrevOnDestroy;

  WideString GetVersion() override;
  HostBool GetFormVisible() override;
  void SetFormVisible(std::int16_t show) override;
  HostWindowHandle GetFormHandle() override;
  std::int32_t SetParams(const Variant& params) override;
  std::int32_t SetConditions(const Variant& params) override;
  std::int32_t HostCall(std::int32_t kind, const Variant& data) override;
  Variant ShowFormModal() override;
  void FreeForm() override;
  std::int32_t GetFormInfo(Variant& info) override;
  HostBool FormFreed() override;
  void DoFormShow(TObject* sender) override;
  void DoFormHide(TObject* sender) override;
  void DoFormDestroy(TObject* sender) override;

 private:
  // False once the controller is gone: a host may free it from inside its notification
  // 304, and the handler that raised the notification must not touch it afterwards.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace krp
