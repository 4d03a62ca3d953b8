/*
 * Registers the test components and builds the numbered data sets. The report's save writes "EMF "
 * plus its name to the file, and raises Exception when Fail is set or the write fails.
 */
#include "tests/capture/CaptureTestSupport.h"

#include <string>

#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/ui/Component.h"

namespace krp::testing {

KRP_DEFINE_COMPONENT(TQuickRep, [](auto&) {})
KRP_DEFINE_COMPONENT(TDBGrid, [](auto&) {})
KRP_DEFINE_COMPONENT(TFDBGrid, [](auto&) {})
KRP_DEFINE_COMPONENT(TSortedDBGrid, [](auto&) {})

TTestDataSet TTestDataSet::Numbered(int count) {
  TTestDataSet data;
  // Numbered(2) gives the rows {"1","Item1"} and {"2","Item2"}.
  for (int record = 1; record <= count; ++record)
    data.Rows.push_back({std::to_string(record), "Item" + std::to_string(record)});
  return data;
}

void TQuickRep::SaveToMetafile(const AnsiString& fileName) {
  if (Fail || !WriteFileBytes(fileName, "EMF " + Name()))
    throw Exception("cannot save " + fileName);
}

}  // namespace krp::testing
