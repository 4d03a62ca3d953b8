#pragma once
// Loading a library by file name and resolving a function by name. The file name is a
// Windows-form or local path, found through the path mapping (FileSystem.h); a library
// named "X.dll" that is not there is looked for as "X.so" in the same folder, the form a
// library of this machine takes. Failures answer a null handle or function, as on Windows.
//
// A bare name ("Pixbank.dll") is looked for in the program's folder, then in the folder
// given to SetDllDirectory, then in the current folder, and last by the system's own
// search. A host whose module sits elsewhere than the program names the module's folder
// there, so that the libraries the module loads by name are found beside it.
#include <string>
#include <string_view>

namespace krp {

using HMODULE = void*;

HMODULE LoadLibrary(std::string_view fileName);
// Replaces the extra folder of the bare-name search; "" removes it. Always true.
bool SetDllDirectory(std::string_view folder);
void* GetProcAddress(HMODULE library, std::string_view name);
bool FreeLibrary(HMODULE library);
// What went wrong with the last failed call on this thread, for diagnostics.
std::string LastLibraryError();

}  // namespace krp
