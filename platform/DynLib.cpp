#include "platform/DynLib.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>

#include "platform/FileNames.h"
#include "platform/FileSystem.h"
#include "platform/SystemInfo.h"
#include "platform/TextCase.h"

namespace krp {
namespace {

thread_local std::string gLastError;

std::mutex& DllDirectoryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& DllDirectory() {
  static std::string folder;
  return folder;
}

void Fail(std::string message) {
  gLastError = std::move(message);
}

std::string DlError(const std::string& fallback) {
  const char* text = ::dlerror();
  return text ? std::string(text) : fallback;
}

// The file, or the .so of a .dll that is not there.
std::optional<std::string> Existing(const std::string& name) {
  if (FileExists(name)) return MapPath(name);
  if (SameTextOrdinal(ExtractFileExt(name), ".dll")) {
    std::string local = ChangeFileExt(name, ".so");
    if (FileExists(local)) return MapPath(local);
  }
  return std::nullopt;
}

// A name with a folder is looked for there; a bare name in the program's folder, the
// folder SetDllDirectory named and the current one, as the platform searches.
std::optional<std::string> FindLibrary(std::string_view fileName) {
  std::string name(fileName);
  if (name.empty()) return std::nullopt;
  if (LastDelimiter("\\/:", name) != std::string_view::npos) return Existing(name);
  if (auto beside =
          Existing(IncludeTrailingPathDelimiter(ExtractFilePath(GetExeFileName())) + name))
    return beside;
  std::string extra;
  {
    std::lock_guard lock(DllDirectoryMutex());
    extra = DllDirectory();
  }
  if (!extra.empty()) {
    if (auto found = Existing(IncludeTrailingPathDelimiter(extra) + name)) return found;
  }
  return Existing(name);
}

}  // namespace

HMODULE LoadLibrary(std::string_view fileName) {
  std::string file;
  if (auto found = FindLibrary(fileName)) {
    file = *found;
  } else if (!fileName.empty() && LastDelimiter("\\/:", fileName) == std::string_view::npos) {
    // A bare name the program's folder does not hold: the system's own search.
    file = std::string(fileName);
  } else {
    Fail("library not found: " + std::string(fileName));
    return nullptr;
  }
  HMODULE handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) Fail(DlError("cannot load " + file));
  return handle;
}

bool SetDllDirectory(std::string_view folder) {
  std::lock_guard lock(DllDirectoryMutex());
  DllDirectory() = std::string(folder);
  return true;
}

void* GetProcAddress(HMODULE library, std::string_view name) {
  if (!library) {
    Fail("no library");
    return nullptr;
  }
  ::dlerror();
  void* symbol = ::dlsym(library, std::string(name).c_str());
  if (!symbol) Fail(DlError("no function " + std::string(name)));
  return symbol;
}

bool FreeLibrary(HMODULE library) {
  if (!library) {
    Fail("no library");
    return false;
  }
  if (::dlclose(library) != 0) {
    Fail(DlError("cannot unload"));
    return false;
  }
  return true;
}

std::string LastLibraryError() {
  return gLastError;
}

}  // namespace krp
