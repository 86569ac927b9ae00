#include "sim/ops/ops_common.h"
#include "sim/world/strict_rules.h"

namespace sim {

void ReleaseThroughRef(World& world, NativeCall& call, const EntityKind* kind) {
    const int32_t* ref = call.Ptr<int32_t>(0);
    if (!ref) {
        return;
    }
    Entity* e = FindEntity(world, *ref);
    if (e && (!kind || e->kind == *kind) && StrictLetsRelease(world, *e)) {
        ReleaseToWorld(world, *e);
    }
}

void DeleteThroughRef(World& world, NativeCall& call, const EntityKind* kind) {
    int32_t* ref = call.Ptr<int32_t>(0);
    if (!ref) {
        return;
    }
    Entity* e = FindEntity(world, *ref);
    const bool vehicleOp = kind && *kind == EntityKind::Vehicle;
    const char* op = !kind ? "DeleteEntity" : vehicleOp ? "DeleteVehicle" : "DeletePed";
    if (e && (!kind || e->kind == *kind) && StrictRefusesDelete(world, *e, vehicleOp, op)) {
        *ref = 0;  // the variable is cleared, the entity stays
        return;
    }
    if (e && (!kind || e->kind == *kind) && e->handle != world.playerPed) {
        if (e->kind == EntityKind::Vehicle) {
            ++world.stats.vehiclesDeleted;
        } else if (e->kind == EntityKind::Ped) {
            ++world.stats.pedsDeleted;
        }
        RemoveEntity(world, e->handle);
    }
    *ref = 0;
}

const char* KeepText(World& world, const std::string& text) {
    world.textResult = text;
    return world.textResult.c_str();
}

}  // namespace sim
