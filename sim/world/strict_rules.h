// The stricter world: rules of the game that the kinder world leaves out,
// each under its own switch, and what each of them changed in a run.
//
// Every rule is off by default, and with all of them off nothing here runs:
// the world answers exactly as it always did. The operations call the hooks
// below at the points where a rule changes their outcome; each hook does
// nothing unless its rule is on.
#pragma once

#include <cstdint>

#include "sim/world/strict_state.h"
#include "sim/world/world.h"

namespace sim {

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
