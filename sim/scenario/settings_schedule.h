// The scenario's schedule of settings-file changes: on its frame, each change
// replaces Korvane.ini in the run's working folder (or removes it), as a
// player editing the file while the game runs would.
#pragma once

#include "sim/world/world.h"

namespace sim {

// Makes the world apply its `settingsChanges` at the end of each step.
void ScheduleSettingsChanges(World& world);

}  // namespace sim
