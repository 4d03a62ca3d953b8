// The report server's check of a request record: whatever a client sends (here as typed
// JSON, as records are kept), the check answers with nothing or with a reason, and never
// raises or reads outside the record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "partners/RequestRecordCheck.h"
#include "platform/Exceptions.h"
#include "platform/VariantJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krp;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Variant record;
  try {
    record = VariantFromJson(text);
  } catch (const EJsonError&) {
    return 0;
  }
  const auto reason = partners::CheckRequestRecord(record);
  if (reason && reason->empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
