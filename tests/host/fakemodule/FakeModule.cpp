// A stand-in report-option module for the host's tests: just enough of a controller to show
// that the host loads a module, hands it a work-center manager and a notification handler,
// and reports the module's results, notifications and partner calls as its contract says.
//   SetParams   creates the "form" (256), asks the manager its VersionType and submits a
//               small request record to the report server; the reply is the form's outcome
//   HostCall    5 and 9: 0 for array data; 101 the F2 window, 102 the date quick-pick,
//               103 the phrase picker are asked once each; 99 raises
//   GetVersion  shows the clock, the code page and a registry value the host set up
#include <cstdio>

#include "interfaces/DLLController.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"
#include "platform/Registry.h"

namespace krp {
namespace {

class FakeController : public TDLLBaseController {
 public:
  ~FakeController() override { FreeForm(); }

  WideString GetVersion() override {
    if (!form_) return {};
    DateParts now = DecodeDateTime(Now());
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", now.Year, now.Month,
                  now.Day, now.Hour, now.Minute, now.Second);
    TRegistry registry;
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    AnsiString clientPath;
    if (registry.OpenKeyReadOnly("Software\\TAV\\Vantor"))
      clientPath = registry.ReadString("ClientPath");
    return u"fake " + Utf8ToUtf16(std::string(stamp) + " " + std::to_string(GetACP()) + " ") +
           AnsiToUnicode(clientPath);
  }
  HostBool GetFormVisible() override { return form_ && visible_ ? HOST_TRUE : HOST_FALSE; }
  void SetFormVisible(std::int16_t show) override {
    if (!form_ || visible_ == (show != 0)) return;
    visible_ = show != 0;
    if (visible_) {
      DoFormShow(nullptr);
    } else {
      DoFormHide(nullptr);
    }
  }
  HostWindowHandle GetFormHandle() override { return form_ ? 0x4242 : 0; }

  std::int32_t SetParams(const Variant& params) override {
    if (form_) return -1;
    form_ = true;
    params_ = params;
    DoFormCreate(nullptr);
    Manager.Get("VersionType");
    // A request of the generic level without conditions, as a host-driven run sends it.
    Variant header =
        Variant::ArrayOf({u"FAKE07", 9, 0, Param(1), Param(0), Param(2),
                          Variant::FromDate(EncodeDate(2026, 1, 2)), u"FAKE07S.Class1", u"R"},
                         1);
    Variant none = Variant::CreateArray(1, 0);
    Variant reply = CreateOleObject("ZeredaVididuzS.dmZeredaVididuz")
                        .Call("Request", Variant::ArrayOf({header, none, none}));
    formResultCode_ = reply.AsWideString() == u"ERROR" ? 0 : 1;
    formResultValue_ = reply;
    return 0;
  }
  std::int32_t SetConditions(const Variant& params) override {
    return form_ && params.IsArray() ? 0 : -1;
  }
  std::int32_t HostCall(std::int32_t kind, const Variant& data) override {
    if (!form_) return -1;
    switch (kind) {
      case 5:
      case 9:
        return data.IsArray() ? 0 : -1;
      case 99:
        throw Exception(Big5("假模組失敗"));
      case 101:
        Manager.Call("Com_F2Window")
            .Call("F2GetData",
                  Variant::ArrayOf({u"KRPMF", u"01", u"", false, u"", Param(1), Param(2), 0,
                                    Variant::Null(), Variant::Null(), true, true, u"1"}));
        return 0;
      case 102:
        CreateOleObject("RidurUreZ.Class1")
            .Call("ShowInputDay", Variant::ArrayOf({false, u"20260101", Param(2)}));
        return 0;
      case 103:
        Manager.Call("Com_Phrase").Call("GetPhrase", Param(0), Param(2), 0);
        return 0;
      default:
        return -1;
    }
  }
  Variant ShowFormModal() override {
    if (!form_) return Variant(2);
    // No one acts inside the loop here: the form is shown and closed as if cancelled.
    SetFormVisible(1);
    SetFormVisible(0);
    FreeForm();
    return Variant(2);
  }
  void FreeForm() override {
    if (!form_) return;
    ResultCode = formResultCode_;
    ResultValue = formResultValue_;
    form_ = visible_ = false;
    DoFormDestroy(nullptr);
  }
  std::int32_t GetFormInfo(Variant& info) override {
    if (!form_) return -1;
    info = Variant::ArrayOf({Param(0), Param(1), u"FAKE07", u"Fake report"});
    return 0;
  }
  HostBool FormFreed() override { return form_ ? HOST_FALSE : HOST_TRUE; }

 private:
  Variant Param(int index) const {
    if (!params_.IsArray() || index > params_.HighBound()) return Variant(u"");
    return params_[index];
  }

  bool form_ = false;
  bool visible_ = false;
  Variant params_;
  std::int32_t formResultCode_ = 0;
  Variant formResultValue_;
};

}  // namespace

TDLLBaseController* GetController() {
  return new FakeController;
}

}  // namespace krp
