#pragma once
// The edit-mask engine of masked edits, as pure functions of a mask.
//
// An edit mask is "mask[;save[;blank]]". The last two fields are recognised only among the
// mask's last four characters: save "0" drops the literals from Text (anything else, an
// empty save field too, keeps them), and blank is the character shown in empty positions
// ("_" by default). In the mask:
//   0 required digit     9 optional digit     # optional digit, sign or blank
//   L required letter    l optional letter    A required letter or digit   a optional one
//   C required character c optional character
//   >  following positions upper case   <  lower case   <> neither
//   !  optional characters are leading instead of trailing: text is right-aligned and
//      trailing blanks are significant (leading ones are dropped)
//   \  the next character is a literal
// Every other character is a literal and is shown exactly as written ("/" and ":" too:
// they are not replaced by the locale's date or time separator). Each byte of a double-byte
// character in a mask is a literal of its own.
//
// The edit text (what the control shows) has one character per position: the literals,
// typed characters and blanks. Text, for a mask that saves literals, is the edit text with
// blanks shown as spaces (the empty text of "9999/99/99;1; " is "    /  /  "); for ";0" it
// is the typed characters alone, without literals and without the trailing blanks.
#include <string_view>
#include <vector>

#include "platform/Strings.h"

namespace krp {

class TEditMask {
 public:
  struct Position {
    bool Literal = false;
    // The literal, or the mask character (0 9 # L l A a C c).
    char Ch = 0;
    // 1: upper case, 2: lower case, 0: as typed.
    int Case = 0;
    bool Required() const { return !Literal && (Ch == '0' || Ch == 'L' || Ch == 'A' || Ch == 'C'); }
  };

  TEditMask() = default;
  explicit TEditMask(std::string_view editMask);

  const AnsiString& Mask() const { return mask_; }
  bool IsMasked() const { return !mask_.empty(); }
  bool SaveLiterals() const { return saveLiterals_; }
  char Blank() const { return blank_; }
  bool Reverse() const { return reverse_; }
  const std::vector<Position>& Positions() const { return positions_; }
  int Size() const { return static_cast<int>(positions_.size()); }

  // The edit text of an empty field: literals, blanks elsewhere.
  AnsiString EmptyEditText() const { return FormatText({}, blank_); }
  // Puts typed characters (no literals) into the mask's positions, filling the missing
  // ones with blank (at the end, or at the start for a "!" mask).
  AnsiString FormatText(std::string_view raw, char blank) const;
  // The typed characters of an edit text: literals removed, the trailing (for "!": leading)
  // blanks removed, other blanks as spaces.
  AnsiString RemoveFormat(std::string_view editText) const;
  // The edit text for a Text written with literals: each part between literals is put into
  // its part of the mask and padded with blanks ("2004/1/5" gives "2004/1 /5 ").
  AnsiString PadInputLiterals(std::string_view text) const;

  // Text as read from an edit text, and the edit text for a written Text (cut to the mask's
  // positions).
  AnsiString TextOf(std::string_view editText) const;
  AnsiString EditTextOf(std::string_view text) const;

  // False when a required position of a non-empty edit text is blank; position is then
  // the first such position.
  bool Validate(std::string_view editText, int& position) const;
  // The character as it goes into a position when typed (letter case applied), or 0 when
  // the position does not take it.
  char Accept(int position, char ch) const;

 private:
  AnsiString mask_;
  bool saveLiterals_ = true;
  char blank_ = '_';
  bool reverse_ = false;
  std::vector<Position> positions_;
};

}  // namespace krp
