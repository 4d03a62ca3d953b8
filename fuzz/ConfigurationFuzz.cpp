// Configuration files are edited by hand at every installation. The input is written as
// the installation's client or server configuration (VantorC.ini, VantorS.ini) and read as
// the module reads it, or read as a plain INI file, section by section, and written to.
// The readers report through ErrorCode and defaults, never by raising.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "lib/VantorINI.h"
#include "platform/IniFiles.h"
#include "platform/Registry.h"

namespace {

std::string& Folder() {
  static std::string folder;
  return folder;
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every read opens the file again, as the platform's INI reader does: memory is faster.
  std::error_code error;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "krp-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 0;
  Folder() = pattern;
  krp::LoadRegistryText(krp::DefaultInstallationRegistry(Folder()));
  return 0;
}

namespace {

void ReadAsConfiguration(const std::string& folder, std::string_view bytes, bool client) {
  using namespace krp;
  if (client) {
    WriteFile(folder + "/VantorC.ini", bytes);
    const TVantorIniC reader;
    for (const AnsiString& path : reader.WorkDLLPaths) ResolvePath(path, reader.ClientPath);
  } else {
    WriteFile(folder + "/VantorS.ini", bytes);
    const TVantorIniS reader;
    for (const AnsiString& path : reader.WorkDLLPaths) ResolvePath(path, reader.ServerPath);
  }
}

// A few sections and keys: each read opens and reads the whole file again. Then a copy is
// written to.
void ReadAndWriteAsIni(const std::string& folder, std::string_view bytes) {
  using namespace krp;
  WriteFile(folder + "/Plain.ini", bytes);
  TIniFile ini(folder + "/Plain.ini");
  const std::vector<AnsiString> sections = ini.ReadSections();
  for (std::size_t s = 0; s < sections.size() && s < 4; ++s) {
    const AnsiString& section = sections[s];
    ini.SectionExists(section);
    const std::vector<AnsiString> keys = ini.ReadSection(section);
    for (std::size_t k = 0; k < keys.size() && k < 4; ++k) {
      const AnsiString value = ini.ReadString(section, keys[k], "");
      UnscramblePassword(value);
      ResolvePath(value, folder);
      ini.ReadInteger(section, keys[k], -1);
    }
  }
  const std::string section = sections.empty() ? std::string("New") : std::string(sections.back());
  ini.ReadSectionValues(section);
  ini.ValueExists(section, "ServerName");
  ini.ReadBool(section, "SupportCallBack", false);
  try {
    ini.WriteString(section, "Written", "value");
    ini.WriteInteger(section, "Number", -7);
    ini.ReadString(section, "Written", "");
  } catch (const EIniFileException&) {
    // A file that cannot be written.
  }
}

}  // namespace

// Each reader reads the whole file many times over, so one input goes to one of them, by
// its length: the mutations that change the length move it from one to the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& folder = Folder();
  if (folder.empty()) return 0;
  switch (size % 3) {
    case 0:
      ReadAsConfiguration(folder, bytes, true);
      break;
    case 1:
      ReadAsConfiguration(folder, bytes, false);
      break;
    default:
      ReadAndWriteAsIni(folder, bytes);
      break;
  }
  return 0;
}
