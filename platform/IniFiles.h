#pragma once
// Configuration (.ini) files read as the platform's profile calls read them:
// - section and key names match without regard to case, and blanks around them and
//   around values do not count;
// - a value enclosed in a pair of the same quote (" or ') loses the pair;
// - a key that is missing, or a file that does not exist, gives the caller's default
//   (less any trailing blanks); only the first section of a name and the first entry of
//   a key count;
// - a section's keys come in file order, duplicates included; comment lines (";") and
//   lines without "=" are not keys. Lines no read can see (neither a section, a key nor a
//   comment; a key without a name or before the first section) are reported as
//   configuration warnings (ConfigWarnings.h) naming the file, the line and why.
// The file is named as FileSystem.h maps names; its text is bytes in the process ANSI
// code page (a UTF-8 or UTF-16 file with a byte-order mark is converted to it). The file
// is read anew whenever it has changed on disk, so a change made meanwhile is seen, as on
// the platform; reads of a file that has not changed cost one stat.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Strings.h"

namespace krp {

// A value could not be written.
class EIniFileException : public Exception {
 public:
  using Exception::Exception;
};

struct TIniProfile;

class TIniFile {
 public:
  explicit TIniFile(std::string_view fileName) : fileName_(fileName) {}
  const AnsiString& FileName() const { return fileName_; }

  // From now on every read sees the file as it is now, read once, instead of as it is at
  // each call: for a reader that takes many values in one go. Writing unpins.
  void Pin();

  AnsiString ReadString(std::string_view section, std::string_view ident,
                        std::string_view fallback) const;
  // A decimal integer (no hexadecimal forms), else fallback.
  std::int32_t ReadInteger(std::string_view section, std::string_view ident,
                           std::int32_t fallback) const;
  // An integer, non-zero meaning true, else fallback.
  bool ReadBool(std::string_view section, std::string_view ident, bool fallback) const;
  // The key names of a section, in file order.
  std::vector<AnsiString> ReadSection(std::string_view section) const;
  std::vector<AnsiString> ReadSections() const;
  // "key=value" for each key of ReadSection, its value read as ReadString reads it (so a
  // duplicate key shows the first entry's value).
  std::vector<AnsiString> ReadSectionValues(std::string_view section) const;
  bool SectionExists(std::string_view section) const;
  // The 1-based line of the section's header, 0 when there is no such section.
  int SectionLine(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view ident) const;
  // The 1-based line of the key's entry that reads see, 0 when there is none.
  int KeyLine(std::string_view section, std::string_view ident) const;

  // Replaces the key's first entry, or adds it at the end of its section (the section at
  // the end of the file); creates the file. Raises EIniFileException when it cannot write.
  void WriteString(std::string_view section, std::string_view ident, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view ident, std::int32_t value);
  void WriteBool(std::string_view section, std::string_view ident, bool value);

 private:
  std::shared_ptr<const TIniProfile> Profile() const;

  AnsiString fileName_;
  std::shared_ptr<const TIniProfile> pinned_;
};

}  // namespace krp
