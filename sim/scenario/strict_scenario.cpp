#include "sim/scenario/strict_scenario.h"

#include <utility>

namespace sim {

namespace {

using nlohmann::json;

// The rules' names in the scenario, in the order of their numbers.
const char* const RuleNames[StrictRuleCount] = {"vehicleDeleteNeedsOwnership",
                                                "releaseNeedsOwnership",
                                                "seatQueriesFillSeats",
                                                "modelsTakeMemory",
                                                "gamePools",
                                                "otherScriptsPeds",
                                                "anyDeleteNeedsOwnership",
                                                "warpTakesAFrame"};

struct Reader {
    const std::string& path;
    std::string* error;

    bool Fail(const std::string& field, const std::string& what) {
        if (error != nullptr) {
            *error = (field.empty() ? path : path + "." + field) + ": " + what;
        }
        return false;
    }

    bool Count(const json& v, const std::string& field, int min, int* out) {
        if (!v.is_number_integer() || v.get<int64_t>() < min || v.get<int64_t>() > 1000000) {
            return Fail(field, "expected a whole number from " + std::to_string(min));
        }
        *out = v.get<int>();
        return true;
    }

    bool Reserved(const json& v, StrictRules* rules) {
        if (!v.is_object()) {
            return Fail("reserved", "expected an object");
        }
        for (const auto& item : v.items()) {
            const std::string field = "reserved." + item.key();
            if (item.key() == "peds") {
                if (!Count(item.value(), field, 0, &rules->reservedPeds)) {
                    return false;
                }
            } else if (item.key() == "vehicles") {
                if (!Count(item.value(), field, 0, &rules->reservedVehicles)) {
                    return false;
                }
            } else {
                return Fail(field, "unknown field");
            }
        }
        return true;
    }

    bool Field(const std::string& key, const json& v, StrictRules* rules) {
        for (int n = 1; n <= StrictRuleCount; ++n) {
            if (key == RuleNames[n - 1]) {
                if (!v.is_boolean()) {
                    return Fail(key, "expected true or false");
                }
                SetStrictRule(*rules, n, v.get<bool>());
                return true;
            }
        }
        if (key == "seatFillChance") {
            if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0) {
                return Fail(key, "expected a chance from 0 to 1");
            }
            rules->seatFillChance = v.get<double>();
            return true;
        }
        if (key == "modelBudget") {
            return Count(v, key, 1, &rules->modelBudget);
        }
        if (key == "reserved") {
            return Reserved(v, rules);
        }
        return Fail(key, "unknown field");
    }
};

}  // namespace

bool ReadStrictRules(const json& j, const std::string& path, StrictRules* rules,
                     std::string* error) {
    Reader reader{path, error};
    if (j.is_boolean()) {
        *rules = StrictRules{};
        if (j.get<bool>()) {
            SetStandardStrictRules(*rules);
        }
        return true;
    }
    if (!j.is_object()) {
        return reader.Fail("", "expected true, false or an object");
    }
    StrictRules read;
    for (const auto& item : j.items()) {
        if (!reader.Field(item.key(), item.value(), &read)) {
            return false;
        }
    }
    *rules = std::move(read);
    return true;
}

}  // namespace sim
