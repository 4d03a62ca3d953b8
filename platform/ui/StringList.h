#pragma once
// String lists: TStrings is the interface (lines with an optional object each, name=value
// lines, the whole list as one text or a comma text); TStringList keeps its lines itself,
// optionally sorted. Controls expose their lines (a memo's Lines, a combo box's Items)
// as TStrings of their own that write through to the control. Objects attached to lines
// are not owned by the list.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/Strings.h"
#include "platform/ui/ClassInfo.h"
#include "platform/ui/Events.h"
#include "platform/ui/Object.h"

namespace krp {

class TStrings : public TPersistent {
  KRP_CLASS(TStrings, TPersistent)
  virtual int Count() const = 0;
  // Strings[index]; raises EStringListError for an index outside 0 .. Count-1.
  virtual AnsiString Get(int index) const = 0;
  virtual void Put(int index, const AnsiString& value);
  virtual TObject* GetObject(int index) const;
  virtual void PutObject(int index, TObject* object);
  virtual void Insert(int index, const AnsiString& value) = 0;
  void InsertObject(int index, const AnsiString& value, TObject* object);
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  // Appends a line and returns its index (a sorted list puts it in its place).
  virtual int Add(const AnsiString& value);
  int AddObject(const AnsiString& value, TObject* object);
  void Append(const AnsiString& value) { Add(value); }
  void AddStrings(const TStrings& other);
  void Exchange(int index1, int index2);
  void Move(int currentIndex, int newIndex);

  AnsiString operator[](int index) const { return Get(index); }
  std::vector<AnsiString> ToVector() const;

  // The first line equal to value, without regard to case (a case-sensitive list
  // compares exactly); -1 when there is none.
  virtual int IndexOf(std::string_view value) const;
  int IndexOfObject(const TObject* object) const;

  // name=value lines.
  int IndexOfName(std::string_view name) const;
  AnsiString Names(int index) const;
  AnsiString ValueFromIndex(int index) const;
  // The value of the first line with this name; empty when there is none.
  AnsiString Values(std::string_view name) const;
  // Replaces the first line of this name, or appends one; an empty value deletes the line.
  void SetValue(std::string_view name, const AnsiString& value);
  char NameValueSeparator = '=';

  // Every line followed by a carriage return and line feed.
  AnsiString Text() const;
  // Replaces the lines; a line ends at CR, LF or CR LF.
  virtual void SetText(std::string_view text);
  // The lines separated by commas; lines with blanks, commas, quotes or control characters
  // are quoted with quotes doubled inside.
  AnsiString CommaText() const;
  void SetCommaText(std::string_view text);

  void BeginUpdate();
  void EndUpdate();
  int UpdateCount() const { return updateCount_; }

  void Assign(const TPersistent& source) override;
  bool Equals(const TStrings& other) const;

 protected:
  // Called when the update count goes from 0 to 1 (true) and back (false).
  virtual void SetUpdateState(bool /*updating*/) {}
  [[noreturn]] static void IndexError(int index);

 private:
  int updateCount_ = 0;
};

enum TDuplicates : std::uint8_t { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
  KRP_CLASS(TStringList, TStrings)
  TStringList() = default;

  int Count() const override { return static_cast<int>(items_.size()); }
  AnsiString Get(int index) const override;
  void Put(int index, const AnsiString& value) override;
  TObject* GetObject(int index) const override;
  void PutObject(int index, TObject* object) override;
  void Insert(int index, const AnsiString& value) override;
  void Delete(int index) override;
  void Clear() override;
  int Add(const AnsiString& value) override;
  int IndexOf(std::string_view value) const override;

  // Sorted lists keep their lines in the order of CompareStrings and refuse Insert and Put.
  bool Sorted() const { return sorted_; }
  void SetSorted(bool value);
  TDuplicates Duplicates() const { return duplicates_; }
  void SetDuplicates(TDuplicates value) { duplicates_ = value; }
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool value);
  // Binary search of a sorted list: true when found; index is the match or the place.
  bool Find(std::string_view value, int& index) const;
  void Sort();
  // Sorts with compare(list, index1, index2) < 0 meaning line index1 goes first (stable).
  void CustomSort(const std::function<int(TStringList&, int, int)>& compare);
  // Locale order (AnsiCompareText, or AnsiCompareStr for a case-sensitive list).
  int CompareStrings(std::string_view a, std::string_view b) const;

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void SetUpdateState(bool updating) override;
  void Changing();
  void Changed();

 private:
  struct Item {
    AnsiString Text;
    TObject* Object = nullptr;
  };
  void InsertItem(int index, const AnsiString& value, TObject* object);
  std::vector<Item> items_;
  bool sorted_ = false;
  bool caseSensitive_ = false;
  TDuplicates duplicates_ = dupIgnore;
};

}  // namespace krp
