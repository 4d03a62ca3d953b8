#pragma once
// The screen-capture adapter: the module's side of an optional capture tool installed
// beside the suite. Every form starts it when it is created (init). While the tool is
// absent or switched off nothing happens; when it is installed and switched on, the form
// is registered and gets a small red button that, clicked once per module load, writes
// the report pictures, collects the grid rows and hands everything to the tool's converter
// library (see CaptureLists.h for what it receives).
//
// The tool is found anew at every start: the folder is the string value TarnwellPath of
// HKEY_LOCAL_MACHINE\SOFTWARE\TAV\Tarnwell; "tarnwell.ini" in it must exist, and its key
// ENABLED of section "CAPTURE SETTINGS" (upper-cased, "FALSE" when missing) switches the
// tool off only when it reads "FALSE". Every failure is shown in a plain message box and
// otherwise swallowed: no failure of the adapter keeps a form from opening.
//
// The state is the module's own: one instance, MarvikAdapterForm(), in the library the
// module links. A test that stands for a fresh module load makes an adapter of its own.
#include <memory>

#include "capture/CaptureData.h"
#include "capture/CaptureLists.h"
#include "platform/DynLib.h"
#include "platform/Strings.h"
#include "platform/ui/Events.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Object.h"
#include "platform/ui/StringList.h"

namespace krp {

class TMarvikAdapter : public TObject {
  KRP_CLASS(TMarvikAdapter, TObject)
  TMarvikAdapter();
  ~TMarvikAdapter() override;

  // The start, from a form's OnCreate. Reports its own failures in message boxes; raises
  // only what is no error of the ordinary kind (the caller guards it).
  void init(TCustomForm& form);

  // The capture button's OnClick.
  void CaptureClick(TObject* Sender);
  // Put into the OnDestroy of the form that made the lists; frees them, then runs the
  // handler the form had there before.
  void FormDestroyed(TObject* Sender);

  // The registered forms and their keys (class name, caption, number of child controls,
  // number of owned components), at the same positions; null while there are no lists.
  const TCaptureList* FormList() const { return formList_.get(); }
  const TStringList* FormKeys() const { return formKeys_.get(); }
  // The data of the capture, once it was collected; null before and after the lists go.
  const TCaptureData* LastCapture() const { return capture_.get(); }

 private:
  void CreateLists(TCustomForm& form, int& progress);
  void FreeLists();
  void EmptyResourceFolder(int& progress) const;
  void Register(TCustomForm& form, int& progress);
  void AddCaptureButton(TCustomForm& form, int& progress);
  void DropDestroyedForms();
  void RunConverter(HMODULE library, TObject* sender);
  TCaptureList* CollectForCapture();

  bool firstStart_ = true;
  bool captured_ = false;
  // The tool's folder as the last start that found it switched on read it.
  AnsiString toolFolder_;
  std::unique_ptr<TCaptureList> formList_;
  std::unique_ptr<TStringList> formKeys_;
  std::unique_ptr<TCaptureData> capture_;
  // The form whose OnDestroy frees the lists, and the handler it had there before.
  ObjectRef<TCustomForm> listOwner_;
  TNotifyEvent ownerOnDestroy_;
};

// The module's adapter, the one every form starts.
TMarvikAdapter& MarvikAdapterForm();

// A form's key, as registration compares it: "TfrmX,Caption,3,5".
AnsiString MarvikFormKey(const TCustomForm& form);

}  // namespace krp
