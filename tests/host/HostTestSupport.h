#pragma once
// What the host's tests share: events captured in memory, a session wired to the real
// partners, and the fake module loaded into the test's own process.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/EventWriter.h"
#include "host/HostSession.h"
#include "partners/Partners.h"
#include "platform/DynLib.h"

namespace krp::host::testing {

// An event writer whose lines the test reads back.
class CapturedEvents {
 public:
  CapturedEvents() : file_(open_memstream(&buffer_, &size_)), writer_(file_) {}
  ~CapturedEvents() {
    std::fclose(file_);
    std::free(buffer_);
  }
  CapturedEvents(const CapturedEvents&) = delete;
  CapturedEvents& operator=(const CapturedEvents&) = delete;

  EventWriter& Writer() { return writer_; }
  std::vector<std::string> Lines() {
    std::fflush(file_);
    std::vector<std::string> lines;
    std::istringstream in(std::string(buffer_, size_));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
  EventWriter writer_;
};

// The reference partners on a fresh in-memory database, for one test.
class PartnersTest : public ::testing::Test {
 protected:
  void SetUp() override { partners::RegisterPartners(store_); }
  void TearDown() override { partners::UnregisterPartners(); }

  partners::PartnerStore store_;
};

// The fake module's GetController; the module stays loaded for the rest of the process.
inline GetControllerFunc FakeModuleEntry() {
  static HMODULE module = LoadLibrary(KRP_FAKE_MODULE);
  return reinterpret_cast<GetControllerFunc>(GetProcAddress(module, kGetControllerName));
}

}  // namespace krp::host::testing
