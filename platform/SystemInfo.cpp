/*
 * Reports the process's user and the files it was loaded from on a POSIX system: the password
 * database for the user, the dynamic loader for modules and /proc/self/exe for the executable.
 * Each public getter checks a process-wide override first and asks the system only when none is
 * set. The overrides live in one mutex-guarded struct, reached through member pointers. System
 * answers are converted from UTF-8 to the ANSI code page, while overrides are returned as stored.
 */
#include "platform/SystemInfo.h"

#include <dlfcn.h>
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CodePage.h"

namespace krp {
namespace {

struct Overrides {
  std::mutex Mutex;
  std::optional<AnsiString> UserName;
  std::optional<AnsiString> ModuleFileName;
  std::optional<AnsiString> ExeFileName;
};

// A function-local static, so the overrides exist on first use, even when the caller is another
// static's initializer.
Overrides& TheOverrides() {
  static Overrides overrides;
  return overrides;
}

// Returns a copy taken under the lock, so the caller keeps its value even if another thread
// changes the override afterwards.
std::optional<AnsiString> Read(std::optional<AnsiString> Overrides::*member) {
  auto& overrides = TheOverrides();
  std::lock_guard lock(overrides.Mutex);
  return overrides.*member;
}

void Write(std::optional<AnsiString> Overrides::*member, std::optional<AnsiString> value) {
  auto& overrides = TheOverrides();
  std::lock_guard lock(overrides.Mutex);
  overrides.*member = std::move(value);
}

// If getpwuid_r fails (for example when the entry's strings do not fit the buffer) or finds no
// entry, USER from the environment is used. Failing both, the name is empty.
std::string LoginName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* result = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
      result->pw_name)
    return result->pw_name;
  if (const char* user = std::getenv("USER")) return user;
  return {};
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) return resolved;
  return path;
}

std::string ProcessExecutable() {
  std::vector<char> buffer(PATH_MAX + 1);
  // readlink writes no terminating zero, so only the returned length bounds the string. A failure
  // or an empty link answers empty.
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

// Keeps at most bufferChars - 1 characters, as a zero-terminated fixed buffer would: 260 keeps
// 259, 1 keeps none and 0 answers empty.
AnsiString Truncated(AnsiString name, std::size_t bufferChars) {
  if (bufferChars == 0) return {};
  if (name.size() > bufferChars - 1) name.resize(bufferChars - 1);
  return name;
}

}  // namespace

bool GetUserName(AnsiString& name, std::uint32_t bufferChars) {
  AnsiString user;
  if (auto fixed = Read(&Overrides::UserName)) {
    user = *fixed;
  } else {
    user = Utf8ToAnsi(LoginName(), GetACP());
  }
  // Even an empty name needs a character for the zero, so a bufferChars of 0 always fails.
  if (user.size() + 1 > bufferChars) {
    name.clear();
    return false;
  }
  name = user;
  return true;
}

void SetUserNameOverride(std::optional<AnsiString> name) {
  Write(&Overrides::UserName, std::move(name));
}

AnsiString GetModuleFileName(const void* address, std::size_t bufferChars) {
  if (!address) return Truncated(GetExeFileName(), bufferChars);
  if (auto fixed = Read(&Overrides::ModuleFileName)) return Truncated(*fixed, bufferChars);
  Dl_info info{};
  if (::dladdr(address, &info) == 0 || !info.dli_fname || !*info.dli_fname) return {};
  // The main program may be reported by the name it was started with; the executable's own
  // link gives its full name.
  std::string file = RealPath(info.dli_fname);
  std::string exe = ProcessExecutable();
  // Both paths go through realpath, so a relative or symlinked start name still matches; the match
  // answers through GetExeFileName, so its override covers the main program too.
  if (!exe.empty() && RealPath(exe) == file) return Truncated(GetExeFileName(), bufferChars);
  return Truncated(Utf8ToAnsi(file, GetACP()), bufferChars);
}

void SetModuleFileNameOverride(std::optional<AnsiString> fileName) {
  Write(&Overrides::ModuleFileName, std::move(fileName));
}

AnsiString GetExeFileName() {
  if (auto fixed = Read(&Overrides::ExeFileName)) return *fixed;
  return Utf8ToAnsi(ProcessExecutable(), GetACP());
}

void SetExeFileNameOverride(std::optional<AnsiString> fileName) {
  Write(&Overrides::ExeFileName, std::move(fileName));
}

}  // namespace krp
