#pragma once
#include <string>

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

}  // namespace krp::testing
