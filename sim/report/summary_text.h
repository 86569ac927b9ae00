// What the text summary's sections share.
#pragma once

#include <map>
#include <string>

namespace sim {

// Counts by name as the summary shows them: "3 (CAR 2, PLANE 1)", or "0".
std::string ByType(const std::map<std::string, int>& byType);

}  // namespace sim
