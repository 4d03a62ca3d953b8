#include "partners/WorkCenterManager.h"

#include <charconv>
#include <string>

#include "partners/HanConversion.h"
#include "partners/ServiceObjects.h"
#include "platform/Exceptions.h"
#include "platform/SysUtils.h"

namespace krp::partners {
namespace {

std::string NormalisedId(const std::string& id) {
  std::string trimmed = Trim(id);
  bool digits = !trimmed.empty() && trimmed.size() <= 9 &&
                trimmed.find_first_not_of("0123456789") == std::string::npos;
  if (!digits) return trimmed;
  // At most nine digits: an int holds them. Read and written without the process locale.
  int number = 0;
  std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), number);
  std::string padded = std::to_string(number);
  if (padded.size() < 6) padded.insert(0, 6 - padded.size(), '0');
  return padded;
}

// The callers fill templates with the runtime's Format, so a "%" of the caller's own text
// must not read as a directive.
std::string EscapedForFormat(const std::string& text) {
  std::string out;
  for (char c : text) {
    out.push_back(c);
    if (c == '%') out.push_back('%');
  }
  return out;
}

class WorkCenterManager : public DispatchObject {
 public:
  explicit WorkCenterManager(PartnerStore& store)
      : DispatchObject(kWorkCenterManagerProgId), store_(store) {
    // Stand-alone use: the manager serves the one store it was made with, so there is
    // nothing to log on to.
    Method("Connect", [this](std::span<Variant>) {
      connected_ = true;
      return Variant();
    });
    Property("Connected", [this] { return Variant(connected_); });
    Property("VersionType", [this] {
      return Variant(static_cast<std::int32_t>(store_.IntSetting("VersionType", 1)));
    });
    Method("GetMessage", [this](std::span<Variant> args) {
      return store_.DbText(
          MessageTemplate(store_, store_.TextOf(Arg(args, 0)), store_.TextOf(Arg(args, 1))));
    });
    Method("CallHelp", [this](std::span<Variant> args) { return CallHelp(Arg(args, 0)); });
    Method("Com_VarManager", [this](std::span<Variant>) { return Variant(NewVarManager(store_)); });
    Method("Com_Validator", [this](std::span<Variant>) { return Variant(NewValidator(store_)); });
    Method("Com_F2Window", [this](std::span<Variant>) { return Variant(NewF2Window(store_)); });
    Method("Com_Counter", [this](std::span<Variant>) { return Variant(NewCounter(store_)); });
    Method("Com_Phrase", [this](std::span<Variant>) { return Variant(NewPhrase(store_)); });
    Method("BIG5toGB", [](std::span<Variant> args) { return Big5ValueToGb(Arg(args, 0)); });
    Method("GBtoBig5", [](std::span<Variant> args) { return GbValueToBig5(Arg(args, 0)); });
    // One text: a string converts as BIG5toGB converts it; any other value through its text.
    Method("Big5ToGB", [](std::span<Variant> args) {
      const Variant& text = Arg(args, 0);
      if (text.IsString()) return Big5ValueToGb(text);
      return Variant(Big5BytesToGb(text.AsString()));
    });
  }

 private:
  // [program prefix, help topic]; the help itself is the host's business, the call is kept.
  Variant CallHelp(const Variant& topic) {
    if (topic.DimCount() != 1 || topic.ElementCount() < 2)
      BadArguments("CallHelp", "[program prefix, help topic]");
    int lo = topic.LowBound();
    store_.Execute("INSERT INTO help_calls (prefix, topic, called_at) VALUES (?, ?, ?)",
                   {store_.TextOf(topic[lo]), store_.TextOf(topic[lo + 1]), store_.Stamp()});
    return Variant();
  }

  PartnerStore& store_;
  bool connected_ = false;
};

}  // namespace

std::string MessageTemplate(const PartnerStore& store, const std::string& type,
                            const std::string& id) {
  std::string letter = UpperCase(Trim(type));
  std::string number = NormalisedId(id);
  auto rows =
      store.Query("SELECT template FROM messages WHERE type = ? AND id = ?", {letter, number});
  if (!rows.empty() && rows[0][0]) return *rows[0][0];
  return EscapedForFormat("找不到訊息 [" + letter + "-" + number + "]");
}

std::vector<HelpCall> HelpCalls(const PartnerStore& store) {
  std::vector<HelpCall> calls;
  for (auto& row : store.Query("SELECT prefix, topic, called_at FROM help_calls ORDER BY seq"))
    calls.push_back(HelpCall{row[0].value_or(""), row[1].value_or(""), row[2].value_or("")});
  return calls;
}

DispatchPtr NewWorkCenterManager(PartnerStore& store) {
  return std::make_shared<WorkCenterManager>(store);
}

}  // namespace krp::partners
