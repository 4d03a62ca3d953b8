#pragma once
// Edits and memos. Text is bytes in the process ANSI code page; a double-byte character
// is never split by typing, deleting or moving the caret. Every change of the text (typed
// or written) raises OnChange once; writing the text it already has raises nothing.
// Writing Text clears Modified (and the selection); typing sets it. MaxLength and
// ReadOnly limit the user, not the program. A memo's text is lines joined by CR LF; its
// Lines write through to the text, and CaretPos gives the caret's column and line.
#include <memory>

#include "platform/ui/Controls.h"
#include "platform/ui/StringList.h"

namespace krp {

enum TEditCharCase : std::uint8_t { ecNormal, ecUpperCase, ecLowerCase };
enum TScrollStyle : std::uint8_t { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomEdit : public TWinControl {
  KRP_CLASS(TCustomEdit, TWinControl)
  TCustomEdit();

  void SetText(const AnsiString& value) override;
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int value) { maxLength_ = value < 0 ? 0 : value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase value);
  char PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char value);
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool value) { autoSelect_ = value; }
  bool HideSelection() const { return hideSelection_; }
  void SetHideSelection(bool value) { hideSelection_ = value; }
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle value);
  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }

  // The selection: SelStart is the caret's byte offset; SelLength the selected bytes after it.
  int SelStart() const { return selStart_; }
  void SetSelStart(int value);
  int SelLength() const { return selLength_; }
  void SetSelLength(int value);
  AnsiString SelText() const;
  // Replaces the selection (as typing or pasting would); raises OnChange.
  void SetSelText(const AnsiString& value);
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(AnsiString()); }

  unsigned DlgCode() const override { return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL; }

  TNotifyEvent OnChange;

 protected:
  // The field's background and, with a single border, its sunken (or, without 3-D, flat) edge.
  void PaintField(TCanvas& canvas);
  // Each change of the text: raises OnChange.
  virtual void Change();
  void WndProc(TMessage& message) override;
  void NativeKeyDown(Word key, TShiftState shift) override;
  void NativeChar(char ch) override;
  void Paint() override;
  // Replaces [start, start + length) with text as the user does: ReadOnly and MaxLength
  // apply; false when refused.
  bool UserReplace(int start, int length, const AnsiString& text);
  // Puts a new text in without the user checks (selection and caret as given).
  void ReplaceText(const AnsiString& text, int caret);
  // The start of the character before / after a byte offset.
  int PrevCharStart(int offset) const;
  int NextCharEnd(int offset) const;
  AnsiString ApplyCharCase(const AnsiString& text) const;
  virtual bool IsMultiLine() const { return false; }
  // True when entering the field must not select its text.
  virtual bool SuppressAutoSelect() const { return false; }

 private:
  int maxLength_ = 0;
  bool readOnly_ = false;
  TEditCharCase charCase_ = ecNormal;
  char passwordChar_ = 0;
  bool autoSelect_ = true;
  bool hideSelection_ = true;
  TBorderStyle borderStyle_ = bsSingle;
  bool modified_ = false;
  int selStart_ = 0;
  int selLength_ = 0;
  char pendingLeadByte_ = 0;
};

class TEdit : public TCustomEdit {
  KRP_CLASS(TEdit, TCustomEdit)
  TEdit();
};

class TCustomMemo;

// A memo's lines, written through to its text.
class TMemoStrings : public TStrings {
  KRP_CLASS(TMemoStrings, TStrings)
  explicit TMemoStrings(TCustomMemo& memo) : memo_(memo) {}
  int Count() const override;
  AnsiString Get(int index) const override;
  void Put(int index, const AnsiString& value) override;
  void Insert(int index, const AnsiString& value) override;
  void Delete(int index) override;
  void Clear() override;
  void SetText(std::string_view text) override;

 private:
  TCustomMemo& memo_;
};

class TCustomMemo : public TCustomEdit {
  KRP_CLASS(TCustomMemo, TCustomEdit)
  TCustomMemo();
  ~TCustomMemo() override;

  // Lone CR or LF in the text become CR LF.
  void SetText(const AnsiString& value) override;
  TStrings& Lines() const { return *lines_; }
  void SetLines(const TStrings& value) { lines_->Assign(value); }
  bool WantReturns() const { return wantReturns_; }
  void SetWantReturns(bool value) { wantReturns_ = value; }
  bool WantTabs() const { return wantTabs_; }
  void SetWantTabs(bool value) { wantTabs_ = value; }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value) { wordWrap_ = value; }
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle value) { scrollBars_ = value; }
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);

  // X: the caret's byte offset in its line; Y: the line (0 based).
  TPoint CaretPos() const;
  void SetCaretPos(TPoint value);
  // The line that holds a byte offset of the text.
  int LineFromChar(int offset) const;
  // The byte offset where a line starts; -1 for a line that does not exist. A text that
  // ends in a line break has an empty last line (not counted in Lines).
  int LineIndex(int line) const;
  int LineLength(int line) const;

  unsigned DlgCode() const override;

 protected:
  bool IsMultiLine() const override { return true; }
  void NativeChar(char ch) override;
  void NativeKeyDown(Word key, TShiftState shift) override;
  void Paint() override;

 private:
  std::unique_ptr<TMemoStrings> lines_;
  bool wantReturns_ = true;
  bool wantTabs_ = false;
  bool wordWrap_ = true;
  TScrollStyle scrollBars_ = ssNone;
  TAlignment alignment_ = taLeftJustify;
};

class TMemo : public TCustomMemo {
  KRP_CLASS(TMemo, TCustomMemo)
  TMemo();
};

}  // namespace krp
