// The run's summary as JSON (korvane-sim --summary-json): every figure the
// printed summary shows, under names a program can read, for tests and tools
// that would otherwise scrape the text. docs/simulator.md lists the fields.
#pragma once

#include <nlohmann/json.hpp>

#include "sim/report/summary.h"
#include "sim/world/world.h"

namespace sim {

// Keys in the order the printed summary shows them.
nlohmann::ordered_json SummaryJson(const World& world, const RunReport& report);

}  // namespace sim
