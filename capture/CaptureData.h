#pragma once
// Collecting the data of one capture: every report of the registered forms writes its
// picture into the tool's resource folder, every data grid gives its rows as texts.
#include <memory>
#include <string_view>
#include <vector>

#include "capture/CaptureLists.h"
#include "capture/CaptureSources.h"
#include "platform/Strings.h"
#include "platform/ui/StringList.h"

namespace krp {

// The lists of one capture. Result is what the converter library gets: [&GridNames,
// &GridRows]; GridRows holds the entries of RowLists, one per grid.
struct TCaptureData {
  TStringList GridNames;
  TCaptureList GridRows;
  std::vector<std::unique_ptr<TStringList>> RowLists;
  TCaptureList Result;
};

// Walks the components each form owns (forms in list order, components in creation
// order) and takes them by class name (see CaptureSources.h): a report saves its picture
// as toolFolder + "\Resource\" + its name + ".emf" and is moved to the top (top 0); a data
// grid's rows are read from its data set, which is left on the record it was on. A grid
// that fails is left out; any other failure raises.
std::unique_ptr<TCaptureData> CollectCaptureData(const TCaptureList& forms,
                                                 std::string_view toolFolder);

// The current record as a row text: "( ," then ", " and the value of every field, then
// ")" — two fields A and B give "( ,, A, B)".
AnsiString CaptureRowText(const ICaptureDataSet& dataSet);

}  // namespace krp
