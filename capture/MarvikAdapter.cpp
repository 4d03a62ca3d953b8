#include "capture/MarvikAdapter.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "platform/DynLib.h"
#include "platform/FileSystem.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/TextCase.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"

namespace krp {
namespace {

// The tool's folder; empty when the key or the value is missing.
AnsiString ReadToolFolder() {
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey("\\SOFTWARE\\TAV\\Tarnwell", false)) return {};
    return reg.ReadString("TarnwellPath");
  } catch (const std::exception& error) {
    ShowMessage(Big5("GetRegistryValue發生Exception, 請洽軟體代工人員! error message=") +
                error.what());
    return {};
  }
}

}  // namespace

KRP_DEFINE_CLASS(TMarvikAdapter, [](auto&) {})

TMarvikAdapter::TMarvikAdapter() = default;

TMarvikAdapter::~TMarvikAdapter() {
  // A form that outlives the adapter gets its own destroy handler back.
  TCustomForm* owner = listOwner_.Get();
  if (owner != nullptr && owner->OnDestroy == Bind(this, &TMarvikAdapter::FormDestroyed))
    owner->OnDestroy = ownerOnDestroy_;
}

TMarvikAdapter& MarvikAdapterForm() {
  static TMarvikAdapter adapter;
  return adapter;
}

AnsiString MarvikFormKey(const TCustomForm& form) {
  return form.ClassName() + "," + form.Caption() + "," + std::to_string(form.ControlCount()) + "," +
         std::to_string(form.ComponentCount());
}

// The progress number names the step reached, so that a failure report says where.
void TMarvikAdapter::init(TCustomForm& form) {
  int progress = 1;
  try {
    const AnsiString folder = ReadToolFolder();
    if (!FileExists(folder + "\\tarnwell.ini")) {
      progress = 8;
      return;
    }
    progress = 2;
    const TIniFile ini(folder + "\\Tarnwell.ini");
    progress = 3;
    const AnsiString enabled =
        AnsiUpperCase(ini.ReadString("CAPTURE SETTINGS", "ENABLED", "FALSE"));
    if (enabled == "FALSE") {
      progress = 5;
      return;
    }
    progress = 7;
    toolFolder_ = folder;

    progress = 9;
    if (firstStart_) {
      progress = 10;
      firstStart_ = false;
      CreateLists(form, progress);
      progress = 14;
      EmptyResourceFolder(progress);
      progress = 16;
    } else if (!formList_) {
      // The form that held the lists is gone: this form starts them anew (the resource
      // folder is emptied once per module load only).
      CreateLists(form, progress);
    }
    Register(form, progress);
    AddCaptureButton(form, progress);
  } catch (const std::exception& error) {
    ShowMessage(Big5("init發生Exception, 請洽軟體代工群人員! bug number=") +
                std::to_string(progress) + ", error message=" + error.what());
  }
}

void TMarvikAdapter::CreateLists(TCustomForm& form, int& progress) {
  progress = 11;
  formList_ = std::make_unique<TCaptureList>();
  progress = 12;
  formKeys_ = std::make_unique<TStringList>();
  progress = 13;
  const TNotifyEvent handler = Bind(this, &TMarvikAdapter::FormDestroyed);
  // Taking the event's place must not cost the form its own destroy handling.
  ownerOnDestroy_ = form.OnDestroy == handler ? TNotifyEvent() : form.OnDestroy;
  form.OnDestroy = handler;
  listOwner_ = &form;
}

void TMarvikAdapter::FreeLists() {
  formList_.reset();
  formKeys_.reset();
  capture_.reset();
  listOwner_.Reset();
  ownerOnDestroy_ = nullptr;
}

void TMarvikAdapter::EmptyResourceFolder(int& progress) const {
  const AnsiString folder = toolFolder_ + "\\Resource";
  AnsiString file;
  try {
    std::vector<AnsiString> names;
    if (!ListFiles(folder, names)) return;
    progress = 15;
    for (const AnsiString& name : names) {
      file = folder + "\\" + name;
      if (!DeleteFile(file)) break;
    }
  } catch (const std::exception& error) {
    ShowMessage(Big5("emptyDir發生Exception, 請洽軟體代工人員! filename=") + file +
                ",error message=" + error.what());
  }
}

void TMarvikAdapter::Register(TCustomForm& form, int& progress) {
  progress = 17;
  const AnsiString key = MarvikFormKey(form);
  progress = 19;
  // Keys compare exactly: a form created again takes its old instance's place.
  for (int i = 0; i < formKeys_->Count(); ++i) {
    if (formKeys_->Get(i) == key) {
      progress = 20;
      formList_->Put(i, &form);
      progress = 23;
      return;
    }
  }
  progress = 26;
  formList_->Add(&form);
  progress = 27;
  formKeys_->Add(key);
}

void TMarvikAdapter::AddCaptureButton(TCustomForm& form, int& progress) {
  progress = 29;
  auto& button = Create<TBitBtn>(&form);
  progress = 30;
  button.Font().SetColor(clRed);
  button.SetParent(&form);
  button.SetBounds(0, 22, 55, 20);
  button.SetCaption(Big5("開始擷取"));
  button.SetName("MarvikCaptureButton");
  button.OnClick = Bind(this, &TMarvikAdapter::CaptureClick);
  button.Show();
  progress = 31;
}

void TMarvikAdapter::CaptureClick(TObject* Sender) {
  if (captured_) {
    ShowMessage(Big5("擷取功能只能使用一次, 請關閉作業重新擷取,") + "\n\r" + Big5(" 謝謝!!"));
    return;
  }
  bool failed = false;
  AnsiString failure;
  try {
    captured_ = true;
    if (auto* button = dynamic_cast<TControl*>(Sender))
      button->SetBounds(button->Left(), button->Top(), 1, 1);
    HMODULE library = LoadLibrary(toolFolder_ + "\\Bin\\QuintaryDll\\Quintary.dll");
    if (library == nullptr) {
      ShowMessage(Big5("DLL載入失敗!, 請洽軟體代工群人員."));
      return;
    }
    try {
      RunConverter(library, Sender);
    } catch (const std::exception& error) {
      // Read while the library is loaded: the error may be an object of the library's own.
      failed = true;
      failure = error.what();
    }
    FreeLibrary(library);
  } catch (const std::exception& error) {
    failed = true;
    failure = error.what();
  }
  if (failed)
    ShowMessage(Big5("MyOnClick發生Exception, 請洽軟體代工群人員! error message=") + failure);
}

void TMarvikAdapter::RunConverter(HMODULE library, TObject* sender) {
  auto click = reinterpret_cast<TMyOnClick>(GetProcAddress(library, "MyOnClick"));
  if (click == nullptr) {
    ShowMessage(Big5("找不到dll中的click func!"));
    return;
  }
  if (!formList_) {
    ShowMessage(Big5("錯誤, form list 為null!"));
    return;
  }
  DropDestroyedForms();
  click(sender, formList_.get(), CollectForCapture());
}

// A registered form that has been freed since (a dialog closed before the capture) is left
// out, so that neither the capture nor the converter touches it.
void TMarvikAdapter::DropDestroyedForms() {
  for (int i = formList_->Count() - 1; i >= 0; --i) {
    if (formList_->Items(i) != nullptr) continue;
    formList_->Delete(i);
    if (i < formKeys_->Count()) formKeys_->Delete(i);
  }
}

TCaptureList* TMarvikAdapter::CollectForCapture() {
  try {
    capture_ = CollectCaptureData(*formList_, toolFolder_);
    return &capture_->Result;
  } catch (const std::exception& error) {
    ShowMessage(Big5("get param出現問題, 請洽軟體代工人員! error message=") + error.what());
    return nullptr;
  }
}

void TMarvikAdapter::FormDestroyed(TObject* Sender) {
  const TNotifyEvent previous = ownerOnDestroy_;
  try {
    FreeLists();
  } catch (const std::exception& error) {
    ShowMessage(Big5("Kill發生Exception, 請洽軟體代工群人員! error message=") + error.what());
  }
  previous(Sender);
}

}  // namespace krp
