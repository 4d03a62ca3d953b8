#pragma once
// Loading a library by file name and resolving a function by name. The file name is a
// Windows-form or local path, found through the path mapping (FileSystem.h); a library
// named "X.dll" that is not there is looked for as "X.so" in the same folder, the form a
// library of this machine takes. Failures answer a null handle or function, as on Windows.
#include <string>
#include <string_view>

namespace krp {

using HMODULE = void*;

HMODULE LoadLibrary(std::string_view fileName);
void* GetProcAddress(HMODULE library, std::string_view name);
bool FreeLibrary(HMODULE library);
// What went wrong with the last failed call on this thread, for diagnostics.
std::string LastLibraryError();

}  // namespace krp
