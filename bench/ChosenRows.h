#pragma once
// A lookup window for benchmarks: it answers every lookup with the same chosen rows, as a
// user who picks them all.
#include <span>
#include <utility>

#include "platform/Automation.h"

namespace krp {

class ChosenRows : public DispatchObject {
 public:
  explicit ChosenRows(Variant rows) : DispatchObject("Bench.F2Window"), rows_(std::move(rows)) {
    Method("F2GetData", [this](std::span<Variant>) { return rows_; });
  }

 private:
  Variant rows_;
};

}  // namespace krp
