// The form services of the generic option form: the message service, the work-center
// manager's service objects, and the connection set-up.
#include <array>
#include <exception>

#include "forms/BaseGene.h"
#include "lib/LibStrs.h"
#include "lib/VantorINI.h"
#include "platform/Automation.h"
#include "platform/Format.h"
#include "platform/SysUtils.h"
#include "platform/ui/Application.h"

namespace krp {
namespace {

// ShowMessageCode takes at most this many parameters after the type and the id. An eleventh
// parameter raises EConvertError.
constexpr int kMessageParameters = 10;

// The runtime's Pos: an empty text is never found.
bool Contains(const AnsiString& text, const AnsiString& part) {
  // The empty check matters because find of an empty part returns 0, not npos. Without it, every
  // text would count as containing an empty one.
  return !part.empty() && text.find(part) != AnsiString::npos;
}

// Maps a message type letter to a dialog kind. Any letter not listed, such as "X", gives mtCustom.
TMsgDlgType KindOfType(const AnsiString& type) {
  if (type == "C" || type == "D" || type == "W") return mtWarning;
  if (type == "E") return mtError;
  if (type == "I") return mtInformation;
  if (type == "Q") return mtConfirmation;
  return mtCustom;
}

// These are the buttons used when the caller passes none. For example, "D" gives Yes/No/Cancel,
// while "E" or "I" gives OK alone.
TMsgDlgButtons DefaultButtonsOfType(const AnsiString& type) {
  if (type == "C" || type == "Q" || type == "W") return mbOKCancel;
  if (type == "D") return mbYesNoCancel;
  return {mbOK};
}

}  // namespace

// ---------------------------------------------------------------- message service

AnsiString TfrmBaseGene::LookupMessage(const AnsiString& type, const AnsiString& id) {
  // The "type-id" key, such as "E-000030", is recorded before the lookup, so it is kept even when
  // the lookup fails.
  LastMessageKey = type + "-" + id;
  AnsiString pattern;
  // Without a manager, the pattern names the type and id itself, so the user still sees which
  // message was wanted.
  if (Manager.IsEmpty()) {
    pattern = Format("Can not Get Message\rType= %s, ID= %s ", {Variant(type), Variant(id)});
  } else {
    pattern = Manager.Call("GetMessage", type, id).AsString();
  }
  return KvConverter->ConvertFromDB(Variant(pattern)).AsString();
}

// A code has the form "type;id;param;...". An empty code clears both lists; the condition
// collectors pass one on success for exactly this reason.
void TfrmBaseGene::ShowMessageCode(const AnsiString& code) {
  if (code.empty()) {
    MessageCodes.clear();
    MessageTexts.clear();
    return;
  }
  // The raw code is appended before parsing. SetupSocketConnection later replays MessageCodes
  // through this method when it is not empty.
  MessageCodes += code + "; ";
  AnsiString rest = code;
  const AnsiString type = CutField(rest, ";");
  AnsiString id = CutField(rest, ";");
  // The id's sign decides whether a dialog opens. "000030" gives 30 and is shown. "-000030" gives
  // -30, is not shown, and loses its first character below, so the lookup still uses "000030". An
  // id that is not a number also gives 0.
  const bool shown = StrToIntDef(id, 0) > 0;
  std::array<Variant, kMessageParameters> params;
  params.fill(Variant(AnsiString()));
  int count = 0;
  // The do-while always cuts at least one parameter. "E;000030" leaves params[0] empty, while
  // "E;000030;a;b" gives "a" and "b".
  do {
    // The check comes before the write, so the index stays within 0..9.
    if (count == kMessageParameters)
      throw EConvertError("Message code with more than ten parameters: " + code);
    params[static_cast<std::size_t>(count++)] = Variant(CutField(rest, ";"));
  } while (!rest.empty());
  if (!shown && !id.empty()) id.erase(0, 1);

  AnsiString pattern;
  AnsiString text;
  // If the lookup throws, the pattern stays empty. Either way, the fallback text is the pattern,
  // "\r", then each non-empty parameter followed by ";".
  try {
    pattern = LookupMessage(type, id);
    text = Format(pattern, params);
  } catch (const std::exception&) {
    text = pattern + "\r";
    for (const Variant& param : params) {
      const AnsiString piece = param.AsString();
      if (!piece.empty()) text += piece + ";";
    }
  }
  // The same text is recorded only once, and each entry ends with "; ". The Contains check itself
  // keeps an empty text from counting as already present.
  if (!Contains(MessageTexts, text)) MessageTexts += text + "; ";
  // A shown message always gets only the OK button, whatever its type.
  if (shown) ShowDialog(text, KindOfType(type), {mbOK});
}

// A blank or all-space text clears both lists, just like an empty message code. Otherwise the code
// "E;-1; " marks an entry that has no message id to look up.
void TfrmBaseGene::RecordExceptionText(const AnsiString& text) {
  const AnsiString trimmed = Trim(text);
  if (trimmed.empty()) {
    MessageCodes.clear();
    MessageTexts.clear();
    return;
  }
  MessageCodes += "E;-1; ";
  if (!Contains(MessageTexts, trimmed)) MessageTexts += trimmed + "; ";
}

int TfrmBaseGene::ShowMessageID(const AnsiString& type, const AnsiString& id,
                                const std::vector<Variant>& args, TMsgDlgButtons buttons) {
  const AnsiString text = Format(LookupMessage(type, id), args);
  // An empty button set falls back to the type's defaults, so "Q" with no buttons gets OK/Cancel.
  return ShowDialog(text, KindOfType(type), buttons.Empty() ? DefaultButtonsOfType(type) : buttons);
}

int TfrmBaseGene::ShowDialog(const AnsiString& text, TMsgDlgType kind, TMsgDlgButtons buttons) {
  // Suppressed dialogs return 0 and do not raise dialogsShown_. Errors are always shown.
  if (QuietMessages && kind != mtError) return 0;
  AnsiString shown = text;
  // GB fonts draw wider than Big5 ones of the same height: keep the end clear of the edge.
  if (GetUICodePage() == "936" || GetSystemCodePage() == "936") shown += "      ";
  // The dialog is freed on both the normal and the exception path, and the exception is rethrown.
  TMessageForm& dialog = CreateMessageDialog(shown, kind, buttons);
  dialog.SetCaption(Caption());
  KvConverter->ApplyFontRule(GetUIConvertMode(), dialog.Font());
  int result = 0;
  try {
    result = dialog.ShowModal();
  } catch (...) {
    dialog.Free();
    throw;
  }
  dialog.Free();
  // BuildRequestRecord compares this counter to tell whether a failing step already told the user
  // something.
  ++dialogsShown_;
  // The press that opened the dialog must not leave its control pressed.
  if (TWinControl* active = ActiveControl()) PostMessage(active->Handle(), WM_LBUTTONUP, 0, 0);
  // After an error, focus goes back to the last focused control, but only if it still exists and
  // can take focus.
  if (kind == mtError) {
    if (TWinControl* last = LastFocusedControl.Get(); last != nullptr && last->CanFocus())
      last->SetFocus();
  }
  return result;
}

// ---------------------------------------------------------------- service objects

void TfrmBaseGene::CreateValidators() {
  // A library module creates no manager here and keeps whatever Manager already holds. A failed
  // creation leaves Manager empty, which LookupMessage then reports in its message.
  if (!ModuleIsLibrary()) {
    try {
      Manager = CreateOleObject("TorvelWorkCenter.Manager");
    } catch (const std::exception&) {
      Manager = Variant();
    }
  }
  SetConvertObject(Manager);
  // VarManager must be set before GetSysInfo(""), which fills the cache from it before "TAV002" is
  // read. A failure at any of these steps empties VarManager.
  try {
    VarManager = Manager.Call("Com_VarManager");
    GetSysInfo("");
    CaptionSuffix = GetSysInfo("TAV002");
  } catch (const std::exception&) {
    VarManager = Variant();
  }
  // The validator is attempted in its own try, so it is still tried when the variable manager
  // fails.
  try {
    Validator = Manager.Call("Com_Validator");
  } catch (const std::exception&) {
    Validator = Variant();
  }
}

void TfrmBaseGene::CreateF2Objects() {
  // Each object is made independently. A failure empties only that object and does not stop the
  // others.
  auto create = [](Variant& object, auto&& make) {
    try {
      object = make();
    } catch (const std::exception&) {
      object = Variant();
    }
  };
  // Each bit selects objects: 4 gives F2Window and InputDay, 1 gives Counter, 8 gives Phrase. For
  // example, flags 5 creates F2Window, InputDay and Counter.
  if (ServerObjectFlags & 4) {
    create(F2Window, [this] { return Manager.Call("Com_F2Window"); });
    create(InputDay, [] { return CreateOleObject("RidurUreZ.Class1"); });
  }
  if (ServerObjectFlags & 1) create(Counter, [this] { return Manager.Call("Com_Counter"); });
  if (ServerObjectFlags & 8) create(Phrase, [this] { return Manager.Call("Com_Phrase"); });
}

// A non-empty name reads the cache. An empty name refills the cache from VarManager and returns an
// empty value.
AnsiString TfrmBaseGene::GetSysInfo(const AnsiString& name) {
  AnsiString value;
  if (!name.empty()) {
    if (SysInfoCache) value = SysInfoCache->Values(name);
  } else {
    if (VarManager.IsEmpty()) return {};
    Variant company(CompanyID);
    const Variant reply = VarManager.Call("GetSysInfo", Variant::ByRef(company));
    // The reply is read as two rows: row 0 holds keys and row 1 holds values. A HighBound(2) of 2
    // stores three pairs.
    for (int i = 0; i <= reply.HighBound(2); ++i) {
      const AnsiString key = reply.At({0, i}).AsString();
      if (SysInfoCache) SysInfoCache->SetValue(key, reply.At({1, i}).AsString());
    }
  }
  // Values are cached as received and converted only when they are read.
  if (TextsConverted) value = KvConverter->ConvertFromDB(Variant(value)).AsString();
  return value;
}

// Parameters are converted to database form, and "program-condition" is recorded as
// LastCheckValueKey before the call. The result is false with no validator or on any failure. Even
// then, result is converted when TextsConverted is set.
bool TfrmBaseGene::QueryValidator(const AnsiString& programID, const AnsiString& conditionID,
                                  bool query, const Variant& params, Variant& result) {
  Variant converted = KvConverter->ConvertToDB(params);
  LastCheckValueKey = programID + "-" + conditionID;
  bool found = false;
  if (!Validator.IsEmpty()) {
    try {
      Variant program(programID);
      Variant condition(conditionID);
      Variant database(DatabaseID);
      // All five arguments go by reference, so the validator can write into result.
      std::array<Variant, 5> args{Variant::ByRef(program), Variant::ByRef(condition),
                                  Variant::ByRef(database), Variant::ByRef(converted),
                                  Variant::ByRef(result)};
      found = Validator.Invoke(query ? "QueryData" : "CheckValue", args).AsBoolean();
    } catch (const std::exception&) {
      found = false;
    }
  }
  if (TextsConverted) result = KvConverter->ConvertFromDB(result);
  return found;
}

Variant TfrmBaseGene::GetCounter(const AnsiString& operation, const Variant& args) {
  if (Counter.IsEmpty()) return {};
  // The arguments are copied so the by-reference call cannot alter the caller's value. The third
  // argument is the pair [CompanyID, DatabaseID].
  Variant arguments = args;
  std::array<Variant, 3> call{Variant(UpperCase(operation)), Variant::ByRef(arguments),
                              Variant::ArrayOf({CompanyID, DatabaseID})};
  // Like every call of a service object, a failing one gives the empty answer.
  try {
    Variant reply = Counter.Invoke("GetCounter", call);
    if (TextsConverted) reply = KvConverter->ConvertFromDB(reply);
    return reply;
  } catch (const std::exception&) {
    return {};
  }
}

void TfrmBaseGene::PickPhrase(TControl* control) {
  AnsiString phrase;
  if (!Phrase.IsEmpty()) {
    Variant user(UserID);
    Variant database(DatabaseID);
    std::array<Variant, 3> args{Variant::ByRef(user), Variant::ByRef(database),
                                Variant(static_cast<std::int32_t>(Handle()))};
    // A failing call, or an answer that is no text, is no phrase.
    try {
      phrase = Phrase.Invoke("GetPhrase", args).AsString();
      if (TextsConverted) phrase = KvConverter->ConvertFromDB(Variant(phrase)).AsString();
    } catch (const std::exception&) {
      phrase.clear();
    }
  }
  // The control keeps its text when no phrase came back, and a null control is skipped.
  if (!phrase.empty() && control != nullptr) control->SetText(phrase);
}

// ---------------------------------------------------------------- connection set-up

bool TfrmBaseGene::SetupSocketConnection(TSocketConnection& connection, TSimpleObjectBroker&) {
  try {
    // The connection is closed first, so a pending message leaves it closed and unconfigured.
    connection.Close();
    AnsiString pending;
    {
      // The configuration is scoped so that it is destroyed before any message is shown.
      const TVantorIniC config;
      // Pending message codes win: they are shown again and the method returns false.
      if (!MessageCodes.empty()) {
        pending = MessageCodes;
      } else if (config.ServerList.IsArray()) {
        // Only the first host of the list is used.
        connection.SetAddress(config.ServerList.At({0, 0}).AsString());
        connection.SetObjectBroker(nullptr);
        connection.SetPort(config.ServerList.At({1, 0}).AsInteger());
        connection.SetSupportCallbacks(config.SupportCallBack);
      }
    }
    if (!pending.empty()) ShowMessageCode(pending);
    // The result is true when nothing was pending. This includes the case where ServerList is not
    // an array and nothing was configured.
    return pending.empty();
  } catch (const Exception& error) {
    // The error text is only recorded here; no dialog is shown.
    RecordExceptionText(error.Message());
    return false;
  }
}

}  // namespace krp
