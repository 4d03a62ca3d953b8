#include "host/ScriptReader.h"

#include <string>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/Variant.h"
#include "platform/VariantJson.h"

namespace krp::host {
namespace {

// The end of the JSON string that starts at line[start] (the opening quote), or npos.
std::size_t EndOfQuoted(std::string_view line, std::size_t start) {
  for (std::size_t i = start + 1; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '"') {
      return i;
    }
  }
  return std::string_view::npos;
}

bool IsUtf8(std::string_view text) {
  return Utf16ToUtf8(Utf8ToUtf16(text)) == text;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

bool OpensBlock(const std::vector<ScriptWord>& words) {
  return !words.empty() && (words[0].Text == "modal" || words[0].Text == "ondialog");
}

bool ClosesBlock(const std::vector<ScriptWord>& words) {
  return words.size() == 1 && words[0].Text == "end" && !words[0].Quoted;
}

std::string ScriptCommand::TailFrom(std::size_t index) const {
  if (index >= Words.size()) return {};
  std::size_t start = Words[index].Start;
  return std::string(std::string_view(Source).substr(start, Words.back().End - start));
}

bool SplitWords(std::string_view line, std::vector<ScriptWord>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (IsBlank(c)) {
      ++i;
      continue;
    }
    if (c == '#') break;
    if (c == '"') {
      std::size_t end = EndOfQuoted(line, i);
      if (end == std::string_view::npos) {
        error = "unterminated quoted word";
        return false;
      }
      try {
        Variant text = VariantFromJson(line.substr(i, end - i + 1));
        words.push_back({Utf16ToUtf8(text.AsWideString()), true, i, end + 1});
      } catch (const Exception& e) {
        error = std::string("bad quoted word: ") + e.what();
        return false;
      }
      i = end + 1;
      continue;
    }
    // A bare word runs to the next blank outside a JSON string; a quote that is never
    // closed is just a character of the word. Once one quote finds no closing quote, no
    // later one can (its search would run the same course from the same place), so the
    // rest of the line is not searched again for each of them.
    std::size_t end = i;
    bool closable = true;
    while (end < line.size() && !IsBlank(line[end])) {
      std::size_t closing = std::string_view::npos;
      if (closable && line[end] == '"') {
        closing = EndOfQuoted(line, end);
        closable = closing != std::string_view::npos;
      }
      end = closing != std::string_view::npos ? closing + 1 : end + 1;
    }
    words.push_back({std::string(line.substr(i, end - i)), false, i, end});
    i = end;
  }
  // The words go into texts, control names and events as they are; bytes that are no
  // UTF-8 would make those events unreadable. A comment may hold anything.
  if (!words.empty() && !IsUtf8(line.substr(0, words.back().End))) {
    words.clear();
    error = "the line is not UTF-8 text";
    return false;
  }
  return true;
}

std::vector<ScriptCommand> ReadScript(std::string_view text) {
  std::vector<ScriptCommand> top;
  std::vector<ScriptCommand*> open;  // the blocks being filled, innermost last
  std::size_t dropped = 0;           // blocks open inside one nested too deep
  int lineNumber = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    ++lineNumber;
    pos = end + 1;

    ScriptCommand command;
    command.Line = lineNumber;
    command.Source = std::string(line);
    SplitWords(line, command.Words, command.Error);
    if (command.Words.empty() && command.Error.empty()) {
      if (end == text.size()) break;
      continue;
    }
    bool isEnd = command.Error.empty() && ClosesBlock(command.Words);
    if (dropped > 0) {
      if (isEnd) {
        --dropped;
      } else if (command.Error.empty() && OpensBlock(command.Words)) {
        ++dropped;
      }
      if (end == text.size()) break;
      continue;
    }
    std::vector<ScriptCommand>& target = open.empty() ? top : open.back()->Block;
    if (isEnd) {
      if (open.empty()) {
        command.Error = "\"end\" without \"modal\" or \"ondialog\"";
        top.push_back(std::move(command));
      } else {
        open.pop_back();
      }
    } else {
      bool block = command.Error.empty() && OpensBlock(command.Words);
      if (block && open.size() >= kMaxBlockDepth) {
        command.Error = "blocks nest deeper than " + std::to_string(kMaxBlockDepth);
        block = false;
        dropped = 1;
      }
      target.push_back(std::move(command));
      if (block) open.push_back(&target.back());
    }
    if (end == text.size()) break;
  }
  for (ScriptCommand* unclosed : open) {
    if (unclosed->Error.empty()) unclosed->Error = "block not closed by \"end\"";
  }
  return top;
}

}  // namespace krp::host
