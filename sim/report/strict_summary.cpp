#include "sim/report/strict_summary.h"

#include <iomanip>
#include <map>
#include <string>

#include "sim/report/summary_text.h"
#include "sim/world/strict_rules.h"

namespace sim {

namespace {

void Row(std::ostream& out, const std::string& label, const std::string& value) {
    out << "  " << std::left << std::setw(25) << label << std::right << value << '\n';
}

std::string RulesOn(const StrictRules& rules) {
    std::string on;
    for (int n = 1; n <= StrictRuleCount; ++n) {
        if (StrictRuleOn(rules, n)) {
            on += (on.empty() ? "" : ", ") + std::to_string(n);
        }
    }
    return on;
}

}  // namespace

void PrintStrictSummary(const World& world, std::ostream& out) {
    const StrictRules& rules = world.strict.rules;
    if (!AnyStrictRule(rules)) {
        return;
    }
    const StrictCounts& c = world.strict.counts;
    out << "Strict rules:\n";
    Row(out, "Rules on", RulesOn(rules) + " (of " + std::to_string(StrictRuleCount) + ")");
    if (rules.vehicleDeleteNeedsOwnership || rules.anyDeleteNeedsOwnership) {
        Row(out, "Deletes refused", ByType(c.deletesRefusedByOp));
        Row(out, "Left standing",
            std::to_string(c.leftStanding) + " old vehicles where their replacement was made (" +
                std::to_string(c.leftStandingNear) + " within 5 m of it)");
    }
    if (rules.releaseNeedsOwnership) {
        Row(out, "Tasks cleared by release", std::to_string(c.tasksCleared));
    }
    if (rules.releaseNeedsOwnership || rules.warpTakesAFrame) {
        Row(out, "Warps cleared",
            std::to_string(c.warpsCancelled) + " passengers left outside their vehicle (" +
                std::to_string(c.outsideKept) + " of them standing: their delete refused)");
    }
    if (rules.seatQueriesFillSeats) {
        Row(out, "Seat occupants made", std::to_string(c.seatsFilled));
    }
    if (rules.modelsTakeMemory) {
        Row(out, "Models resident",
            "peak " + std::to_string(c.modelsPeak) + ", at the end " +
                std::to_string(StrictResidentModels(world)) + " (budget " +
                std::to_string(rules.modelBudget) + "); " + std::to_string(c.modelRequestsRefused) +
                " requests refused");
    }
    Row(out, "Refused by a full pool", ByType(c.poolRefusals));
    if (rules.gamePools) {
        Row(out, "Pools",
            std::to_string(world.pedPoolLimit + rules.reservedPeds) + " peds (" +
                std::to_string(rules.reservedPeds) + " held back), " +
                std::to_string(world.vehiclePoolLimit + rules.reservedVehicles) + " vehicles (" +
                std::to_string(rules.reservedVehicles) + " held back)");
    }
    if (rules.otherScriptsPeds) {
        Row(out, "Other scripts' peds", ByType(c.otherScriptOpsByKind) + " operations");
    }
}

}  // namespace sim
