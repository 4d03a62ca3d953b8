// Registry scripts come from whoever installed the suite, and from a host's --registry. A
// script is loaded or refused with its reason; a loaded one reads back, key by key.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Registry.h"

namespace {

using namespace krp;

// Every value of every key under a root, walked without recursion and without end: a
// script may nest keys as deep as it likes.
void ReadEverything(HKEY root) {
  TRegistry reg;
  reg.SetRootKey(root);
  std::vector<AnsiString> pending{"\\"};
  for (std::size_t visited = 0; !pending.empty() && visited < 2000; ++visited) {
    const AnsiString path = pending.back();
    pending.pop_back();
    if (!reg.OpenKeyReadOnly(path)) continue;
    for (const AnsiString& name : reg.GetValueNames()) {
      try {
        switch (reg.GetDataType(name)) {
          case rdString:
          case rdExpandString:
            reg.ReadString(name);
            break;
          case rdInteger:
            reg.ReadInteger(name);
            break;
          default:
            reg.ReadMultiString(name);
            break;
        }
      } catch (const ERegistryException&) {
        // A value of another type than the read asks for.
      }
    }
    reg.HasSubKeys();
    for (const AnsiString& key : reg.GetKeyNames())
      pending.push_back("\\" == path ? "\\" + key : path + "\\" + key);
    reg.CloseKey();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (LoadRegistryText(bytes, &error)) {
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                      HKEY_CURRENT_CONFIG})
      ReadEverything(root);
  }
  // Imported on top of what is there, deletions and all.
  ImportRegistryText(bytes, &error);
  ImportRegistryText(bytes, &error);
  ReadEverything(HKEY_LOCAL_MACHINE);
  ClearRegistry();
  return 0;
}
