// The settings file in the run's working folder, which the scenario's
// schedule and chaos both rewrite: what the run placed there is read once,
// before the first change, so that chaos can restore it.
#pragma once

#include <string>

#include "sim/world/world.h"

namespace sim {

bool ReadWholeFile(const std::string& path, std::string* text);
void WriteSettingsFile(const std::string& text);
void RemoveSettingsFile();
// Reads the file as the run placed it, once, before the first change.
void CaptureSettings(World& world);

}  // namespace sim
