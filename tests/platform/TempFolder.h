#pragma once
// A fresh folder of this machine for one test, removed with everything in it afterwards.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace krp::testing {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "krp-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, without a final "/".
  const std::string& Path() const { return path_; }
  std::string operator/(std::string_view relative) const {
    return path_ + "/" + std::string(relative);
  }

  // Writes bytes to a file under the folder (UTF-8 relative name), creating its folders.
  std::string Write(std::string_view relative, std::string_view bytes) const {
    std::filesystem::path file =
        std::filesystem::path(path_) / std::filesystem::path(std::string(relative));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  std::string Read(std::string_view relative) const {
    std::ifstream in(std::filesystem::path(path_) / std::filesystem::path(std::string(relative)),
                     std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string MakeFolder(std::string_view relative) const {
    std::filesystem::path folder =
        std::filesystem::path(path_) / std::filesystem::path(std::string(relative));
    std::filesystem::create_directories(folder);
    return folder.string();
  }

 private:
  std::string path_;
};

}  // namespace krp::testing
