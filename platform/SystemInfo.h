#pragma once
// Who and where the process is: the Windows user name, the file of a loaded module and
// of the host executable. Each can be overridden, for tests and for hosts that stand in
// for a particular installation. Names are bytes in the process ANSI code page.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Strings.h"

namespace krp {

// As the platform's user-name call with a buffer of bufferChars characters, the final
// zero included: false, and name emptied, when the name does not fit (a 32-character
// buffer takes at most 31). The name is the override if one is set, else the login name
// of the process's user.
bool GetUserName(AnsiString& name, std::uint32_t bufferChars);
void SetUserNameOverride(std::optional<AnsiString> name);

// The full file name of the module that holds address (pass the address of a function or
// variable of the module itself); a null address answers the executable's. At most
// bufferChars - 1 characters are returned, as with the platform's fixed buffers (260).
// While an override is set, every non-null address answers it.
AnsiString GetModuleFileName(const void* address, std::size_t bufferChars = 260);
void SetModuleFileNameOverride(std::optional<AnsiString> fileName);

// The host executable's full file name (the program of the process, not a library).
AnsiString GetExeFileName();
void SetExeFileNameOverride(std::optional<AnsiString> fileName);

}  // namespace krp
