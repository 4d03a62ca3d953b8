#pragma once
// Masked edits: an edit whose text follows an edit mask (see MaskEngine.h). The control
// shows EditText (literals, typed characters and blanks); Text reads and writes the text
// as the mask's save field says. Typing fills one position at a time (overwriting), skips
// literals, and refuses characters a position does not take; Backspace and Delete blank
// positions. Leaving a field whose user-changed text lacks a required character raises
// EDBEditError "Invalid input value.  Use escape key to abandon changes" and keeps the
// focus in the field (as the platform reports it: through the application's exception
// handler). Escape restores the text the field had when it was entered.
#include "platform/ui/Edit.h"
#include "platform/ui/MaskEngine.h"

namespace krp {

class TCustomMaskEdit : public TCustomEdit {
  KRP_CLASS(TCustomMaskEdit, TCustomEdit)
  TCustomMaskEdit();

  const AnsiString& EditMask() const { return mask_.Mask(); }
  // Keeps the typed characters and reformats them for the new mask.
  void SetEditMask(const AnsiString& value);
  bool IsMasked() const { return mask_.IsMasked(); }
  const TEditMask& Mask() const { return mask_; }

  AnsiString GetText() const override;
  void SetText(const AnsiString& value) override;
  // What the control shows.
  const AnsiString& EditText() const;
  void SetEditText(const AnsiString& value);

  // Raises EDBEditError when the text was changed by the user and a required position is
  // blank; the caret goes to that position.
  void ValidateEdit();

 protected:
  void DoEnter() override;
  void DoExit() override;
  bool SuppressAutoSelect() const override { return reEntering_; }
  void KeyPress(char& key) override;
  void NativeChar(char ch) override;
  void NativeKeyDown(Word key, TShiftState shift) override;

 private:
  int NextInputPosition(int from) const;
  int PrevInputPosition(int from) const;
  void ClearPositions(int from, int to);

  TEditMask mask_;
  AnsiString oldValue_;
  bool reEntering_ = false;
  char pendingLead_ = 0;
};

class TMaskEdit : public TCustomMaskEdit {
  KRP_CLASS(TMaskEdit, TCustomMaskEdit)
  TMaskEdit();
};

}  // namespace krp
