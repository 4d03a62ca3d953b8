#pragma once
// The selection panel: the captioned box through which the user enters one report
// condition, either as a range (a begin and a final value, each a mask edit with an F2
// button) or as a list of chosen values (a TRezListView with an F2 button, a delete and a
// clear button). Style decides which is shown: always the range, always the list, or the
// user's choice through a check box at the top (checked = range).
//
// The panel lays its inner controls out itself (on every size or font change), keeps the
// begin and final values in order when the focus leaves it (by ValueType), re-raises the
// events of its inner controls as its own, and asks its owner form for an F2 lookup by
// sending it WM_F2KEYDOWN with the target control. It does not know what the values mean:
// the forms caption it, give date fields their masks, run the lookups and read the values.
//
// Inner controls, owned by the panel and named as below so that "sp01.edBegin" finds them:
// chkChoice, pnlRange (lblBegin, edBegin, btnBegin, lblFinal, edFinal, btnFinal) and
// pnlList (btnList, btnDelete, btnClear, ListBox). ChildHints gives the hints of chkChoice,
// edBegin, btnBegin, edFinal, btnFinal, ListBox, btnList, btnDelete and btnClear, in that
// order.
//
// The toolkit has no drag and dock engine, so only the events it has are re-raised: clicks,
// double clicks, mouse down/move/up, key down/up/press and the list's select/change/
// changing.
#include <cstdint>
#include <memory>

#include "controls/BtChkBox.h"
#include "controls/F2Button.h"
#include "controls/GSpdBtn.h"
#include "controls/RezListView.h"
#include "lib/DateUtils.h"
#include "platform/ui/Label.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Panels.h"
#include "platform/ui/StringList.h"

namespace krp {

// Names and order are those of the stored form resources.
enum TSelectStyle : std::uint8_t { sp_Range, sp_Discrete, sp_UserChoice };
enum TValueType : std::uint8_t { vt_String, vt_Number, vt_Date, vt_Time, vt_Float, vt_OtherMask };

class TSelectPanel;

// (Sender, NowStyle, var NewStyle, var Accept): before a style change; the handler may
// redirect it (NewStyle) or refuse it (Accept := false).
using TStyleChangingEvent = TEvent<TObject*, TSelectStyle, TSelectStyle&, bool&>;
// (Sender, OldStyle, NewStyle): after the new style has been laid out.
using TStyleChangeEvent = TEvent<TObject*, TSelectStyle, TSelectStyle>;
// (Sender, var Accept): before the selected rows are deleted; Accept := false refuses.
using TDeleteClickEvent = TEvent<TObject*, bool&>;
// (SenderParent, Sender): an F2 button of the panel was clicked; Sender is the target.
using TOpenWinClickEvent = TEvent<TSelectPanel*, TWinControl*>;
// (Sender, xItem, xIndex, xIsSelect): a row of the list was selected or deselected.
using TListViewSelectItemEvent = TEvent<TObject*, TListItem*, int, bool>;
// (Sender, Item, Change): a row of the list changed.
using TListViewDataChangeEvent = TEvent<TObject*, TListItem*, TItemChange>;
// (Sender, Item, Change, var AllowChange): a row is about to change; may refuse.
using TListViewDataChangingEvent = TEvent<TObject*, TListItem*, TItemChange, bool&>;

// The panel's range edits: a mask edit that can be told to raise no change notification.
class TRezMaskEdit : public TMaskEdit {
  KRP_CLASS(TRezMaskEdit, TMaskEdit)
  TRezMaskEdit();
  // While set, the edit raises no OnChange.
  bool SuppressChange() const { return suppressChange_; }
  void SetSuppressChange(bool value) { suppressChange_ = value; }

 protected:
  void Change() override;

 private:
  bool suppressChange_ = false;
};

// The panel's user-choice box: a bit check box as it is.
class TRezCheckBox : public TBitCheckBox {
  KRP_CLASS(TRezCheckBox, TBitCheckBox)
  TRezCheckBox();
};

class TSelectPanel : public TGroupBox {
  KRP_CLASS(TSelectPanel, TGroupBox)
  // 353 x 45, sp_Range, with all inner controls.
  TSelectPanel();
  ~TSelectPanel() override;

  // --- inner controls
  TRezCheckBox& chkChoice() const { return *chkChoice_; }
  TPanel& pnlRange() const { return *pnlRange_; }
  TLabel& lblBegin() const { return *lblBegin_; }
  TRezMaskEdit& edBegin() const { return *edBegin_; }
  TF2Button& btnBegin() const { return *btnBegin_; }
  TLabel& lblFinal() const { return *lblFinal_; }
  TRezMaskEdit& edFinal() const { return *edFinal_; }
  TF2Button& btnFinal() const { return *btnFinal_; }
  TPanel& pnlList() const { return *pnlList_; }
  TRezListView& ListBox() const { return *listBox_; }
  TF2Button& btnList() const { return *btnList_; }
  TGSpeedButton& btnDelete() const { return *btnDelete_; }
  TGSpeedButton& btnClear() const { return *btnClear_; }

  // --- the value model
  // sp_Range, or sp_UserChoice with chkChoice checked.
  bool RangeInUse() const;
  // What edBegin shows when empty under EditMask ("" until a mask is set).
  const AnsiString& BlankText() const { return blankText_; }
  // The list's sort state (0 and true for a new panel).
  int SortColumn() const;
  bool SortAscending() const;

  // --- published properties (initial values as the constructor sets them)
  TSelectStyle Style() const { return style_; }
  // Asks OnStyleChanging, shows the new style's part, exchanges the size when the range's
  // wide shape is entered or left, lays out and reports OnStyleChange.
  void SetStyle(TSelectStyle value);
  bool UserChoice() const { return userChoice_; }
  // Only in sp_UserChoice: checks or unchecks chkChoice and switches to that part.
  void SetUserChoice(bool value);
  const AnsiString& HintWord() const { return hintWord_; }
  void SetHintWord(const AnsiString& value);
  // Entry 0 labels the horizontal range, entry 1 the vertical one; one entry serves both.
  TStrings& BeginWords() const { return *beginWords_; }
  void SetBeginWords(const TStrings& value);
  TStrings& FinalWords() const { return *finalWords_; }
  void SetFinalWords(const TStrings& value);
  // Changing the list, in place or by writing it, re-applies the hints.
  TStrings& ChildHints() const { return *childHints_; }
  void SetChildHints(const TStrings& value) { childHints_->Assign(value); }
  bool UseVertical() const { return useVertical_; }
  // Only in sp_Range: begin above final; exchanges the size.
  void SetUseVertical(bool value);
  int OtherWidth() const { return otherWidth_; }
  void SetOtherWidth(int value) { otherWidth_ = value; }
  int OtherHeight() const { return otherHeight_; }
  void SetOtherHeight(int value) { otherHeight_ = value; }
  bool CanOpenWin() const { return canOpenWin_; }
  void SetCanOpenWin(bool value);
  int GlyphIndex() const { return glyphIndex_; }
  void SetGlyphIndex(int value);
  const AnsiString& EditMask() const { return editMask_; }
  // Gives both edits the mask without a change notification of edBegin; sets BlankText.
  void SetEditMask(const AnsiString& value);
  TValueType ValueType() const { return valueType_; }
  void SetValueType(TValueType value) { valueType_ = value; }
  TDateType DateType() const { return dateType_; }
  void SetDateType(TDateType value) { dateType_ = value; }
  const AnsiString& DateSign() const { return dateSign_; }
  void SetDateSign(const AnsiString& value) { dateSign_ = value; }
  bool AutoChangeDateSite() const { return autoChangeDateSite_; }
  void SetAutoChangeDateSite(bool value) { autoChangeDateSite_ = value; }
  bool UseDiscard() const { return useDiscard_; }
  void SetUseDiscard(bool value) { useDiscard_ = value; }
  const AnsiString& Discard() const { return discard_; }
  void SetDiscard(const AnsiString& value) { discard_ = value; }
  TCheckDuplicate CheckDuplicate() const;
  // Anything but cd_None turns SortListBox on first; duplicates go at once when the list
  // is the part in use.
  void SetCheckDuplicate(TCheckDuplicate value);
  bool SortListBox() const;
  void SetSortListBox(bool value);
  TListItems& Items() const;
  void SetItems(const TListItems& value);
  TListColumns& Columns() const;
  void SetColumns(const TListColumns& value);
  TStrings& ColumnCaptions() const;
  void SetColumnCaptions(const TStrings& value);
  bool ColumnsAutoSize() const;
  void SetColumnsAutoSize(bool value);
  bool ShowColumnHeader() const;
  void SetShowColumnHeader(bool value);
  bool HideSelection() const;
  void SetHideSelection(bool value);

  // Every inner control, at every depth, follows.
  void SetEnabled(bool value) override;
  // Focuses the panel, then its list when the list is in use.
  void SetFocus() override;
  void WndProc(TMessage& message) override;

  // --- events (OnClick, OnDblClick, the mouse and key events and OnExit are inherited)
  TNotifyEvent OnTypeClick;
  TStyleChangingEvent OnStyleChanging;
  TStyleChangeEvent OnStyleChange;
  TOpenWinClickEvent OnOpenWinClick;
  TDeleteClickEvent OnDeleteClick;
  TNotifyEvent OnClearClick;
  TListViewSelectItemEvent OnItemSelect;
  TListViewDataChangeEvent OnItemChange;
  TListViewDataChangingEvent OnItemChanging;

 protected:
  // Leaving the panel: the range is put in order, then OnExit (the only exit event).
  void DoExit() override;
  void Resize() override;
  void Loaded() override;

 private:
  bool Designing() const { return ComponentState().Contains(csDesigning); }
  void CreateInnerControls();
  void ForwardEvents();

  // Layouts.
  void ApplyVisibility(TSelectStyle style);
  void ExchangeSize();
  void LayOut(TSelectStyle style);
  void SizeChoiceBox();
  void LayOutUserChoice();
  void LayOutHorizontalRange();
  void LayOutVerticalRange();
  void LayOutList();
  AnsiString Words(const TStrings& words, int entry) const;
  void WordsChanged(TStrings& target, const TStrings& value, TLabel& label);
  void ApplyChildHints(TObject* sender);

  // Actions of the inner controls.
  void ChoiceClicked(TObject* sender);
  void SwitchUserChoice();
  void OpenWindow(TWinControl& target);
  void DeleteClicked(TObject* sender);
  void ClearClicked(TObject* sender);
  void NormalizeRange();
  bool ShouldExchange(const AnsiString& begin, const AnsiString& final);

  TRezCheckBox* chkChoice_ = nullptr;
  TPanel* pnlRange_ = nullptr;
  TLabel* lblBegin_ = nullptr;
  TRezMaskEdit* edBegin_ = nullptr;
  TF2Button* btnBegin_ = nullptr;
  TLabel* lblFinal_ = nullptr;
  TRezMaskEdit* edFinal_ = nullptr;
  TF2Button* btnFinal_ = nullptr;
  TPanel* pnlList_ = nullptr;
  TF2Button* btnList_ = nullptr;
  TGSpeedButton* btnDelete_ = nullptr;
  TGSpeedButton* btnClear_ = nullptr;
  TRezListView* listBox_ = nullptr;
  bool built_ = false;

  TSelectStyle style_ = sp_Range;
  bool userChoice_ = true;
  AnsiString hintWord_;
  std::unique_ptr<TStringList> beginWords_;
  std::unique_ptr<TStringList> finalWords_;
  std::unique_ptr<TStringList> childHints_;
  bool useVertical_ = false;
  int otherWidth_ = 200;
  int otherHeight_ = 105;
  bool canOpenWin_ = true;
  int glyphIndex_ = 8;
  AnsiString editMask_;
  TValueType valueType_ = vt_String;
  TDateType dateType_ = dt_NoneCare;
  AnsiString dateSign_ = "/";
  bool autoChangeDateSite_ = true;
  bool useDiscard_ = false;
  AnsiString discard_;
  AnsiString blankText_;
};

}  // namespace krp
