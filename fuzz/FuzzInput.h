#pragma once
// A fuzz input cut into the parts a target needs. Parts are lines, so that seeds and the
// inputs in the crashes folders stay readable and easy to write by hand: a target takes a
// pattern from one line, a JSON value from the next, and so on; the last part runs to the
// end of the input.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace krp::fuzz {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size)
      : rest_(reinterpret_cast<const char*>(data), size) {}

  bool Empty() const { return rest_.empty(); }
  // The next line, without its "\n"; empty once the input is used up.
  std::string_view Line() {
    const std::size_t end = rest_.find('\n');
    std::string_view line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return line;
  }
  // The next line as a decimal integer held to [lo, hi]; fallback when it is none.
  int Integer(int lo, int hi, int fallback) {
    const std::string_view line = Line();
    long long value = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), value);
    if (error != std::errc() || end == line.data()) return fallback;
    return static_cast<int>(value < lo ? lo : value > hi ? hi : value);
  }
  // Whatever is left.
  std::string_view Rest() {
    std::string_view rest = rest_;
    rest_ = {};
    return rest;
  }

 private:
  std::string_view rest_;
};

}  // namespace krp::fuzz
