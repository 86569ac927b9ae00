// The faults chaos injects inside the operations: chaos becomes the world's
// operation layer, which runs every operation, counts queries on gone
// handles and, for the operations in its table, now and then answers as a
// misbehaving game.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "sim/chaos/chaos.h"
#include "sim/ops/op_table.h"
#include "sim/ops/ops_common.h"

namespace sim {

namespace {

uint64_t FloatSlot(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The faults an operation may meet, by the operation's name in the host's
// table: its own table of chaos, built once.
enum Fault : uint32_t {
    Creation = 1u << 0,       // answers 0 as if the pool were full
    CanCreatePed = 1u << 1,   // says no as if the pool were full
    TextQuery = 1u << 2,      // answers with a null address
    PlateText = 1u << 3,      // has no text for a vehicle that is gone
    SafePoint = 1u << 4,      // finds nothing and writes nothing
    Control = 1u << 5,        // never grants control
    ModelRequest = 1u << 6,   // the model never loads
    Deletion = 1u << 7,       // counted when it deletes the player's car
    NearbyCount = 1u << 8,    // the count out of range
    RayHit = 1u << 9,         // a hit without its entity
    RoadNode = 1u << 10,      // the node off the road
    RandomDriver = 1u << 11,  // a driver of any ped type
};

struct OpFaults {
    const char* op;
    uint32_t faults;
};

const OpFaults FaultsByOperation[] = {
    {"CreateVehicle", Creation},
    {"CreateRandomPed", Creation},
    {"CreateRandomPedAsDriver", Creation | RandomDriver},
    {"CreatePedInsideVehicle", Creation},
    {"CanCreateRandomPed", CanCreatePed},
    {"GetVehicleNumberPlateText", TextQuery | PlateText},
    {"GetDisplayNameFromVehicleModel", TextQuery},
    {"GetSafeCoordForPed", SafePoint},
    {"HasControlOfEntity", Control},
    {"RequestModel", ModelRequest},
    {"DeleteEntity", Deletion},
    {"DeleteVehicle", Deletion},
    {"GetPedNearbyVehicles", NearbyCount},
    {"GetShapeTestResult", RayHit},
    {"GetNthClosestVehicleNodeWithHeading", RoadNode},
};

// The faults of every operation, in the order of the host's table.
const std::vector<uint32_t>& ChaosTable() {
    static const std::vector<uint32_t> table = [] {
        const std::vector<OpSpec>& ops = OpTable();
        std::vector<uint32_t> faults(ops.size(), 0);
        for (const OpFaults& entry : FaultsByOperation) {
            bool found = false;
            for (size_t i = 0; i < ops.size(); ++i) {
                if (std::strcmp(ops[i].name, entry.op) == 0) {
                    faults[i] = entry.faults;
                    found = true;
                }
            }
            if (!found) {
                std::fprintf(stderr, "korvane-sim: chaos names an unknown operation %s\n",
                             entry.op);
                std::abort();
            }
        }
        return faults;
    }();
    return table;
}

// Whether the call names an entity that no longer exists. The values 0, -1
// and 1 mean "none", "ignore nothing" and "anyone" to some operations.
bool NamesGoneEntity(World& world, const OpSpec& op, const NativeCall& call) {
    for (size_t i = 0; i < op.args.size() && i < call.slots.size(); ++i) {
        int32_t handle = 0;
        if (op.args[i] == ArgKind::Handle) {
            handle = call.Int(static_cast<int>(i));
        } else if (op.args[i] == ArgKind::HandleRef) {
            const int32_t* ref = call.Ptr<int32_t>(static_cast<int>(i));
            handle = ref != nullptr ? *ref : 0;
        }
        if (handle != 0 && handle != -1 && handle != 1 && FindEntity(world, handle) == nullptr) {
            return true;
        }
    }
    return false;
}

// The nearby-vehicle count: negative, or beyond what the buffer holds. The
// handles written stay within the buffer.
void NearbyCountOutOfRange(World& world, NativeCall& call) {
    const int32_t* buffer = call.Ptr<int32_t>(1);
    const int32_t capacity = buffer != nullptr ? buffer[0] : 0;
    CountChaos(world, ChaosKind::CountOutOfRange, "nearby vehicles");
    switch (ChaosRange(world, 0, 4)) {
        case 0:
            call.ReturnInt(-1);
            break;
        case 1:
            call.ReturnInt(INT_MIN);
            break;
        case 2:
            call.ReturnInt(capacity < INT_MAX ? capacity + 1 : capacity);
            break;
        default:
            call.ReturnInt(INT_MAX);
            break;
    }
}

// Moves the node the query wrote off the road, into the middle of a block.
void NodeOffRoad(World& world, NativeCall& call) {
    void* out = call.Ptr<void>(4);
    if (out == nullptr) {
        return;
    }
    const char* bytes = static_cast<const char*>(out);
    Vec node;
    std::memcpy(&node.x, bytes + 0, 4);
    std::memcpy(&node.y, bytes + 8, 4);
    std::memcpy(&node.z, bytes + 16, 4);
    const Vec off{node.x + 37.0f, node.y + 41.0f, node.z};
    NativeCall probe;
    probe.slots.resize(4);
    probe.slots[0] = FloatSlot(off.x);
    probe.slots[1] = FloatSlot(off.y);
    probe.slots[2] = FloatSlot(off.z);
    Op_IsPointOnRoad(world, probe);
    if (probe.result[0] == 0) {
        WriteVec3(out, off);
        CountChaos(world, ChaosKind::NodeOffRoad);
    }
}

void AroundOperation(World& world, const OpSpec& op, NativeCall& call) {
    const uint32_t faults = ChaosTable()[static_cast<size_t>(&op - OpTable().data())];
    const OpImpl impl = op.impl;
    const double rate = world.chaos.rate;
    const bool gone = NamesGoneEntity(world, op, call);
    if (gone) {
        CountChaos(world, ChaosKind::GoneHandleQuery);
        if ((faults & PlateText) != 0) {
            call.ReturnText(nullptr);  // the game has no text for a vehicle that is gone
            return;
        }
    }
    if ((faults & Creation) != 0 && ChaosRoll(world, ChaosKind::PoolFull, rate)) {
        CountChaos(world, ChaosKind::PoolFull, op.name);
        call.ReturnInt(0);
        return;
    }
    if ((faults & CanCreatePed) != 0 && ChaosRoll(world, ChaosKind::PoolFull, rate)) {
        CountChaos(world, ChaosKind::PoolFull, op.name);
        call.ReturnBool(false);
        return;
    }
    if ((faults & TextQuery) != 0 && ChaosRoll(world, ChaosKind::NullText, rate)) {
        CountChaos(world, ChaosKind::NullText, op.name);
        call.ReturnText(nullptr);
        return;
    }
    if ((faults & SafePoint) != 0 && ChaosRoll(world, ChaosKind::NoSafePoint, rate)) {
        CountChaos(world, ChaosKind::NoSafePoint);
        call.ReturnBool(false);
        return;
    }
    if ((faults & Control) != 0) {
        Entity* e = FindEntity(world, call.Int(0));
        if (e != nullptr && e->scriptControlled &&
            ChaosRoll(world, ChaosKind::ControlNeverGranted, rate)) {
            e->scriptControlled = false;
            e->controlDelayFrames = INT_MAX;
            CountChaos(world, ChaosKind::ControlNeverGranted);
        }
    }
    if ((faults & ModelRequest) != 0) {
        const uint32_t model = call.Hash(0);
        if (world.knownModelHashes.count(model) && !world.loadedModels.count(model) &&
            !world.neverLoadingModels.count(model) &&
            ChaosRoll(world, ChaosKind::ModelNeverLoads, rate)) {
            world.neverLoadingModels.insert(model);
            world.chaos.stalledModels.insert(model);
            CountChaos(world, ChaosKind::ModelNeverLoads);
        }
    }
    if ((faults & Deletion) != 0) {
        const int32_t* ref = call.Ptr<int32_t>(0);
        const Entity* player = FindEntity(world, world.playerPed);
        if (ref != nullptr && *ref != 0 && player != nullptr && player->vehicle == *ref) {
            ++world.chaos.playerCarDeletedByScript;
        }
    }

    impl(world, call);

    if ((faults & NearbyCount) != 0 && ChaosRoll(world, ChaosKind::CountOutOfRange, rate)) {
        NearbyCountOutOfRange(world, call);
    } else if ((faults & RayHit) != 0 && call.result[0] != 0) {
        int32_t* hit = call.Ptr<int32_t>(1);
        int32_t* entity = call.Ptr<int32_t>(4);
        // Rays are few: one hit in four comes back without its entity.
        if (hit != nullptr && *hit != 0 && entity != nullptr &&
            ChaosRoll(world, ChaosKind::RayWithoutEntity, 0.25)) {
            *entity = 0;
            CountChaos(world, ChaosKind::RayWithoutEntity);
        }
    } else if ((faults & RoadNode) != 0 && call.result[0] != 0 &&
               ChaosRoll(world, ChaosKind::NodeOffRoad, rate)) {
        NodeOffRoad(world, call);
    } else if ((faults & RandomDriver) != 0 && ChaosRoll(world, ChaosKind::OddDriverType, rate)) {
        const int32_t created = static_cast<int32_t>(static_cast<uint32_t>(call.result[0]));
        if (Entity* driver = FindPed(world, created)) {
            driver->pedType = ChaosRange(world, 0, 30);
            CountChaos(world, ChaosKind::OddDriverType);
        }
    }
}

}  // namespace

void InstallChaos(World& world) {
    if (!ChaosOn(world)) {
        return;
    }
    world.operationLayer = AroundOperation;
    for (void (*event)(World&) : world.afterStep) {
        if (event == ChaosAtYield) {
            return;
        }
    }
    world.afterStep.push_back(ChaosAtYield);
}

}  // namespace sim
