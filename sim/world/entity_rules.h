// The rules of the world's entities that the operations and the world's own
// step share: typed lookups, model facts, tasks, handing entities back to
// the world, and peds created on the script's behalf.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "sim/world/world.h"

namespace sim {

// Lookups that also check the kind; null otherwise.
inline Entity* FindPed(World& world, int32_t handle) {
    Entity* e = FindEntity(world, handle);
    return e && e->kind == EntityKind::Ped ? e : nullptr;
}
inline Entity* FindVehicle(World& world, int32_t handle) {
    Entity* e = FindEntity(world, handle);
    return e && e->kind == EntityKind::Vehicle ? e : nullptr;
}

// The vehicle type of a model; Car for a model known only by name.
VehicleType ModelType(const World& world, uint32_t model);
bool IsCarType(VehicleType type);       // cars, amphibious cars and the submarine car
bool IsQuadbikeType(VehicleType type);  // quad bikes, amphibious ones too
bool IsAircraftType(VehicleType type);  // planes and helicopters

// The vehicle a ped sits in, null on foot.
Entity* VehicleOf(World& world, const Entity& ped);

// Records a task on a ped. A task the ped follows (driving, flying, chasing,
// combat, parachuting) becomes its active task.
TaskRecord& GiveTask(World& world, Entity& ped, const char* name,
                     std::initializer_list<double> values, bool follow);
// The task the ped follows, null if none.
const TaskRecord* ActiveTask(const Entity& ped);

// Hands an entity back to the world's ambient management; counts it once.
void ReleaseToWorld(World& world, Entity& entity);

// A ped created for the script: a mission entity, counted in the stats.
int32_t CreateScriptPed(World& world, uint32_t model, int pedType, Vec position);

// A random ped type and model for a driver of `vehicle` (police in police
// vehicles, army in military ones, civilians elsewhere), unless the scenario
// draws the types of random drivers from a list of its own.
void RandomDriverFor(World& world, const Entity* vehicle, int* pedType, uint32_t* model);
// The same, always of the type that suits the vehicle.
void SuitableDriverFor(World& world, const Entity* vehicle, int* pedType, uint32_t* model);
// A random civilian.
void RandomCivilian(World& world, int* pedType, uint32_t* model);

}  // namespace sim
