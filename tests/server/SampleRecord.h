#pragma once
#include <string>

#include "lib/LibStrs.h"
#include "platform/CodePage.h"
#include "platform/Variant.h"

namespace krp::testing {

// A report request record as a report form sends it: header [1..14], condition texts and
// values [1..2], with wide strings, a date-time, a range value and a list value.
inline Variant SampleRecord(const std::u16string& user, double moment = 46000.5) {
  Variant header = Variant::CreateArray(1, 14);
  const Variant items[] = {u"KRPQ07",
                           14,
                           2,
                           u"SDTest",
                           Variant(user),
                           u"SDTest",
                           Variant::FromDate(moment),
                           u"KRPQ07S.Class1",
                           u"R",
                           1,
                           Variant::FromDate(moment),
                           1,
                           5,
                           u""};
  for (int i = 1; i <= 14; ++i) header[i] = items[i - 1];
  Variant texts = Variant::CreateArray(1, 2);
  texts[1] = Variant::ArrayOf({u"選擇品號", u"sp01"});
  texts[2] = Variant::ArrayOf({u"製表日期", u"edPrintDate"});
  Variant values = Variant::CreateArray(1, 2);
  values[1] = Variant::ArrayOf(
      {u"\u0005", Variant::ArrayOf({u"A-001", u"螺絲"}), Variant::ArrayOf({u"B", u""})});
  values[2] = u"20260102";
  return Variant::ArrayOf({header, texts, values});
}

// A periodic record as the report form sends it (kind "r", timing mode 2) with three
// conditions: [1] the creation-date range sp03 (November 2003), [2] the single date ed06,
// [3] the print date; and the schedule and dynamic field array given, their strings made
// wide as the form makes them.
inline Variant PeriodicSampleRecord(const Variant& schedule, const Variant& dynamicFields) {
  Variant record = SampleRecord(u"KV");
  record[0][3] = 3;
  record[0][9] = u"r";
  record[0][10] = 2;
  Variant texts = Variant::CreateArray(1, 3);
  texts[1] = Variant::ArrayOf({u"選擇建立日期", u"sp03"});
  texts[2] = Variant::ArrayOf({u"選擇有效日期", u"ed06"});
  texts[3] = Variant::ArrayOf({u"製表日期", u"edPrintDate"});
  Variant values = Variant::CreateArray(1, 3);
  values[1] = Variant::ArrayOf({u"\u0004", u"20031101", u"20031130"});
  values[2] = u"20031115";
  values[3] = u"20031201";
  record[1] = texts;
  record[2] = values;
  record.Redim(4);
  record[3] = ConvertVariantToWide(schedule, CP_BIG5);
  record[4] = ConvertVariantToWide(dynamicFields, CP_BIG5);
  return record;
}

}  // namespace krp::testing
