#pragma once
// Report and grid components for the capture tests. Nothing in the module owns such
// components; these carry the class names the capture looks for and implement what it
// needs of them.
#include <string>
#include <vector>

#include "capture/CaptureSources.h"
#include "platform/Strings.h"
#include "platform/ui/Controls.h"

namespace krp::testing {

// Rows of field texts, with a current record as a data set keeps one.
class TTestDataSet : public ICaptureDataSet {
 public:
  // count records of two fields: the record number and "Item" + the record number.
  static TTestDataSet Numbered(int count);

  int RecordCount() const override { return static_cast<int>(Rows.size()); }
  int RecNo() const override { return Current; }
  void First() override { Current = 1; }
  void Next() override {
    if (Current < RecordCount()) ++Current;
  }
  int FieldCount() const override { return Rows.empty() ? 0 : static_cast<int>(Rows[0].size()); }
  AnsiString FieldText(int index) const override {
    return Rows.at(static_cast<std::size_t>(Current - 1)).at(static_cast<std::size_t>(index));
  }

  std::vector<std::vector<AnsiString>> Rows;
  int Current = 1;
};

// A report that writes "EMF " + its name as its picture; Fail makes the save raise.
class TQuickRep : public TWinControl, public ICaptureReport {
  KRP_CLASS(TQuickRep, TWinControl)
  void SaveToMetafile(const AnsiString& fileName) override;
  bool Fail = false;
};

class TDBGrid : public TWinControl, public ICaptureGrid {
  KRP_CLASS(TDBGrid, TWinControl)
  ICaptureDataSet* CaptureDataSet() const override { return Data; }
  ICaptureDataSet* Data = nullptr;
};

class TFDBGrid : public TWinControl, public ICaptureGrid {
  KRP_CLASS(TFDBGrid, TWinControl)
  ICaptureDataSet* CaptureDataSet() const override { return Data; }
  ICaptureDataSet* Data = nullptr;
};

// A grid of a class the capture does not know, though it derives from one it knows.
class TSortedDBGrid : public TDBGrid {
  KRP_CLASS(TSortedDBGrid, TDBGrid)
};

// Creates a component owned by owner, named, and placed in parent.
template <class T>
T& Place(TComponent& owner, TWinControl& parent, const AnsiString& name) {
  T& component = Create<T>(&owner);
  component.SetName(name);
  component.SetParent(&parent);
  return component;
}

}  // namespace krp::testing
