#include "sim/report/summary_json.h"

#include "korvane_version.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/chaos/chaos.h"

namespace sim {

namespace {

using nlohmann::ordered_json;

double GameSeconds(const World& world, int frames) {
    return static_cast<double>(frames) * world.frameTimeMs / 1000.0;
}

// A count by vehicle type, with its total as the text shows it.
ordered_json ByTypeJson(const std::map<std::string, int>& byType) {
    int total = 0;
    ordered_json types = ordered_json::object();
    for (const auto& [type, n] : byType) {
        total += n;
        types[type] = n;
    }
    return ordered_json{{"total", total}, {"byType", types}};
}

// Every text drawn, most often first (the printed summary shows the first
// fifteen of the same order).
ordered_json StatusTexts(const World& world) {
    std::vector<std::pair<std::string, int>> texts(world.stats.statusTexts.begin(),
                                                   world.stats.statusTexts.end());
    std::stable_sort(texts.begin(), texts.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    ordered_json list = ordered_json::array();
    for (const auto& [text, times] : texts) {
        list.push_back(ordered_json{{"text", text}, {"times", times}});
    }
    return list;
}

ordered_json Chaos(const World& world) {
    const ChaosState& c = world.chaos;
    int64_t injected = 0;
    ordered_json kinds = ordered_json::object();
    for (size_t k = 0; k < static_cast<size_t>(ChaosKind::Count); ++k) {
        const ChaosKind kind = static_cast<ChaosKind>(k);
        if (kind != ChaosKind::GoneHandleQuery) {
            injected += c.counts[k];
        }
        ordered_json details = ordered_json::object();
        for (const auto& [detail, n] : c.details[k]) {
            details[detail] = n;
        }
        kinds[ChaosKindName(kind)] = ordered_json{{"count", c.counts[k]}, {"details", details}};
    }
    return ordered_json{
        {"rate", c.rate},
        {"faultsInjected", injected},
        {"kinds", kinds},
        {"longestPass",
         {{"frames", world.stats.longestPassFrames},
          {"gameSeconds", GameSeconds(world, world.stats.longestPassFrames)},
          {"endFrame", world.stats.longestPassEndFrame},
          {"passes", world.stats.passes}}},
        {"playerCarDeletedByScript", c.playerCarDeletedByScript},
        {"mostGoneTracked",
         {{"peds", c.mostGoneTrackedPeds}, {"vehicles", c.mostGoneTrackedVehicles}}},
        {"poolLimits", {{"peds", world.pedPoolLimit}, {"vehicles", world.vehiclePoolLimit}}}};
}

}  // namespace

ordered_json SummaryJson(const World& world, const RunReport& report) {
    const WorldStats& stats = world.stats;
    ordered_json summary;
    summary["version"] = KORVANE_VERSION;
    summary["scenario"] = report.scenario;
    summary["seed"] = report.seed;
    summary["frames"] = {{"run", report.framesRun},
                         {"requested", report.framesRequested},
                         {"gameSeconds", GameSeconds(world, report.framesRun)}};
    summary["plugin"] = {{"registered", report.registered},
                         {"scriptReturned", report.scriptReturned}};
    summary["scriptRestarts"] = {{"count", stats.scriptRestarts.size()},
                                 {"frames", stats.scriptRestarts}};
    summary["deepestScriptStackBytes"] = report.deepestScriptStack;
    summary["pluginDid"] = {{"vehiclesCreated", ByTypeJson(stats.vehiclesCreatedByType)},
                            {"replacements", ByTypeJson(stats.replacementsByType)},
                            {"roadNodeSpawns", ByTypeJson(stats.nodeSpawnsByType)},
                            {"vehiclesDeleted", stats.vehiclesDeleted},
                            {"pedsCreated", stats.pedsCreated},
                            {"pedsAdopted", stats.pedsAdopted},
                            {"pedsDeleted", stats.pedsDeleted},
                            {"entitiesReleased", stats.entitiesReleased},
                            {"platesWritten", stats.platesWritten},
                            {"parachutesGiven", stats.parachutesGiven},
                            {"aircraftTasks", stats.aircraftTasks},
                            {"rocketsFired", stats.rocketsFired},
                            {"largestTrackedPeds", stats.largestTrackedPeds},
                            {"largestTrackedVehicles", stats.largestTrackedVehicles},
                            {"statusTexts", StatusTexts(world)},
                            {"nativeCalls", stats.nativeCalls},
                            {"passes", stats.passes},
                            {"longestPassFrames", stats.longestPassFrames}};
    summary["worldDid"] = {{"ambientVehiclesSpawned", stats.ambientVehiclesSpawned},
                           {"ambientPedsSpawned", stats.ambientPedsSpawned},
                           {"entitiesCleanedUp", stats.entitiesCleanedUp},
                           {"parachuteLandings", stats.parachuteLandings},
                           {"fatalFalls", stats.fatalFalls},
                           {"vehiclesNow", CountEntities(world, EntityKind::Vehicle)},
                           {"pedsNow", CountEntities(world, EntityKind::Ped)}};
    summary["chaos"] = ChaosOn(world) ? Chaos(world) : ordered_json(nullptr);
    summary["hostError"] =
        report.hostError.empty() ? ordered_json(nullptr) : ordered_json(report.hostError);
    return summary;
}

}  // namespace sim
