/*
 * Builds a composite panel where the user enters a selection either as a begin/end range in two
 * masked edits or as picked items in a report list view; in the user-choice style a check box
 * switches between the two. The constructor creates the inner controls, sends their clicks, mouse
 * and key events on as the panel's own events, and then lays them out. Every layout goes through
 * LayOut, which does nothing until construction has finished and then arranges the controls by
 * style. Most property setters forward to the list view or run the layout again. On exit the range
 * edits are trimmed, float texts normalised, and begin and final exchanged when out of order for
 * the value type.
 */
#include "controls/SelectPnl.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "lib/LibStrs.h"
#include "platform/CodePage.h"
#include "platform/DateTime.h"
#include "platform/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

namespace krp {
namespace {

// Runs once during static initialisation and registers a name for each of four event signatures by
// their type; the stored bool exists only to force the call.
[[maybe_unused]] const bool kSelectPanelEventNames = [] {
  // The delete and item-change events share their parameter lists with the platform's
  // close-query and list-view events and are listed under those names.
  RegisterEventTypeName(typeid(void(TObject*, TSelectStyle, TSelectStyle&, bool&)),
                        "TStyleChangingEvent");
  RegisterEventTypeName(typeid(void(TObject*, TSelectStyle, TSelectStyle)), "TStyleChangeEvent");
  RegisterEventTypeName(typeid(void(TSelectPanel*, TWinControl*)), "TOpenWinClickEvent");
  RegisterEventTypeName(typeid(void(TObject*, TListItem*, int, bool)), "TListViewSelectItemEvent");
  return true;
}();

// Width and height of every flat button, which the layout arithmetic subtracts as a button column.
constexpr int kButtonSize = 23;
constexpr int kEditHeight = 24;
// Fixed glyph numbers for the delete and clear buttons; the three open-window buttons follow
// GlyphIndex instead.
constexpr int kDeleteGlyph = 47;
constexpr int kClearGlyph = 4;

// X just past the right edge, e.g. Left 2 and Width 12 give 14, where the next control starts in
// the layouts.
int RightOf(const TControl& control) {
  return control.Left() + control.Width();
}

// Moves a control and keeps its current size.
void Place(TControl& control, int left, int top) {
  control.SetBounds(left, top, control.Width(), control.Height());
}

// Returns empty when from is at or past the end, where substr would throw for a start past the
// end; e.g. "ab/cdef" with from 2 and count 5 gives "/cdef".
AnsiString CopyBytes(const AnsiString& text, std::size_t from, std::size_t count) {
  return from < text.size() ? text.substr(from, count) : AnsiString();
}

// Drops spaces only; tabs and other blanks stay.
AnsiString WithoutBlanks(std::string_view text) {
  AnsiString result;
  for (char c : text) {
    if (c != ' ') result += c;
  }
  return result;
}

// A decimal number's normal form: the parts before and after the first point, each
// without blanks, joined by the point; digits keep their leading zeros, so the value stays.
AnsiString FloatNormalForm(const AnsiString& text) {
  // Only the first point splits the text, so later points stay in the second part, e.g. " 1 2.5 0"
  // becomes "12.50".
  std::size_t point = text.find('.');
  if (point == AnsiString::npos) return WithoutBlanks(text);
  return WithoutBlanks(std::string_view(text).substr(0, point)) + "." +
         WithoutBlanks(std::string_view(text).substr(point + 1));
}

// The value of a decimal text with "." as the point (whatever the process's separator);
// 0 when it is not a number. The parser also takes the words "inf" and "nan", which are no
// decimal numbers: they count as 0 too.
double FloatValue(const AnsiString& text) {
  // from_chars rejects a leading '+', so one is stripped first; "+3.5" gives 3.5, while "3.5x"
  // gives 0 because the parse must consume the whole text.
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  double value = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) return 0;
  return std::isfinite(value) ? value : 0;
}

// The date a range text stands for, as yyyymmdd, or 0 (earlier than every date) when the
// text is blank or not a date of the date type.
int DateValue(const AnsiString& text, int dateType, const AnsiString& sign,
              const AnsiString& blankText) {
  // A blank, the mask's empty display or a missing separator cannot be split into fields, so each
  // yields 0.
  AnsiString date = Trim(text);
  if (date.empty() || date == Trim(blankText) || sign.empty()) return 0;
  // Counts the separators as one less than the number of sign-separated fields: one separator
  // means year and month only, two means a full date.
  int signs = FieldCount(date, sign) - 1;
  if (signs != 1 && signs != 2) return 0;
  if (signs == 1) {
    // A year and month: the first of the month.
    switch (dateType) {
      case dt_YYYYMMDD:
      case dt_YYMMDD:
      case dt_YYYMMDD:
        // Year-first types get the day appended, so year/month becomes year/month/01.
        date += sign + "01";
        break;
      case dt_MMDDYYYY:
        // Assumes a two-character month at the front: "MM/YYYY" becomes "MM" + "/01" + "/YYYY",
        // because bytes 2 to 6 bring the month's separator along.
        date = CopyBytes(date, 0, 2) + sign + "01" + CopyBytes(date, 2, 5);
        break;
      case dt_DDMMYYYY:
        // Day-first dates get the day as a prefix.
        date = "01" + sign + date;
        break;
      default:
        return 0;
    }
  }
  // Reads the three sign-separated fields in order from rest; any field that is not an integer
  // after trimming makes the whole value 0.
  int parts[3] = {0, 0, 0};
  AnsiString rest = date;
  for (int& part : parts) {
    if (!TryStrToInt(Trim(CutField(rest, sign)), part)) return 0;
  }
  int year = 0;
  int month = 0;
  int day = 0;
  switch (dateType) {
    case dt_YYYYMMDD:
      year = parts[0], month = parts[1], day = parts[2];
      break;
    case dt_MMDDYYYY:
      year = parts[2], month = parts[0], day = parts[1];
      break;
    case dt_DDMMYYYY:
      year = parts[2], month = parts[1], day = parts[0];
      break;
    case dt_YYMMDD:
    case dt_YYYMMDD:
      // The first field is counted from an offset of 1911, e.g. 100 becomes 2011; the guard keeps
      // the sum within the 9999 limit checked below.
      if (parts[0] > 9999 - 1911) return 0;
      year = parts[0] + 1911, month = parts[1], day = parts[2];
      break;
    default:
      return 0;
  }
  // Rejects out-of-range parts such as month 13 or a 31st day in a 30-day month; the packed form
  // compares dates as integers because month and day each stay below 100.
  if (year < 1 || year > 9999 || !IsValidDate(year, month, day)) return 0;
  return year * 10000 + month * 100 + day;
}

// The form whose window hears the panel's open-window message: the nearest owner that is a
// form, else the form the panel sits on.
TCustomForm* OwnerFormOf(const TControl& control) {
  // Walks the ownership chain, which can differ from the parent chain, before falling back to the
  // parent form.
  for (TComponent* owner = control.Owner(); owner != nullptr; owner = owner->Owner()) {
    if (auto* form = dynamic_cast<TCustomForm*>(owner)) return form;
  }
  return GetParentForm(&control);
}

// Recurses into nested containers, so labels inside pnlRange and the list inside pnlList follow
// the panel's enabled state.
void EnableInside(TWinControl& container, bool value) {
  for (int i = 0; i < container.ControlCount(); ++i) {
    TControl* child = container.Controls(i);
    child->SetEnabled(value);
    if (auto* inner = dynamic_cast<TWinControl*>(child)) EnableInside(*inner, value);
  }
}

// Holds an edit's change notifications back for a while.
class SuppressedChanges {
 public:
  // Saves the current flag and restores it on destruction, so a nested suppression never turns
  // notifications back on early.
  explicit SuppressedChanges(TRezMaskEdit& edit) : edit_(edit), was_(edit.SuppressChange()) {
    edit_.SetSuppressChange(true);
  }
  ~SuppressedChanges() { edit_.SetSuppressChange(was_); }
  SuppressedChanges(const SuppressedChanges&) = delete;
  SuppressedChanges& operator=(const SuppressedChanges&) = delete;

 private:
  TRezMaskEdit& edit_;
  bool was_;
};

}  // namespace

// ---------------------------------------------------------------- TRezMaskEdit, TRezCheckBox

KRP_DEFINE_COMPONENT(TRezMaskEdit, [](auto&) {})

TRezMaskEdit::TRezMaskEdit() = default;

// While suppressed, text changes set in code reach no change handler.
void TRezMaskEdit::Change() {
  if (suppressChange_) return;
  inherited::Change();
}

KRP_DEFINE_COMPONENT(TRezCheckBox, [](auto&) {})

TRezCheckBox::TRezCheckBox() = default;

// ---------------------------------------------------------------- TSelectPanel

KRP_DEFINE_COMPONENT(TSelectPanel, [](auto& p) {
  // Publishes each property and event by name with its getter and setter; the ordinal properties
  // also carry their enum type name.
  p.Ordinal("Style", "TSelectStyle", &TSelectPanel::Style, &TSelectPanel::SetStyle);
  p.Boolean("UserChoice", &TSelectPanel::UserChoice, &TSelectPanel::SetUserChoice);
  p.Text("HintWord", &TSelectPanel::HintWord, &TSelectPanel::SetHintWord);
  p.Object("BeginWords", &TSelectPanel::BeginWords, &TSelectPanel::SetBeginWords);
  p.Object("FinalWords", &TSelectPanel::FinalWords, &TSelectPanel::SetFinalWords);
  p.Object("ChildHints", &TSelectPanel::ChildHints, &TSelectPanel::SetChildHints);
  p.Boolean("UseVertical", &TSelectPanel::UseVertical, &TSelectPanel::SetUseVertical);
  p.Integer("OtherWidth", &TSelectPanel::OtherWidth, &TSelectPanel::SetOtherWidth);
  p.Integer("OtherHeight", &TSelectPanel::OtherHeight, &TSelectPanel::SetOtherHeight);
  p.Boolean("CanOpenWin", &TSelectPanel::CanOpenWin, &TSelectPanel::SetCanOpenWin);
  p.Integer("GlyphIndex", &TSelectPanel::GlyphIndex, &TSelectPanel::SetGlyphIndex);
  p.Text("EditMask", &TSelectPanel::EditMask, &TSelectPanel::SetEditMask);
  p.Ordinal("ValueType", "TValueType", &TSelectPanel::ValueType, &TSelectPanel::SetValueType);
  p.Ordinal("DateType", "TDateType", &TSelectPanel::DateType, &TSelectPanel::SetDateType);
  p.Text("DateSign", &TSelectPanel::DateSign, &TSelectPanel::SetDateSign);
  p.Boolean("AutoChangeDateSite", &TSelectPanel::AutoChangeDateSite,
            &TSelectPanel::SetAutoChangeDateSite);
  p.Boolean("UseDiscard", &TSelectPanel::UseDiscard, &TSelectPanel::SetUseDiscard);
  p.Text("Discard", &TSelectPanel::Discard, &TSelectPanel::SetDiscard);
  p.Ordinal("CheckDuplicate", "TCheckDuplicate", &TSelectPanel::CheckDuplicate,
            &TSelectPanel::SetCheckDuplicate);
  p.Boolean("SortListBox", &TSelectPanel::SortListBox, &TSelectPanel::SetSortListBox);
  p.Object("Items", &TSelectPanel::Items, &TSelectPanel::SetItems);
  p.Object("Columns", &TSelectPanel::Columns, &TSelectPanel::SetColumns);
  p.Object("ColumnCaptions", &TSelectPanel::ColumnCaptions, &TSelectPanel::SetColumnCaptions);
  p.Boolean("ColumnsAutoSize", &TSelectPanel::ColumnsAutoSize, &TSelectPanel::SetColumnsAutoSize);
  p.Boolean("ShowColumnHeader", &TSelectPanel::ShowColumnHeader,
            &TSelectPanel::SetShowColumnHeader);
  p.Boolean("HideSelection", &TSelectPanel::HideSelection, &TSelectPanel::SetHideSelection);
  p.Event("OnTypeClick", &TSelectPanel::OnTypeClick);
  p.Event("OnStyleChanging", &TSelectPanel::OnStyleChanging);
  p.Event("OnStyleChange", &TSelectPanel::OnStyleChange);
  p.Event("OnOpenWinClick", &TSelectPanel::OnOpenWinClick);
  p.Event("OnDeleteClick", &TSelectPanel::OnDeleteClick);
  p.Event("OnClearClick", &TSelectPanel::OnClearClick);
  p.Event("OnItemSelect", &TSelectPanel::OnItemSelect);
  p.Event("OnItemChange", &TSelectPanel::OnItemChange);
  p.Event("OnItemChanging", &TSelectPanel::OnItemChanging);
  p.Event("OnKeyDown", &TSelectPanel::OnKeyDown);
  p.Event("OnKeyPress", &TSelectPanel::OnKeyPress);
  p.Event("OnKeyUp", &TSelectPanel::OnKeyUp);
})

TSelectPanel::TSelectPanel()
    : hintWord_(Big5("區間選擇")),
      beginWords_(std::make_unique<TStringList>()),
      finalWords_(std::make_unique<TStringList>()),
      childHints_(std::make_unique<TStringList>()) {
  // Each word list holds two entries: entry 0 labels the horizontal range layout and entry 1 the
  // vertical one.
  beginWords_->Add(Big5("起"));
  beginWords_->Add(Big5("起"));
  finalWords_->Add(Big5("迄"));
  finalWords_->Add(Big5("迄"));
  // Nine hint texts, in the same order as the targets in ApplyChildHints.
  for (const char* hint : {"使用者自定輸入方式", "區間選擇-起始資料", "區間選擇-起始資料開窗",
                           "區間選擇-截止資料", "區間選擇-截止資料開窗", "多選-己選擇的資料",
                           "多選-資料開窗", "多選-刪除一筆資料", "多選-刪除己選資料"}) {
    childHints_->Add(Big5(hint));
  }
  // Inner controls must exist before the hint handler, event routing and layout touch them.
  CreateInnerControls();
  childHints_->OnChange = Bind(this, &TSelectPanel::ApplyChildHints);
  ApplyChildHints(nullptr);
  ForwardEvents();
  // From here on LayOut does its work; every earlier call, including any raised by creating
  // children, returned at once.
  built_ = true;
  ApplyVisibility(style_);
  // Default size 353 by 45; the explicit LayOut then arranges the children for the starting style.
  SetBounds(Left(), Top(), 353, 45);
  LayOut(style_);
}

// Detaches the hint list's handler, so no later change to the list calls ApplyChildHints while the
// panel is being destroyed.
TSelectPanel::~TSelectPanel() {
  childHints_->OnChange = nullptr;
}

void TSelectPanel::CreateInnerControls() {
  // Creates each control owned by the panel, names and parents it, stores its pointer in the given
  // member and returns it for further setup.
  auto make = [this]<class T>(const char* name, TWinControl* parent, T*& slot) -> T& {
    T& control = Create<T>(this);
    control.SetName(name);
    control.SetParent(parent);
    slot = &control;
    return control;
  };
  auto flatButton = [](TGSpeedButton& button, int glyph, int glyphs) {
    button.SetFlat(true);
    button.SetBounds(button.Left(), button.Top(), kButtonSize, kButtonSize);
    button.SetGlyphIndex(glyph);
    button.SetNumGlyphs(glyphs);
  };
  auto plainPanel = [](TPanel& panel) {
    panel.SetBevelOuter(bvNone);
    panel.SetBevelInner(bvNone);
    panel.SetCaption(" ");
  };

  TRezCheckBox& choice = make("chkChoice", this, chkChoice_);
  choice.SetCaption(hintWord_);
  choice.SetBounds(16, 17, choice.Width(), choice.Height());
  // A designer shows the range; at run time the box starts cleared.
  choice.SetChecked(Designing());

  plainPanel(make("pnlRange", this, pnlRange_));
  make("lblBegin", pnlRange_, lblBegin_).SetCaption(Words(*beginWords_, 0));
  TRezMaskEdit& begin = make("edBegin", pnlRange_, edBegin_);
  begin.SetHeight(kEditHeight);
  // Starts both edits with no mask and no text; SetEditMask applies the real mask later.
  begin.SetEditMask(AnsiString());
  begin.SetText(AnsiString());
  TF2Button& beginButton = make("btnBegin", pnlRange_, btnBegin_);
  // The three open-window buttons start on glyphIndex_ with one glyph; SetGlyphIndex keeps them in
  // step afterwards.
  flatButton(beginButton, glyphIndex_, 1);
  beginButton.SetAutoAlign(true);
  make("lblFinal", pnlRange_, lblFinal_).SetCaption(Words(*finalWords_, 0));
  TRezMaskEdit& final = make("edFinal", pnlRange_, edFinal_);
  final.SetHeight(begin.Height());
  final.SetEditMask(AnsiString());
  final.SetText(AnsiString());
  TF2Button& finalButton = make("btnFinal", pnlRange_, btnFinal_);
  flatButton(finalButton, glyphIndex_, 1);
  finalButton.SetAutoAlign(true);

  plainPanel(make("pnlList", this, pnlList_));
  TF2Button& listButton = make("btnList", pnlList_, btnList_);
  flatButton(listButton, glyphIndex_, 1);
  listButton.SetAutoAlign(false);
  flatButton(make("btnDelete", pnlList_, btnDelete_), kDeleteGlyph, 1);
  flatButton(make("btnClear", pnlList_, btnClear_), kClearGlyph, 2);
  // Created after the buttons, it is still the only control of the list part in tab order.
  TRezListView& list = make("ListBox", pnlList_, listBox_);
  // A starting height only; LayOutList sets the list's full bounds whenever the layout runs.
  list.SetHeight(pnlList_->Height());
  list.SetCursor(crHandPoint);
  list.SetViewStyle(vsReport);
  list.SetMultiSelect(true);
  list.SetRowSelect(true);
  list.SetShowColumnHeaders(false);
  list.SetReadOnly(true);
  list.SetHideSelection(false);
  list.SetSortType(stNone);
  list.SetSorted(false);
}

void TSelectPanel::ForwardEvents() {
  // Edits and the list are reported as the sender; every other inner control, such as a label or a
  // sub-panel, is reported as the panel itself.
  auto senderFor = [this](TObject* inner) -> TObject* {
    return inner == edBegin_ || inner == edFinal_ || inner == listBox_ ? inner : this;
  };
  // Edits and the list speak for themselves with their own coordinates; every other inner
  // control is replaced by the panel, its point moved into the panel's client area.
  auto pointFor = [this, senderFor](TObject* inner, int& x, int& y) -> TObject* {
    TObject* sender = senderFor(inner);
    if (sender == this) {
      if (auto* control = dynamic_cast<TControl*>(inner)) {
        TPoint p = ScreenToClient(control->ClientToScreen({x, y}));
        x = p.X;
        y = p.Y;
      }
    }
    return sender;
  };

  // Click routing leaves out the check box and the buttons, whose OnClick is set to their own
  // actions at the end.
  for (TControl* c : std::initializer_list<TControl*>{pnlRange_, pnlList_, lblBegin_, lblFinal_,
                                                      edBegin_, edFinal_, listBox_}) {
    c->OnClick = TNotifyEvent([this, senderFor](TObject* s) { OnClick(senderFor(s)); }, this);
  }
  for (TControl* c : std::initializer_list<TControl*>{chkChoice_, pnlRange_, pnlList_, lblBegin_,
                                                      lblFinal_, edBegin_, edFinal_, listBox_}) {
    c->OnDblClick = TNotifyEvent([this, senderFor](TObject* s) { OnDblClick(senderFor(s)); }, this);
  }
  // All thirteen inner controls forward mouse events, so hovering or pressing anywhere on the
  // panel reaches the panel's handlers.
  for (TControl* c : std::initializer_list<TControl*>{
           chkChoice_, pnlRange_, lblBegin_, edBegin_, btnBegin_, lblFinal_, edFinal_, btnFinal_,
           pnlList_, btnList_, btnDelete_, btnClear_, listBox_}) {
    c->OnMouseDown = TMouseEvent(
        [this, pointFor](TObject* s, TMouseButton button, TShiftState shift, int x, int y) {
          TObject* sender = pointFor(s, x, y);
          OnMouseDown(sender, button, shift, x, y);
        },
        this);
    c->OnMouseUp = TMouseEvent(
        [this, pointFor](TObject* s, TMouseButton button, TShiftState shift, int x, int y) {
          TObject* sender = pointFor(s, x, y);
          OnMouseUp(sender, button, shift, x, y);
        },
        this);
    c->OnMouseMove = TMouseMoveEvent(
        [this, pointFor](TObject* s, TShiftState shift, int x, int y) {
          TObject* sender = pointFor(s, x, y);
          OnMouseMove(sender, shift, x, y);
        },
        this);
  }
  // Only the four focusable input controls forward keys, each keeping itself as the sender.
  for (TWinControl* c :
       std::initializer_list<TWinControl*>{chkChoice_, edBegin_, edFinal_, listBox_}) {
    c->OnKeyDown = TKeyEvent(
        [this](TObject* s, Word& key, TShiftState shift) { OnKeyDown(s, key, shift); }, this);
    c->OnKeyUp = TKeyEvent(
        [this](TObject* s, Word& key, TShiftState shift) { OnKeyUp(s, key, shift); }, this);
    c->OnKeyPress = TKeyPressEvent([this](TObject* s, char& key) { OnKeyPress(s, key); }, this);
  }
  // The panel's select event adds the item's index, or -1 when no item comes with the
  // notification.
  listBox_->OnSelectItem = TLVSelectItemEvent(
      [this](TObject* s, TListItem* item, bool selected) {
        if (OnItemSelect.Assigned())
          OnItemSelect(s, item, item != nullptr ? item->Index() : -1, selected);
      },
      this);
  listBox_->OnChange = TLVChangeEvent(
      [this](TObject* s, TListItem* item, TItemChange change) { OnItemChange(s, item, change); },
      this);
  listBox_->OnChanging =
      TLVChangingEvent([this](TObject* s, TListItem* item, TItemChange change,
                              bool& allow) { OnItemChanging(s, item, change, allow); },
                       this);

  chkChoice_->OnClick = Bind(this, &TSelectPanel::ChoiceClicked);
  btnBegin_->OnClick = TNotifyEvent([this](TObject*) { OpenWindow(*edBegin_); }, this);
  btnFinal_->OnClick = TNotifyEvent([this](TObject*) { OpenWindow(*edFinal_); }, this);
  btnList_->OnClick = TNotifyEvent([this](TObject*) { OpenWindow(*listBox_); }, this);
  btnDelete_->OnClick = Bind(this, &TSelectPanel::DeleteClicked);
  btnClear_->OnClick = Bind(this, &TSelectPanel::ClearClicked);
}

// ---------------------------------------------------------------- value model

bool TSelectPanel::RangeInUse() const {
  // Range input counts when the style is Range, or in the user-choice style while the box is
  // checked.
  return style_ == sp_Range || (style_ == sp_UserChoice && chkChoice_->Checked());
}

int TSelectPanel::SortColumn() const {
  return listBox_->SortColumn();
}

bool TSelectPanel::SortAscending() const {
  return listBox_->SortAscending();
}

// ---------------------------------------------------------------- style and layout

void TSelectPanel::SetStyle(TSelectStyle value) {
  // Setting the current style again fires no events and changes no layout.
  if (value == style_) return;
  bool accept = true;
  // The changing handler may replace the target style through newStyle or refuse it by clearing
  // accept.
  TSelectStyle newStyle = value;
  // Either handler may free the panel; the change stops where the panel went.
  const ObjectRef<TSelectPanel> self(this);
  if (!Designing()) OnStyleChanging(this, style_, newStyle, accept);
  if (!self || !accept) return;
  // The box shows what UserChoice says, so that what the user sees is what the forms
  // read as the value.
  if (newStyle == sp_UserChoice && !Designing()) chkChoice_->SetChecked(userChoice_);
  ApplyVisibility(newStyle);
  // The horizontal range and the list styles keep separate sizes, exchanged with OtherWidth and
  // OtherHeight; e.g. 353x45 in Discrete with Other 353x100 becomes 353x100 in Range, with 353x45
  // kept as Other.
  if (newStyle != style_ && (newStyle == sp_Range || style_ == sp_Range) && !useVertical_ &&
      !IsLoading()) {
    ExchangeSize();  // a resize handler may free the panel too
    if (!self) return;
  }
  // The layout uses the new style before style_ changes, so OnStyleChange handlers still read the
  // old style through Style.
  LayOut(newStyle);
  if (!self) return;
  TSelectStyle oldStyle = style_;
  if (!Designing()) OnStyleChange(this, oldStyle, newStyle);
  if (!self) return;
  style_ = newStyle;
}

void TSelectPanel::ApplyVisibility(TSelectStyle style) {
  if (Designing()) return;
  chkChoice_->SetVisible(style == sp_UserChoice);
  // Reads the visibility just set, so in Range and Discrete a checked but hidden box does not
  // count; at design time nothing is hidden.
  bool range = style == sp_Range || (chkChoice_->Visible() && chkChoice_->Checked());
  pnlRange_->SetVisible(range);
  pnlList_->SetVisible(!range);
}

void TSelectPanel::ExchangeSize() {
  // While the parent is still loading, stored bounds are already final and no exchange happens.
  if (Parent() != nullptr && Parent()->IsLoading()) return;
  int width = Width();
  int height = Height();
  SetBounds(Left(), Top(), otherWidth_, otherHeight_);
  otherWidth_ = width;
  otherHeight_ = height;
}

// The inner area starts under the caption text: with font height 13, bevel 1 and a 353x45 panel,
// top is 16 and the area is 348x26 at (2,16); both panels get that area, and the style picks which
// is in front.
void TSelectPanel::LayOut(TSelectStyle style) {
  if (!built_) return;
  SizeChoiceBox();
  const int top = TextHeightOf(Font()) + 3;
  const int bevel = pnlRange_->BevelWidth();
  const TRect area = Bounds(2, top, Width() - 2 - bevel - 2, Height() - top - bevel - 2);
  switch (style) {
    case sp_Range:
      chkChoice_->Hide();
      pnlRange_->SetBoundsRect(area);
      pnlRange_->BringToFront();
      pnlList_->SetBoundsRect(area);
      pnlList_->SendToBack();
      if (useVertical_) {
        LayOutVerticalRange();
      } else {
        LayOutHorizontalRange();
      }
      break;
    case sp_Discrete:
      chkChoice_->Hide();
      pnlList_->SetBoundsRect(area);
      pnlList_->BringToFront();
      pnlRange_->SetBoundsRect(area);
      pnlRange_->SendToBack();
      LayOutList();
      break;
    case sp_UserChoice:
      chkChoice_->Show();
      LayOutUserChoice();
      // In the user-choice style both parts are laid out, since toggling the box swaps them
      // without another full layout; the range part is always stacked vertically here.
      LayOutVerticalRange();
      LayOutList();
      break;
  }
}

void TSelectPanel::SizeChoiceBox() {
  const TFont& font = chkChoice_->Font();
  // Width is the caption's text width plus 24, height the text height plus 2, so a new caption or
  // font resizes the box.
  chkChoice_->SetBounds(chkChoice_->Left(), chkChoice_->Top(),
                        TextWidthOf(font, chkChoice_->Caption()) + 24, TextHeightOf(font) + 2);
}

void TSelectPanel::LayOutUserChoice() {
  chkChoice_->BringToFront();
  Place(*chkChoice_, 16, TextHeightOf(Font()) + 3);
  // The front panel follows userChoice_, the value SwitchUserChoice last copied from the box.
  TPanel& active = userChoice_ ? *pnlRange_ : *pnlList_;
  TPanel& inactive = userChoice_ ? *pnlList_ : *pnlRange_;
  active.BringToFront();
  inactive.SendToBack();
  const int top = TextHeightOf(chkChoice_->Font()) + chkChoice_->Top() + 2;
  // Both panels sit below the box, inset 2 on each side.
  const TRect area = Bounds(2, top, Width() - 2 - 2, Height() - top - 2);
  active.SetBoundsRect(area);
  inactive.SetBoundsRect(area);
}

// One row, centred vertically: label, edit, button, label, edit, button; the edits share what is
// left equally. E.g. pnlRange 348 wide with 12-wide labels: free is 348-14-2-12-2 = 318, minus 50
// with buttons = 268, so each edit is 133.
void TSelectPanel::LayOutHorizontalRange() {
  lblBegin_->SetCaption(Words(*beginWords_, 0));
  const int top = (pnlRange_->Height() - edBegin_->Height()) / 2;
  Place(*lblBegin_, 2, top);
  int free = pnlRange_->Width() - RightOf(*lblBegin_) - 2 - lblFinal_->Width() - 2;
  if (canOpenWin_) free -= btnBegin_->Width() + 2 + btnFinal_->Width() + 2;
  const int editWidth = free / 2 - 1;
  edBegin_->SetBounds(RightOf(*lblBegin_) + 1, top, editWidth, edBegin_->Height());
  if (canOpenWin_) Place(*btnBegin_, RightOf(*edBegin_) + 2, top);
  lblFinal_->SetCaption(Words(*finalWords_, 0));
  Place(*lblFinal_, canOpenWin_ ? RightOf(*btnBegin_) + 2 : RightOf(*edBegin_) + 4, top);
  edFinal_->SetBounds(RightOf(*lblFinal_) + 2, top, editWidth, edFinal_->Height());
  if (canOpenWin_) Place(*btnFinal_, RightOf(*edFinal_) + 2, top);
}

// Two rows with a gap of a third of the spare height: pnlRange 60 high with 24-high edits gives
// gap 4 and rows at 4 and 32.
void TSelectPanel::LayOutVerticalRange() {
  lblBegin_->SetCaption(Words(*beginWords_, 1));
  const int gap = (pnlRange_->Height() - edBegin_->Height() - edFinal_->Height()) / 3;
  Place(*lblBegin_, 2, gap);
  int editWidth = pnlRange_->Width() - RightOf(*lblBegin_) - 2;
  if (canOpenWin_) editWidth -= btnBegin_->Width() + 2;
  edBegin_->SetBounds(RightOf(*lblBegin_) + 2, lblBegin_->Top(), editWidth, edBegin_->Height());
  if (canOpenWin_) Place(*btnBegin_, RightOf(*edBegin_) + 1, lblBegin_->Top());
  lblFinal_->SetCaption(Words(*finalWords_, 1));
  Place(*lblFinal_, lblBegin_->Left(), gap + lblBegin_->Top() + edBegin_->Height());
  edFinal_->SetBounds(edBegin_->Left(), lblFinal_->Top(), edBegin_->Width(), edFinal_->Height());
  if (canOpenWin_) Place(*btnFinal_, btnBegin_->Left(), lblFinal_->Top());
}

void TSelectPanel::LayOutList() {
  // The button column stays free whether or not btnList is shown.
  listBox_->SetBounds(listBox_->Left(), 0,
                      pnlList_->Width() - listBox_->Left() - btnList_->Width() - 3,
                      pnlList_->Height());
  // With the list at Left 0 and pnlList 348 wide, the list is 322 wide and the buttons stack at x
  // 324 from the top.
  Place(*btnList_, listBox_->Width() + 2, listBox_->Top());
  Place(*btnDelete_, btnList_->Left(), btnList_->Top() + btnList_->Height());
  Place(*btnClear_, btnDelete_->Left(), btnDelete_->Top() + btnDelete_->Height());
}

// Falls back to the first entry when the requested one is missing, and to empty when the list is
// empty.
AnsiString TSelectPanel::Words(const TStrings& words, int entry) const {
  if (entry < words.Count()) return words.Get(entry);
  return words.Count() > 0 ? words.Get(0) : AnsiString();
}

void TSelectPanel::Resize() {
  LayOut(style_);
  inherited::Resize();
}

void TSelectPanel::Loaded() {
  inherited::Loaded();
  // Setters run while loading skip size exchanges, so one layout after loading arranges the final
  // state.
  LayOut(style_);
}

void TSelectPanel::WndProc(TMessage& message) {
  inherited::WndProc(message);
  // Layout depends on text height, so a new font reflows every part.
  if (message.Msg == CM_FONTCHANGED) LayOut(style_);
}

// ---------------------------------------------------------------- property writes

void TSelectPanel::SetUserChoice(bool value) {
  // Ignored unless the style is already UserChoice; in other styles userChoice_ keeps its old
  // value.
  if (style_ != sp_UserChoice) return;
  chkChoice_->SetChecked(value);
  SwitchUserChoice();
}

void TSelectPanel::SetHintWord(const AnsiString& value) {
  chkChoice_->SetCaption(value);
  // Sizes the box from the caption just set; hintWord_ is stored afterwards.
  SizeChoiceBox();
  hintWord_ = value;
}

void TSelectPanel::WordsChanged(TStrings& target, const TStrings& value, TLabel& label) {
  std::vector<AnsiString> given = value.ToVector();
  target.BeginUpdate();
  target.Clear();
  // Keeps at most two entries, so a third and later ones are dropped; an empty value empties the
  // list and blanks the label.
  for (std::size_t i = 0; i < given.size() && i < 2; ++i) target.Add(given[i]);
  target.EndUpdate();
  if (given.size() == 1) {
    label.SetCaption(given[0]);
  } else if (given.size() >= 2) {
    // The user-choice style shows the vertical range, which uses entry 1; the layout below sets
    // the caption again anyway.
    label.SetCaption(style_ == sp_UserChoice ? given[1] : given[0]);
  } else {
    label.SetCaption(AnsiString());
  }
  LayOut(style_);
}

void TSelectPanel::SetBeginWords(const TStrings& value) {
  WordsChanged(*beginWords_, value, *lblBegin_);
}

void TSelectPanel::SetFinalWords(const TStrings& value) {
  WordsChanged(*finalWords_, value, *lblFinal_);
}

void TSelectPanel::ApplyChildHints(TObject*) {
  TControl* const targets[] = {chkChoice_, edBegin_, btnBegin_,  edFinal_, btnFinal_,
                               listBox_,   btnList_, btnDelete_, btnClear_};
  // Fewer hints leave the remaining controls' hints unchanged; extra hints are ignored.
  const int count = std::min(childHints_->Count(), static_cast<int>(std::size(targets)));
  for (int i = 0; i < count; ++i) targets[i]->SetHint(childHints_->Get(i));
}

void TSelectPanel::SetUseVertical(bool value) {
  // Only honoured in Range style; the vertical and horizontal layouts exchange sizes like a style
  // change.
  if (style_ != sp_Range || value == useVertical_) return;
  useVertical_ = value;
  if (!IsLoading()) ExchangeSize();
  LayOut(style_);
}

void TSelectPanel::SetCanOpenWin(bool value) {
  if (value == canOpenWin_) return;
  canOpenWin_ = value;
  // Hiding the buttons lets the range layout give their width to the edits; the list keeps its
  // button column free either way.
  btnBegin_->SetVisible(value);
  btnFinal_->SetVisible(value);
  btnList_->SetVisible(value);
  LayOut(style_);
}

void TSelectPanel::SetGlyphIndex(int value) {
  if (value == glyphIndex_) return;
  try {
    btnBegin_->SetGlyphIndex(value);
    // The other two buttons copy what btnBegin actually holds after the call rather than the
    // requested value.
    btnFinal_->SetGlyphIndex(btnBegin_->GlyphIndex());
    btnList_->SetGlyphIndex(btnBegin_->GlyphIndex());
    glyphIndex_ = value;
  } catch (const std::exception&) {
    // On failure each button is set back to 0 on its own, so one failing button does not stop the
    // others.
    for (TF2Button* button : {btnBegin_, btnFinal_, btnList_}) {
      try {
        button->SetGlyphIndex(0);
      } catch (const std::exception&) {
        // The button keeps whatever it shows; the panel keeps its old number.
      }
    }
  }
}

// Clearing the text before applying the mask makes edBegin show the mask's empty display, stored
// in blankText_ to recognise sides the user left untouched; the old text is then put back.
void TSelectPanel::SetEditMask(const AnsiString& value) {
  editMask_ = value;
  {
    SuppressedChanges quiet(*edBegin_);
    AnsiString kept = edBegin_->Text();
    edBegin_->SetText(AnsiString());
    edBegin_->SetEditMask(value);
    edFinal_->SetEditMask(value);
    blankText_ = edBegin_->Text();
    edBegin_->SetText(kept);
  }
}

TCheckDuplicate TSelectPanel::CheckDuplicate() const {
  return listBox_->CheckDuplicate();
}

void TSelectPanel::SetCheckDuplicate(TCheckDuplicate value) {
  // Any duplicate check also turns sorting on, and when the list part is in use duplicates already
  // in it are removed at once.
  if (value != cd_None) SetSortListBox(true);
  listBox_->SetCheckDuplicate(value);
  if (!RangeInUse()) listBox_->RemoveDuplicates();
}

bool TSelectPanel::SortListBox() const {
  return listBox_->Sorted();
}

void TSelectPanel::SetSortListBox(bool value) {
  listBox_->SetSorted(value);
}

TListItems& TSelectPanel::Items() const {
  return listBox_->Items();
}

void TSelectPanel::SetItems(const TListItems& value) {
  listBox_->SetItems(value);
}

TListColumns& TSelectPanel::Columns() const {
  return listBox_->Columns();
}

void TSelectPanel::SetColumns(const TListColumns& value) {
  listBox_->SetColumns(value);
}

TStrings& TSelectPanel::ColumnCaptions() const {
  return listBox_->ColumnCaptions();
}

void TSelectPanel::SetColumnCaptions(const TStrings& value) {
  listBox_->SetColumnCaptions(value);
}

bool TSelectPanel::ColumnsAutoSize() const {
  return listBox_->ColumnsAutoSize();
}

void TSelectPanel::SetColumnsAutoSize(bool value) {
  listBox_->SetColumnsAutoSize(value);
}

bool TSelectPanel::ShowColumnHeader() const {
  return listBox_->ShowColumnHeaders();
}

void TSelectPanel::SetShowColumnHeader(bool value) {
  listBox_->SetShowColumnHeaders(value);
}

bool TSelectPanel::HideSelection() const {
  return listBox_->HideSelection();
}

void TSelectPanel::SetHideSelection(bool value) {
  listBox_->SetHideSelection(value);
}

void TSelectPanel::SetEnabled(bool value) {
  inherited::SetEnabled(value);
  // Inherited enabling covers the panel; the recursion also sets each inner control's own flag.
  EnableInside(*this, value);
}

void TSelectPanel::SetFocus() {
  ObjectRef<TSelectPanel> self(this);
  inherited::SetFocus();
  // The focus call may run handlers that free the panel, hence the check; when the list part is in
  // use, focus then moves on to the list.
  if (self && !RangeInUse() && listBox_->CanFocus()) listBox_->SetFocus();
}

// ---------------------------------------------------------------- actions

void TSelectPanel::ChoiceClicked(TObject*) {
  if (style_ == sp_UserChoice) SwitchUserChoice();
}

void TSelectPanel::SwitchUserChoice() {
  // Copies the box state first, because LayOutUserChoice chooses the front panel from userChoice_.
  userChoice_ = chkChoice_->Checked();
  LayOutUserChoice();
  ApplyVisibility(sp_UserChoice);
  if (!Designing()) OnTypeClick(this);
}

// Focuses the target, then sends the owner form an open-window message carrying the target;
// SendMessage returns only after the form handles it, and each later step first checks that panel
// and target still exist.
void TSelectPanel::OpenWindow(TWinControl& target) {
  if (Designing()) return;
  ObjectRef<TSelectPanel> self(this);
  ObjectRef<TWinControl> control(&target);
  if (target.CanFocus()) target.SetFocus();
  if (!self || !control) return;
  if (TCustomForm* form = OwnerFormOf(*this)) {
    SendMessage(form->Handle(), WM_F2KEYDOWN, 0, ObjectToLParam(control.Get()));
  }
  if (!self || !control) return;
  OnOpenWinClick(this, control.Get());
}

void TSelectPanel::DeleteClicked(TObject*) {
  bool accept = true;
  ObjectRef<TSelectPanel> self(this);
  // The delete handler receives the delete button as sender and may veto by clearing accept.
  if (!Designing()) OnDeleteClick(btnDelete_, accept);
  if (!self || !accept) return;
  TListItems& items = listBox_->Items();
  items.BeginUpdate();
  // Walks backwards so deleting an item does not shift the indices still to visit; the bound check
  // guards against a shrinking list.
  for (int i = items.Count() - 1; i >= 0; --i) {
    if (i < items.Count() && items[i].Selected()) items.Delete(i);
  }
  items.EndUpdate();
}

void TSelectPanel::ClearClicked(TObject*) {
  ObjectRef<TSelectPanel> self(this);
  // Clearing has no veto; OnClearClick only reports afterwards.
  listBox_->Clear();
  if (listBox_->CanFocus()) listBox_->SetFocus();
  if (self && !Designing()) OnClearClick(btnClear_);
}

// ---------------------------------------------------------------- range normalisation

void TSelectPanel::DoExit() {
  // The range is put in order before OnExit, so exit handlers read begin and final already
  // exchanged when needed.
  NormalizeRange();
  OnExit(this);
}

void TSelectPanel::NormalizeRange() {
  const AnsiString& mask = edBegin_->EditMask();
  // Trimming is skipped when the mask starts with '!'.
  if (mask.empty() || mask[0] != '!') {
    edBegin_->SetText(Trim(edBegin_->Text()));
    edFinal_->SetText(Trim(edFinal_->Text()));
  }
  AnsiString begin = edBegin_->Text();
  AnsiString final = edFinal_->Text();
  // An empty side has nothing to compare against, so trimming is all that happens.
  if (begin.empty() || final.empty()) return;
  if (valueType_ == vt_Float) {
    edBegin_->SetText(FloatNormalForm(begin));
    edFinal_->SetText(FloatNormalForm(final));
    begin = edBegin_->Text();
    final = edFinal_->Text();
  }
  // Compares the stored edit texts, so float comparison sees the normalised forms.
  if (!ShouldExchange(begin, final)) return;
  edBegin_->SetText(final);
  edFinal_->SetText(begin);
}

bool TSelectPanel::ShouldExchange(const AnsiString& begin, const AnsiString& final) {
  // A blank mask or the discard text marks a side the user left open on purpose.
  auto bothOrdinary = [&] {
    // The blank and discard checks apply only to the string, time and date types; numbers and
    // floats compare even then.
    if (begin == blankText_ || final == blankText_) return false;
    if (useDiscard_ && (Trim(begin) == discard_ || Trim(final) == discard_)) return false;
    return true;
  };
  switch (valueType_) {
    case vt_String:
    case vt_Time:
      return bothOrdinary() && begin > final;
    case vt_Number:
      // Integer compare, non-numbers counting 0: begin "9" and final "12" stay, while as strings
      // "9" > "12" would exchange them.
      return StrToIntDef(begin, 0) > StrToIntDef(final, 0);
    case vt_Date:
      if (!autoChangeDateSite_ || !bothOrdinary()) return false;
      if (dateType_ == dt_NoneCare) return begin > final;
      // An unreadable side counts as 0, so a readable begin with an unreadable final is exchanged,
      // and an unreadable begin never is.
      return DateValue(begin, dateType_, dateSign_, blankText_) >
             DateValue(final, dateType_, dateSign_, blankText_);
    case vt_Float:
      return FloatValue(begin) > FloatValue(final);
    case vt_OtherMask:
      // Other masked values are never reordered.
      return false;
  }
  return false;
}

}  // namespace krp
