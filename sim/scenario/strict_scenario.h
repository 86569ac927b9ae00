// The scenario's "strict" field: which of the stricter world's rules are on,
// and their settings (see docs/scenario-format.md).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "sim/world/strict_rules.h"

namespace sim {

// `true` turns on rules 1 to 6, `false` none; an object names each rule and
// setting. False with a message that names the field on a bad value.
bool ReadStrictRules(const nlohmann::json& j, const std::string& path, StrictRules* rules,
                     std::string* error);

}  // namespace sim
