#pragma once
// What a capture needs of the components it records. The capture tool knows reports and
// data grids by their class names: "TQuickRep" (a report), "TFDBGrid" and "TDBGrid" (data
// grids; each kind reaches the data set behind its data source its own way). The toolkit
// has neither kind, and no form of this module owns such a component; a component class
// that is to take part in a capture carries one of those class names and implements the
// matching interface below. A component that carries the name without the interface
// cannot be captured (an error, as for any other failure of its kind).
#include "platform/Strings.h"

namespace krp {

// A report (a control) that can save its picture.
class ICaptureReport {
 public:
  virtual ~ICaptureReport() = default;
  // Writes the report's picture as a metafile. fileName is a Windows-form path, found as
  // platform/FileSystem.h maps names. Raises on failure.
  virtual void SaveToMetafile(const AnsiString& fileName) = 0;
};

// The data set a grid shows, walked record by record as the runtime's data sets are.
class ICaptureDataSet {
 public:
  virtual ~ICaptureDataSet() = default;
  virtual int RecordCount() const = 0;
  // The current record, counted from 1.
  virtual int RecNo() const = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual int FieldCount() const = 0;
  // The value of a field of the current record as text, fields counted from 0.
  virtual AnsiString FieldText(int index) const = 0;
};

// A data grid: the data set behind its data source, null when it has none.
class ICaptureGrid {
 public:
  virtual ~ICaptureGrid() = default;
  virtual ICaptureDataSet* CaptureDataSet() const = 0;
};

}  // namespace krp
