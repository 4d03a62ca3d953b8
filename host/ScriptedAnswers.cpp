#include "host/ScriptedAnswers.h"

#include "partners/PartnerScript.h"
#include "platform/VariantJson.h"

namespace krp::host {
namespace {

// The one text word of a command; a text with blanks must be quoted, so that a forgotten
// quote is not silently taken as a shorter answer.
const std::string& OneText(const ScriptCommand& command) {
  if (command.Words.size() != 2) {
    throw HostSession::CommandError("usage: " + command.Words[0].Text +
                                    " TEXT (quote a text with blanks; \"\" means cancelled)");
  }
  return command.Words[1].Text;
}

}  // namespace

void AddScriptedAnswerCommands(HostSession& session) {
  session.AddCommand("f2", [](const ScriptCommand& command) {
    if (command.Words.size() < 2)
      throw HostSession::CommandError("usage: f2 JSON (null: cancelled)");
    partners::PartnerScript::PushF2(VariantFromJson(command.TailFrom(1)));
  });
  session.AddCommand("f2pick", [](const ScriptCommand& command) {
    if (command.Words.size() < 2) throw HostSession::CommandError("usage: f2pick KEY...");
    std::vector<std::string> keys;
    for (std::size_t i = 1; i < command.Words.size(); ++i) keys.push_back(command.Words[i].Text);
    partners::PartnerScript::PushF2Pick(std::move(keys));
  });
  session.AddCommand("inputday", [](const ScriptCommand& command) {
    partners::PartnerScript::PushInputDay(OneText(command));
  });
  session.AddCommand("phrase", [](const ScriptCommand& command) {
    partners::PartnerScript::PushPhrase(OneText(command));
  });
  session.AddCommand("refuse", [](const ScriptCommand& command) {
    partners::PartnerScript::RefuseNextRequest(OneText(command));
  });
}

}  // namespace krp::host
