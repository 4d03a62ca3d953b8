/*
 * Collects a capture by walking each registered form's owned components and dispatching on class
 * name. A report saves its picture and is moved to top 0. A grid's data set is read into a new
 * string list, one row text per record. The finished lists go into one TCaptureData, which keeps
 * the row lists alive while its GridRows and Result lists only link to them.
 */
#include "capture/CaptureData.h"

#include <exception>

#include "platform/Exceptions.h"
#include "platform/ui/Component.h"
#include "platform/ui/Controls.h"

namespace krp {
namespace {

// Both casts are needed: the picture comes through ICaptureReport, the move to the top through
// TControl. A component with only the class name raises here, and CollectCaptureData lets that
// escape, unlike a grid's failure.
void CaptureReport(TComponent& component, std::string_view toolFolder) {
  auto* report = dynamic_cast<ICaptureReport*>(&component);
  auto* control = dynamic_cast<TControl*>(&component);
  if (report == nullptr || control == nullptr)
    throw Exception("The report " + component.Name() + " cannot save its picture");
  report->SaveToMetafile(AnsiString(toolFolder) + "\\Resource\\" + component.Name() + ".emf");
  control->SetTop(0);
}

std::unique_ptr<TStringList> GridRows(TComponent& component) {
  auto* grid = dynamic_cast<ICaptureGrid*>(&component);
  ICaptureDataSet* dataSet = grid != nullptr ? grid->CaptureDataSet() : nullptr;
  if (dataSet == nullptr) throw Exception("The grid " + component.Name() + " has no data set");
  // RecNo counts from 1, so First followed by current-1 Next calls returns to it; RecNo 3 gives
  // First, then two Next.
  const int current = dataSet->RecNo();
  dataSet->First();
  auto rows = std::make_unique<TStringList>();
  const int count = dataSet->RecordCount();
  for (int record = 1; record <= count; ++record) {
    rows->Add(CaptureRowText(*dataSet));
    // Next runs only between records: three records are read as 1, 2, 3 with two Next calls.
    if (record < count) dataSet->Next();
  }
  // Back where the user was: the grid on the screen must not jump.
  dataSet->First();
  for (int step = 1; step < current; ++step) dataSet->Next();
  return rows;
}

}  // namespace

AnsiString CaptureRowText(const ICaptureDataSet& dataSet) {
  AnsiString row = "( ,";
  for (int field = 0; field < dataSet.FieldCount(); ++field) row += ", " + dataSet.FieldText(field);
  return row + ")";
}

std::unique_ptr<TCaptureData> CollectCaptureData(const TCaptureList& forms,
                                                 std::string_view toolFolder) {
  auto data = std::make_unique<TCaptureData>();
  for (int f = 0; f < forms.Count(); ++f) {
    auto* form = dynamic_cast<TComponent*>(forms.Items(f));
    if (form == nullptr) continue;
    for (int c = 0; c < form->ComponentCount(); ++c) {
      TComponent& component = *form->Components(c);
      if (component.ClassNameIs("TQuickRep")) {
        CaptureReport(component, toolFolder);
      } else if (component.ClassNameIs("TFDBGrid") || component.ClassNameIs("TDBGrid")) {
        try {
          auto rows = GridRows(component);
          // GridRows gets only a link, taken before the move empties rows; RowLists then owns the
          // list.
          data->GridRows.Add(rows.get());
          data->RowLists.push_back(std::move(rows));
          data->GridNames.Add(component.Name());
        } catch (const std::exception&) {
          // One grid that cannot be read does not spoil the others.
        }
      }
    }
  }
  // Filled after the loop, so Result has these two entries even when no grid was read.
  data->Result.Add(&data->GridNames);
  data->Result.Add(&data->GridRows);
  return data;
}

}  // namespace krp
