// Configuration files are edited by hand at every installation. The input is written as
// the installation's client and server configuration (VantorC.ini, VantorS.ini) and read
// as the module reads them, then as a plain INI file, section by section; a copy is
// written to. The readers report through ErrorCode and defaults, never by raising.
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace krp;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string& folder = Folder();
  if (folder.empty()) return 0;
  WriteFile(folder + "/VantorC.ini", bytes);
  WriteFile(folder + "/VantorS.ini", bytes);

  const TVantorIniC client;
  const TVantorIniS server;
  for (const AnsiString& path : client.WorkDLLPaths) ResolvePath(path, client.ClientPath);

  // A few sections and keys: each read opens and reads the whole file again.
  const TIniFile ini(folder + "/VantorC.ini");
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
  if (!sections.empty()) {
    ini.ReadSectionValues(sections.front());
    ini.ValueExists(sections.front(), "ServerName");
    ini.ReadBool(sections.front(), "SupportCallBack", false);
  }

  WriteFile(folder + "/Scratch.ini", bytes);
  TIniFile scratch(folder + "/Scratch.ini");
  try {
    const auto written = scratch.ReadSections();
    const std::string section = written.empty() ? std::string("New") : std::string(written.back());
    scratch.WriteString(section, "Written", "value");
    scratch.WriteInteger(section, "Number", -7);
    scratch.ReadString(section, "Written", "");
  } catch (const EIniFileException&) {
    // A file that cannot be written.
  }
  return 0;
}
