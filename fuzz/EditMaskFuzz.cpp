// Edit masks come from the forms and, through property access by name, from hosts and
// scripts; texts come from users, hosts and saved condition sets. Input: the mask, a
// text, and an edit text, one a line.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzInput.h"
#include "platform/ui/MaskEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krp;
  fuzz::FuzzInput input(data, size);
  const TEditMask mask(input.Line());
  const std::string_view text = input.Line();
  const std::string_view editText = input.Rest();
  mask.EmptyEditText();
  mask.FormatText(text, mask.Blank());
  mask.FormatText(text, ' ');
  mask.RemoveFormat(editText);
  mask.PadInputLiterals(text);
  mask.TextOf(editText);
  mask.TextOf(mask.EditTextOf(text));
  int position = 0;
  mask.Validate(editText, position);
  mask.Validate(mask.EditTextOf(editText), position);
  for (int p = -1; p <= mask.Size(); ++p) {
    for (char c : text) mask.Accept(p, c);
  }
  return 0;
}
