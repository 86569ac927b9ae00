// The stricter world: rules of the game that the kinder world leaves out,
// each under its own switch, and what each of them changed in a run.
//
// Every rule is off by default, and with all of them off nothing here runs:
// the world answers exactly as it always did. The operations call the hooks
// below at the points where a rule changes their outcome; each hook does
// nothing unless its rule is on.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim {

struct World;
struct Entity;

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

// Takes the rules for the world: rule 5 sets the pool sizes (256 peds and 300
// vehicles unless the scenario gave its own) less the reserved slots. It may
// be applied again with other rules (the command line's after the scenario's).
void ApplyStrictRules(World& world, const StrictRules& rules);
bool StrictWorld(const World& world);

// Rules 1 and 7. `vehicleOp` tells DeleteVehicle from DeleteEntity and
// DeletePed. True when the delete is refused: the caller then only clears
// its handle variable.
bool StrictRefusesDelete(World& world, const Entity& entity, bool vehicleOp, const char* op);

// Rule 2. False when the release changes nothing (the script does not own
// the entity); otherwise it clears an owned ped's task, unless it keeps it.
bool StrictLetsRelease(World& world, Entity& entity);

// Rule 3: an empty seat of a vehicle the script does not own may be filled
// by the game when asked about; the new occupant's handle, or 0.
int32_t StrictSeatQuery(World& world, Entity& vehicle, int seat);

// Rule 4: whether a request for the model is taken (false past the budget),
// and the release that lets the model go.
bool StrictAdmitsModel(World& world, uint32_t model);
void StrictModelReleased(World& world, uint32_t model);
int StrictResidentModels(const World& world);

// Rule 5 and every rule's count: a creation of the script refused for a full pool.
void StrictNotePoolRefusal(World& world, const char* op);

// Rule 6: an operation of the script on a ped of another script, counted by
// kind; the caller passes the operation's name and the handles it names.
void StrictNoteOperation(World& world, const char* op, int32_t handle);

// Rule 8: whether the warp waits for the next world step; clearing a ped's
// tasks cancels a warp still waiting; the world step seats those that wait.
bool StrictDefersWarp(World& world, int32_t ped, int32_t vehicle, int seat);
void StrictCancelWarp(World& world, int32_t ped);
void StrictApplyWarps(World& world);

}  // namespace sim
