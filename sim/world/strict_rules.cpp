#include "sim/world/strict_rules.h"

#include <algorithm>

#include "sim/world/entity_rules.h"
#include "sim/world/world.h"

namespace sim {

namespace {

// The game's pools, as the community's tools report them.
constexpr int GamePedPool = 256;
constexpr int GameVehiclePool = 300;
// A replacement is made where the old vehicle stood when it was chosen; the
// old one drives on while the model loads. Within this many metres the two
// stand in one place.
constexpr float SamePlaceMetres = 5.0f;
// The replay page shows the first events of each kind only; the counts hold them all.
constexpr int EventsKept = 1000;

bool* RuleSwitch(StrictRules& rules, int number) {
    switch (number) {
        case 1:
            return &rules.vehicleDeleteNeedsOwnership;
        case 2:
            return &rules.releaseNeedsOwnership;
        case 3:
            return &rules.seatQueriesFillSeats;
        case 4:
            return &rules.modelsTakeMemory;
        case 5:
            return &rules.gamePools;
        case 6:
            return &rules.otherScriptsPeds;
        case 7:
            return &rules.anyDeleteNeedsOwnership;
        case 8:
            return &rules.warpTakesAFrame;
        default:
            return nullptr;
    }
}

// The script owns what it created and has not released; another script's
// peds are never its own.
bool Owned(const Entity& e) {
    return e.missionEntity && !e.otherScript;
}

void Note(World& world, const char* kind, int32_t handle, Vec at) {
    StrictCounts& counts = world.strict.counts;
    if (counts.eventsByKind[kind]++ < EventsKept) {
        counts.events.push_back(StrictEvent{world.frame, kind, handle, at.x, at.y});
    }
}

// The vehicle the script made on this very frame in another's place: a
// replacement, made just before the old vehicle is deleted.
const Entity* ReplacementMadeNow(const World& world, const Entity& old) {
    const Entity* found = nullptr;
    for (const auto& [handle, e] : world.entities) {
        if (e.kind == EntityKind::Vehicle && e.createdByScript && e.createdFrame == world.frame &&
            handle != old.handle) {
            found = &e;
        }
    }
    return found;
}

bool Pending(const World& world, uint32_t model) {
    return std::any_of(world.streaming.begin(), world.streaming.end(),
                       [&](const StreamingRequest& r) { return r.model == model; });
}

}  // namespace

bool SetStrictRule(StrictRules& rules, int number, bool on) {
    bool* rule = RuleSwitch(rules, number);
    if (rule == nullptr) {
        return false;
    }
    *rule = on;
    return true;
}

bool StrictRuleOn(const StrictRules& rules, int number) {
    bool* rule = RuleSwitch(const_cast<StrictRules&>(rules), number);
    return rule != nullptr && *rule;
}

void SetStandardStrictRules(StrictRules& rules) {
    for (int n = 1; n <= 6; ++n) {
        SetStrictRule(rules, n, true);
    }
}

bool AnyStrictRule(const StrictRules& rules) {
    for (int n = 1; n <= StrictRuleCount; ++n) {
        if (StrictRuleOn(rules, n)) {
            return true;
        }
    }
    return false;
}

bool StrictWorld(const World& world) {
    return AnyStrictRule(world.strict.rules);
}

void ApplyStrictRules(World& world, const StrictRules& rules) {
    StrictState& strict = world.strict;
    strict.rules = rules;
    if (!strict.poolsTaken) {
        strict.poolsTaken = true;
        strict.pedPool = world.pedPoolLimit;
        strict.vehiclePool = world.vehiclePoolLimit;
    }
    world.pedPoolLimit = strict.pedPool;
    world.vehiclePoolLimit = strict.vehiclePool;
    if (!rules.gamePools) {
        return;
    }
    if (!strict.scenarioGavePools) {
        world.pedPoolLimit = GamePedPool;
        world.vehiclePoolLimit = GameVehiclePool;
    }
    world.pedPoolLimit = std::max(1, world.pedPoolLimit - rules.reservedPeds);
    world.vehiclePoolLimit = std::max(1, world.vehiclePoolLimit - rules.reservedVehicles);
}

bool StrictRefusesDelete(World& world, const Entity& entity, bool vehicleOp, const char* op) {
    const StrictRules& rules = world.strict.rules;
    const bool needsOwnership =
        vehicleOp ? rules.vehicleDeleteNeedsOwnership : rules.anyDeleteNeedsOwnership;
    if (!needsOwnership || Owned(entity)) {
        return false;
    }
    StrictCounts& counts = world.strict.counts;
    ++counts.deletesRefused;
    ++counts.deletesRefusedByOp[op];
    Note(world, "deleteRefused", entity.handle, entity.position);
    if (world.strict.leftOutside.erase(entity.handle) != 0) {
        ++counts.outsideKept;
    }
    if (entity.kind == EntityKind::Vehicle) {
        if (const Entity* replacement = ReplacementMadeNow(world, entity)) {
            ++counts.leftStanding;
            if (Distance2D(replacement->position, entity.position) <= SamePlaceMetres) {
                ++counts.leftStandingNear;
            }
            Note(world, "leftStanding", entity.handle, entity.position);
        }
    }
    return true;
}

bool StrictLetsRelease(World& world, Entity& entity) {
    if (!world.strict.rules.releaseNeedsOwnership) {
        return true;
    }
    if (!Owned(entity)) {
        return false;
    }
    if (entity.kind == EntityKind::Ped && !entity.keepTask) {
        const bool warping =
            std::any_of(world.strict.pendingWarps.begin(), world.strict.pendingWarps.end(),
                        [&](const PendingWarp& w) { return w.ped == entity.handle; });
        if (entity.activeTask >= 0 || warping) {
            ++world.strict.counts.tasksCleared;
            Note(world, "taskCleared", entity.handle, entity.position);
        }
        // As clearing its tasks at once would: it stops where it is.
        entity.activeTask = -1;
        entity.fighting.clear();
        entity.fleeing = false;
        entity.ragdoll = false;
        if (entity.vehicle == 0) {
            entity.velocity = Vec{};
        }
        StrictCancelWarp(world, entity.handle);
    }
    return true;
}

int32_t StrictSeatQuery(World& world, Entity& vehicle, int seat) {
    const StrictRules& rules = world.strict.rules;
    const size_t index = static_cast<size_t>(seat + 1);
    if (!rules.seatQueriesFillSeats || Owned(vehicle) || !vehicle.alive || seat < -1 ||
        index >= vehicle.occupants.size() || vehicle.occupants[index] != 0 ||
        vehicle.handle == world.playerLastVehicle) {
        return 0;
    }
    const Entity* player = FindEntity(world, world.playerPed);
    if ((player != nullptr && player->vehicle == vehicle.handle) ||
        CountEntities(world, EntityKind::Ped) >= world.pedPoolLimit) {
        return 0;
    }
    const double draw = static_cast<double>(SplitMix64(world.strict.rngState) >> 11) / 0x1p53;
    if (!(draw < rules.seatFillChance)) {
        return 0;
    }
    int pedType = 4;
    uint32_t model = 0;
    if (seat == -1) {
        RandomDriverFor(world, &vehicle, &pedType, &model);
    } else {
        RandomCivilian(world, &pedType, &model);
    }
    const int32_t vehicleHandle = vehicle.handle;
    const Vec at = vehicle.position;
    const int32_t ped = CreatePed(world, model, pedType, at);
    if (ped == 0 || !SeatPed(world, ped, vehicleHandle, seat)) {
        return 0;
    }
    world.entities.at(ped).ambient = true;
    ++world.strict.counts.seatsFilled;
    Note(world, "seatFilled", ped, at);
    return ped;
}

int StrictResidentModels(const World& world) {
    int resident = 0;
    for (uint32_t model : world.strict.residentModels) {
        if (world.loadedModels.count(model) != 0 || Pending(world, model)) {
            ++resident;
        }
    }
    return resident;
}

bool StrictAdmitsModel(World& world, uint32_t model) {
    if (!world.strict.rules.modelsTakeMemory) {
        return true;
    }
    StrictState& strict = world.strict;
    // A model the streamer gave up on holds no memory any more.
    for (auto it = strict.residentModels.begin(); it != strict.residentModels.end();) {
        const bool holds = world.loadedModels.count(*it) != 0 || Pending(world, *it);
        it = holds ? std::next(it) : strict.residentModels.erase(it);
    }
    const bool present = world.loadedModels.count(model) != 0 || Pending(world, model);
    if (!present && static_cast<int>(strict.residentModels.size()) >= strict.rules.modelBudget) {
        ++strict.counts.modelRequestsRefused;
        Note(world, "modelRefused", 0, Vec{});
        return false;
    }
    strict.residentModels.insert(model);
    strict.counts.modelsPeak =
        std::max(strict.counts.modelsPeak, static_cast<int>(strict.residentModels.size()));
    return true;
}

void StrictModelReleased(World& world, uint32_t model) {
    world.strict.residentModels.erase(model);
}

void StrictNotePoolRefusal(World& world, const char* op) {
    if (!StrictWorld(world)) {
        return;
    }
    ++world.strict.counts.poolRefusals[op];
    Note(world, "poolFull", 0, Vec{});
}

void StrictNoteOperation(World& world, const char* op, int32_t handle) {
    if (!world.strict.rules.otherScriptsPeds) {
        return;
    }
    const Entity* ped = FindEntity(world, handle);
    if (ped == nullptr || !ped->otherScript) {
        return;
    }
    const std::string name = op;
    const auto startsWith = [&](const char* head) { return name.rfind(head, 0) == 0; };
    if (startsWith("Get") || startsWith("Is") || startsWith("Has") || startsWith("Does") ||
        startsWith("Can") || name == "EntityExists") {
        return;  // a question changes nothing
    }
    const char* kind = startsWith("Delete")                               ? "delete"
                       : name.find("NoLongerNeeded") != std::string::npos ? "release"
                       : startsWith("Task") || startsWith("ClearPed")     ? "task"
                                                                          : "other";
    ++world.strict.counts.otherScriptOpsByKind[kind];
    Note(world, "otherScriptOp", handle, ped->position);
}

bool StrictDefersWarp(World& world, int32_t ped, int32_t vehicle, int seat) {
    if (!world.strict.rules.warpTakesAFrame) {
        return false;
    }
    // A new warp takes the place of one still waiting.
    std::vector<PendingWarp>& warps = world.strict.pendingWarps;
    warps.erase(std::remove_if(warps.begin(), warps.end(),
                               [&](const PendingWarp& w) { return w.ped == ped; }),
                warps.end());
    warps.push_back(PendingWarp{ped, vehicle, seat});
    return true;
}

void StrictCancelWarp(World& world, int32_t ped) {
    std::vector<PendingWarp>& warps = world.strict.pendingWarps;
    for (auto it = warps.begin(); it != warps.end();) {
        if (it->ped != ped) {
            ++it;
            continue;
        }
        if (const Entity* e = FindEntity(world, ped)) {
            ++world.strict.counts.warpsCancelled;
            world.strict.leftOutside.insert(ped);
            Note(world, "warpCancelled", ped, e->position);
        }
        it = warps.erase(it);
    }
}

void StrictApplyWarps(World& world) {
    std::vector<PendingWarp> warps;
    warps.swap(world.strict.pendingWarps);
    for (const PendingWarp& w : warps) {
        SeatPed(world, w.ped, w.vehicle, w.seat);
    }
}

}  // namespace sim
