/*
 * Implements a list of text lines, each with an optional object pointer. TStrings builds every
 * shared operation (objects, name=value lines, line text, comma text, moving, copying) on the few
 * primitives a subclass supplies: Count, Get, Insert, Delete and Clear, plus GetObject and
 * PutObject when it keeps objects. Operations that touch several lines run between BeginUpdate and
 * EndUpdate. While that nested counter is above zero, TStringList holds back its per-line
 * OnChanging and OnChange and sends one pair when the count rises from 0 and falls back.
 * TStringList keeps its items in a vector. When sorted, it uses a binary search for both Add and
 * IndexOf.
 */
#include "platform/ui/StringList.h"

#include <algorithm>
#include <numeric>

#include "platform/SysUtils.h"
#include "platform/TextCase.h"
#include "platform/ui/UiExceptions.h"

namespace krp {
namespace {

// Bytes below 0x80 count as ASCII. Any other byte sends the comparison to the locale functions.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Equality as the list compares lines; plain ASCII texts skip the collator.
bool SameLine(std::string_view a, std::string_view b, bool caseSensitive) {
  // For two ASCII texts, SameText handles the case-blind comparison. Other texts go through the
  // locale-aware AnsiCompare functions, which report equality as 0.
  if (IsAscii(a) && IsAscii(b)) return caseSensitive ? a == b : SameText(a, b);
  return caseSensitive ? AnsiCompareStr(a, b) == 0 : AnsiCompareText(a, b) == 0;
}

// Decides which lines CommaText must quote so that SetCommaText reads them back unchanged.
bool NeedsQuotes(std::string_view s) {
  // An empty line is written as "" so that it is not lost between two commas.
  if (s.empty()) return true;
  return std::any_of(s.begin(), s.end(), [](char c) {
    // Space and every control byte split unquoted items in SetCommaText, so they force quotes
    // here. Bytes of 0x80 and above are written as they are.
    return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == '"';
  });
}

}  // namespace

KRP_DEFINE_CLASS(TStrings, [](auto&) {})
KRP_DEFINE_CLASS(TStringList, [](auto&) {})

void TStrings::IndexError(int index) {
  // Declared [[noreturn]]. Callers use it as a guard and do not return a value after it.
  throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Replaces a line by deleting and reinserting it while keeping its object. The object is read
// before the line is deleted. The update bracket makes listeners see a single change.
void TStrings::Put(int index, const AnsiString& value) {
  TObject* object = GetObject(index);
  BeginUpdate();
  Delete(index);
  Insert(index, value);
  PutObject(index, object);
  EndUpdate();
}

// TStrings stores no objects, so after the index check every line reports null.
TObject* TStrings::GetObject(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return nullptr;
}

void TStrings::PutObject(int, TObject*) {}

void TStrings::InsertObject(int index, const AnsiString& value, TObject* object) {
  Insert(index, value);
  PutObject(index, object);
}

// Appends at Count. A subclass whose Add places lines elsewhere returns that index instead.
int TStrings::Add(const AnsiString& value) {
  int index = Count();
  Insert(index, value);
  return index;
}

int TStrings::AddObject(const AnsiString& value, TObject* object) {
  // The object is attached at the index Add returns, so in a sorted list it lands on the line's
  // sorted position.
  int index = Add(value);
  PutObject(index, object);
  return index;
}

void TStrings::AddStrings(const TStrings& other) {
  BeginUpdate();
  // Lines and objects are copied first. This makes AddStrings(*this) add each original line once,
  // rather than chasing its own growing Count.
  std::vector<AnsiString> lines = other.ToVector();
  std::vector<TObject*> objects;
  for (int i = 0; i < other.Count(); ++i) objects.push_back(other.GetObject(i));
  for (std::size_t i = 0; i < lines.size(); ++i) AddObject(lines[i], objects[i]);
  EndUpdate();
}

void TStrings::Exchange(int index1, int index2) {
  // Both lines and both objects are read before anything is written, so the second Put cannot see
  // the first one's result.
  AnsiString s1 = Get(index1);
  AnsiString s2 = Get(index2);
  TObject* o1 = GetObject(index1);
  TObject* o2 = GetObject(index2);
  BeginUpdate();
  Put(index1, s2);
  PutObject(index1, o2);
  Put(index2, s1);
  PutObject(index2, o1);
  EndUpdate();
}

void TStrings::Move(int currentIndex, int newIndex) {
  if (currentIndex == newIndex) return;
  AnsiString s = Get(currentIndex);
  TObject* o = GetObject(currentIndex);
  BeginUpdate();
  // The new index counts in the list after the removal. For example, Move(0, 2) on a, b, c gives
  // b, c, a.
  Delete(currentIndex);
  InsertObject(newIndex, s, o);
  EndUpdate();
}

std::vector<AnsiString> TStrings::ToVector() const {
  std::vector<AnsiString> lines;
  lines.reserve(static_cast<std::size_t>(Count()));
  for (int i = 0; i < Count(); ++i) lines.push_back(Get(i));
  return lines;
}

int TStrings::IndexOf(std::string_view value) const {
  for (int i = 0; i < Count(); ++i) {
    // The base search always ignores case. TStringList overrides it to honour CaseSensitive.
    if (SameLine(Get(i), value, false)) return i;
  }
  return -1;
}

int TStrings::IndexOfObject(const TObject* object) const {
  for (int i = 0; i < Count(); ++i) {
    if (GetObject(i) == object) return i;
  }
  return -1;
}

int TStrings::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    AnsiString line = Get(i);
    // Only the first separator splits a line. A line without a separator never matches a name.
    std::size_t sep = line.find(NameValueSeparator);
    if (sep != AnsiString::npos && SameLine(std::string_view(line).substr(0, sep), name, false))
      return i;
  }
  return -1;
}

// For "a=b=c" the name is "a". A line with no separator has an empty name.
AnsiString TStrings::Names(int index) const {
  AnsiString line = Get(index);
  std::size_t sep = line.find(NameValueSeparator);
  return sep == AnsiString::npos ? AnsiString() : line.substr(0, sep);
}

// For "a=b=c" this returns "b=c". A line with no separator returns empty.
AnsiString TStrings::ValueFromIndex(int index) const {
  AnsiString line = Get(index);
  std::size_t sep = line.find(NameValueSeparator);
  return sep == AnsiString::npos ? AnsiString() : line.substr(sep + 1);
}

AnsiString TStrings::Values(std::string_view name) const {
  int index = IndexOfName(name);
  return index < 0 ? AnsiString() : ValueFromIndex(index);
}

void TStrings::SetValue(std::string_view name, const AnsiString& value) {
  int index = IndexOfName(name);
  // An empty value removes the first line with this name, or does nothing when there is none.
  if (value.empty()) {
    if (index >= 0) Delete(index);
    return;
  }
  // The name is written as it was passed, so this replacement can change the case of a name that
  // was matched case-blind.
  AnsiString line = AnsiString(name) + NameValueSeparator + value;
  if (index < 0) {
    Add(line);
  } else {
    Put(index, line);
  }
}

// Each line gets a trailing CR LF, so an empty list gives "" and the list "a" gives "a\r\n".
AnsiString TStrings::Text() const {
  AnsiString text;
  for (int i = 0; i < Count(); ++i) {
    text += Get(i);
    text += "\r\n";
  }
  return text;
}

// "a\r\nb\n" gives a and b: a final line end adds no empty line. "a\n\nb" gives a, an empty line,
// and b. LF followed by CR counts as two line ends.
void TStrings::SetText(std::string_view text) {
  BeginUpdate();
  Clear();
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') ++i;
    Add(AnsiString(text.substr(start, i - start)));
    // CR is consumed before LF, so CR LF ends just one line.
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  EndUpdate();
}

// Lines are joined by commas. Lines that NeedsQuotes picks are wrapped in quotes, with inner
// quotes doubled: say "hi" becomes "say ""hi""".
AnsiString TStrings::CommaText() const {
  AnsiString text;
  for (int i = 0; i < Count(); ++i) {
    if (i > 0) text += ',';
    AnsiString line = Get(i);
    if (NeedsQuotes(line)) {
      text += '"';
      for (char c : line) {
        if (c == '"') text += '"';
        text += c;
      }
      text += '"';
    } else {
      text += line;
    }
  }
  return text;
}

void TStrings::SetCommaText(std::string_view text) {
  BeginUpdate();
  Clear();
  // Blanks are space and the control bytes, but not NUL. Blanks are skipped around items and end
  // unquoted ones.
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' ' && c != '\0'; };
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  while (i < text.size()) {
    AnsiString item;
    // A quoted item runs to its closing quote, where "" stands for one quote. Without a closing
    // quote it takes the rest of the text.
    if (text[i] == '"') {
      ++i;
      while (i < text.size()) {
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            item += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        item += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != ',' && !isBlank(text[i])) item += text[i++];
    }
    Add(item);
    while (i < text.size() && isBlank(text[i])) ++i;
    // A comma at the very end still stands for one more item, so "a," reads as "a" and "".
    if (i < text.size() && text[i] == ',') {
      ++i;
      while (i < text.size() && isBlank(text[i])) ++i;
      if (i >= text.size()) Add(AnsiString());
    }
  }
  EndUpdate();
}

// Only the outermost BeginUpdate calls SetUpdateState(true). Nested brackets just count.
void TStrings::BeginUpdate() {
  if (updateCount_++ == 0) SetUpdateState(true);
}

// Unmatched EndUpdate calls are ignored, so the count never goes below zero.
void TStrings::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

// Copies the lines, their objects and the separator from another TStrings. Any other source goes
// to TPersistent's handling.
void TStrings::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TStrings*>(&source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // Assigning a list to itself would empty it with Clear before it copied anything, so it returns
  // early.
  if (other == this) return;
  BeginUpdate();
  Clear();
  AddStrings(*other);
  NameValueSeparator = other->NameValueSeparator;
  EndUpdate();
}

// Compares the lines exactly, case included, and ignores their objects.
bool TStrings::Equals(const TStrings& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    if (Get(i) != other.Get(i)) return false;
  }
  return true;
}

// --- TStringList ---

AnsiString TStringList::Get(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<std::size_t>(index)].Text;
}

void TStringList::Put(int index, const AnsiString& value) {
  // A sorted list refuses Put because a replaced line could break the sort order. The check comes
  // before the index check.
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  items_[static_cast<std::size_t>(index)].Text = value;
  Changed();
}

TObject* TStringList::GetObject(int index) const {
  if (index < 0 || index >= Count()) IndexError(index);
  return items_[static_cast<std::size_t>(index)].Object;
}

void TStringList::PutObject(int index, TObject* object) {
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  items_[static_cast<std::size_t>(index)].Object = object;
  Changed();
}

void TStringList::Insert(int index, const AnsiString& value) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  // An index equal to Count is allowed here and appends the line.
  if (index < 0 || index > Count()) IndexError(index);
  InsertItem(index, value, nullptr);
}

// Does no index or sort check. Insert and Add check the index and find the place before they call
// it.
void TStringList::InsertItem(int index, const AnsiString& value, TObject* object) {
  Changing();
  items_.insert(items_.begin() + index, Item{value, object});
  Changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) IndexError(index);
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list sends no notifications.
  if (items_.empty()) return;
  Changing();
  items_.clear();
  Changed();
}

int TStringList::Add(const AnsiString& value) {
  // Without sorting the line is simply appended. The duplicate rule applies only to sorted lists.
  if (!sorted_) {
    int index = Count();
    InsertItem(index, value, nullptr);
    return index;
  }
  int index = 0;
  // Find returns the insertion point when the line is missing, and a matching index when it is
  // present.
  if (Find(value, index)) {
    // dupIgnore returns the existing line's index without adding. dupError throws. dupAccept
    // inserts before the first equal line.
    if (duplicates_ == dupIgnore) return index;
    if (duplicates_ == dupError) throw EStringListError("String list does not allow duplicates");
  }
  InsertItem(index, value, nullptr);
  return index;
}

// An unsorted list is scanned with CaseSensitive honoured. A sorted one uses the binary search and
// its locale comparison.
int TStringList::IndexOf(std::string_view value) const {
  if (!sorted_) {
    for (int i = 0; i < Count(); ++i) {
      if (SameLine(items_[static_cast<std::size_t>(i)].Text, value, caseSensitive_)) return i;
    }
    return -1;
  }
  int index = 0;
  return Find(value, index) ? index : -1;
}

void TStringList::SetSorted(bool value) {
  if (sorted_ == value) return;
  // Sorts before setting the flag; Sort does not depend on it. Turning sorting off leaves the
  // current order in place.
  if (value) Sort();
  sorted_ = value;
}

void TStringList::SetCaseSensitive(bool value) {
  if (caseSensitive_ == value) return;
  caseSensitive_ = value;
  // A change of case rule changes the comparison, so a sorted list is sorted again to keep Find
  // valid.
  if (sorted_) Sort();
}

int TStringList::CompareStrings(std::string_view a, std::string_view b) const {
  return caseSensitive_ ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

// Binary search of a sorted list. lo ends at the first line not less than value; that is both the
// insertion point and, for dupAccept, the first equal line.
bool TStringList::Find(std::string_view value, int& index) const {
  int lo = 0;
  int hi = Count() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = CompareStrings(items_[static_cast<std::size_t>(mid)].Text, value);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) {
        found = true;
        // Except under dupAccept, the search stops at the match it hits first. Setting lo past hi
        // ends the loop with index on that match.
        if (duplicates_ != dupAccept) lo = mid;
      }
    }
  }
  // For example, with the list a, b, b, c and the value b: mid 1 matches, mid 0 is less, and index
  // ends at 1.
  index = lo;
  return found;
}

void TStringList::Sort() {
  CustomSort([](TStringList& list, int a, int b) {
    return list.CompareStrings(list.Get(a), list.Get(b));
  });
}

// A list with fewer than two lines is left alone and sends no notifications.
void TStringList::CustomSort(const std::function<int(TStringList&, int, int)>& compare) {
  if (items_.size() < 2) return;
  Changing();
  // Indexes are sorted instead of items, so compare always reads the lines at their unchanged
  // positions. The items are then rebuilt in the new order.
  std::vector<int> order(items_.size());
  std::iota(order.begin(), order.end(), 0);
  // stable_sort keeps equal lines in their old relative order.
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return compare(*this, a, b) < 0; });
  std::vector<Item> sorted;
  sorted.reserve(items_.size());
  for (int i : order) sorted.push_back(items_[static_cast<std::size_t>(i)]);
  items_ = std::move(sorted);
  Changed();
}

// Sends OnChanging when the first update begins and OnChange when the last one ends, even if no
// line changed in between.
void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    OnChanging(this);
  } else {
    OnChange(this);
  }
}

// Inside an update bracket the per-change events are withheld; SetUpdateState sends one pair for
// the whole batch.
void TStringList::Changing() {
  if (UpdateCount() == 0) OnChanging(this);
}

void TStringList::Changed() {
  if (UpdateCount() == 0) OnChange(this);
}

}  // namespace krp
