#pragma once
// The registry, read-only, loaded from registry script (.reg) files: both the
// "REGEDIT4" form (text in the ANSI code page) and the "Windows Registry Editor Version
// 5.00" form (UTF-16LE, or UTF-8, with or without a byte-order mark). String, expandable
// string, multi-string, DWORD and binary values are kept; key and value names match
// without regard to case. Lines a registry import would reject are skipped, each reported
// as a configuration warning (ConfigWarnings.h) naming the script, the line and why.
//
// There is one registry per process, empty until a host or test loads one. A TRegistry
// reads a snapshot: loading a new registry does not disturb a key that is open.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/Strings.h"

namespace krp {

enum HKEY : std::uint32_t {
  HKEY_CLASSES_ROOT = 0x80000000u,
  HKEY_CURRENT_USER = 0x80000001u,
  HKEY_LOCAL_MACHINE = 0x80000002u,
  HKEY_USERS = 0x80000003u,
  HKEY_CURRENT_CONFIG = 0x80000005u,
};

// A value that is missing where one is required, or of a type the read cannot give.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// Replaces the process's registry with the keys of a registry script (a file named as
// FileSystem.h maps names, or the file's bytes). On failure (unreadable, or not a registry
// script) the registry is left as it was, false is answered and error says why. source
// names a script given as bytes in warnings.
bool LoadRegistryFile(std::string_view path, std::string* error = nullptr);
bool LoadRegistryText(std::string_view bytes, std::string* error = nullptr,
                      std::string_view source = {});
// Adds a script's keys to the process's registry (deletions in it apply), as an import does.
bool ImportRegistryFile(std::string_view path, std::string* error = nullptr);
bool ImportRegistryText(std::string_view bytes, std::string* error = nullptr,
                        std::string_view source = {});
// The scripts the registry holds, in the order they were loaded (a load forgets the earlier).
std::vector<AnsiString> RegistrySources();
// Back to an empty registry.
void ClearRegistry();

struct RegistryNode;
class RegistryHive;

// Reads keys of the process's registry, shaped as the runtime's registry reader. Names
// in and out are bytes in the process ANSI code page. A key path beginning with "\" is
// taken from the root key; any other from the open key when one is open, else the root.
class TRegistry {
 public:
  TRegistry();  // root key HKEY_CURRENT_USER, nothing open
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return root_; }
  void SetRootKey(HKEY root);  // closes the open key

  // False when the key does not exist; nothing is open then.
  bool OpenKeyReadOnly(std::string_view key);
  // The registry cannot be written: a missing key is never created, so this opens an
  // existing key only, whatever canCreate says.
  bool OpenKey(std::string_view key, bool canCreate);
  void CloseKey();
  bool KeyExists(std::string_view key) const;
  AnsiString CurrentPath() const { return currentPath_; }
  // The script and line that wrote the open key; false for none (or a key no line wrote).
  bool KeySource(AnsiString& file, int& line) const;
  bool HasSubKeys() const;

  // The value names are those of the open key; "" names its default value.
  bool ValueExists(std::string_view name) const;
  TRegDataType GetDataType(std::string_view name) const;
  // "" for a missing value or when no key is open; ERegistryException for a value that is
  // no string (expandable strings are returned unexpanded).
  AnsiString ReadString(std::string_view name) const;
  // ERegistryException for a missing value or one that is no DWORD.
  std::int32_t ReadInteger(std::string_view name) const;
  // The strings of a multi-string value; ERegistryException for a missing one or another type.
  std::vector<AnsiString> ReadMultiString(std::string_view name) const;
  // Value names in the order they were written, subkey names in the registry's order.
  std::vector<AnsiString> GetValueNames() const;
  std::vector<AnsiString> GetKeyNames() const;

 private:
  struct Target {
    std::shared_ptr<const RegistryHive> Hive;
    const RegistryNode* Node = nullptr;
    AnsiString Path;
  };
  Target Resolve(std::string_view key) const;

  HKEY root_ = HKEY_CURRENT_USER;
  std::shared_ptr<const RegistryHive> hive_;
  const RegistryNode* current_ = nullptr;
  AnsiString currentPath_;
};

}  // namespace krp
