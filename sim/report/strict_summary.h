// The summary's "Strict rules" section: what each rule of the stricter world
// changed in the run. Printed only when a rule is on.
#pragma once

#include <ostream>

#include "sim/world/world.h"

namespace sim {

void PrintStrictSummary(const World& world, std::ostream& out);

}  // namespace sim
