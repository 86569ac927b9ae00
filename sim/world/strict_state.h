// The stricter world's state, kept in the world: the rules, each under its
// own switch (all off by default), and what each of them changed in a run.
// The hooks the operations call are in strict_rules.h.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim {

// The rules, numbered as the scenario format and `--strict-rule` name them.
struct StrictRules {
    bool vehicleDeleteNeedsOwnership = false;  // 1
    bool releaseNeedsOwnership = false;        // 2: and clears an owned ped's task
    bool seatQueriesFillSeats = false;         // 3
    bool modelsTakeMemory = false;             // 4
    bool gamePools = false;                    // 5
    bool otherScriptsPeds = false;             // 6
    bool anyDeleteNeedsOwnership = false;      // 7
    bool warpTakesAFrame = false;              // 8

    // Rule 3: the chance that asking for an empty seat fills it.
    double seatFillChance = 0.25;
    // Rule 4: the most models the script may keep resident at once.
    int modelBudget = 32;
    // Rule 5: pool slots held by the game's own population and other scripts.
    int reservedPeds = 0;
    int reservedVehicles = 0;
};

constexpr int StrictRuleCount = 8;

// Switches rule `number` (1 to 8) on or off; false for another number.
bool SetStrictRule(StrictRules& rules, int number, bool on);
bool StrictRuleOn(const StrictRules& rules, int number);
// Rules 1 to 6: the documented rules and the two the community reports.
void SetStandardStrictRules(StrictRules& rules);
bool AnyStrictRule(const StrictRules& rules);

// Something a rule changed, for the replay page.
struct StrictEvent {
    int frame = 0;
    std::string kind;  // "deleteRefused", "leftStanding", "taskCleared", "warpCancelled",
                       // "seatFilled", "modelRefused", "poolFull", "otherScriptOp"
    int32_t handle = 0;
    float x = 0.0f, y = 0.0f;
};

// What the rules changed in a run; carried across script restarts.
struct StrictCounts {
    int deletesRefused = 0;
    std::map<std::string, int> deletesRefusedByOp;
    int leftStanding = 0;      // of those, old vehicles whose replacement was just made
    int leftStandingNear = 0;  // of those, within a car's length of their replacement
    int tasksCleared = 0;      // owned peds whose task a release ended
    int warpsCancelled = 0;    // passengers left outside after their warp was cleared
    int outsideKept = 0;       // of those, ones whose delete was then refused: left standing
    int seatsFilled = 0;       // occupants made by seat queries
    int modelsPeak = 0;
    int modelRequestsRefused = 0;
    std::map<std::string, int> poolRefusals;          // by operation
    std::map<std::string, int> otherScriptOpsByKind;  // "task", "release", "delete", "other"
    std::vector<StrictEvent> events;                  // the first thousand of each kind
    std::map<std::string, int> eventsByKind;
};

// A warp that takes its seat on the next world step.
struct PendingWarp {
    int32_t ped = 0;
    int32_t vehicle = 0;
    int seat = -2;
};

struct StrictState {
    StrictRules rules;
    bool scenarioGavePools = false;  // rule 5 keeps a scenario's own pool sizes
    // The pool sizes before any rule changed them, taken on the first ApplyStrictRules.
    bool poolsTaken = false;
    int pedPool = 0;
    int vehiclePool = 0;
    uint64_t rngState = 0x5EA7F111ULL;
    std::set<uint32_t> residentModels;  // requested by the script, not yet released
    std::vector<PendingWarp> pendingWarps;
    std::set<int32_t> leftOutside;  // peds whose warp was cleared before it seated them
    StrictCounts counts;
};

}  // namespace sim
