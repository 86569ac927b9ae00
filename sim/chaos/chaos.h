// Chaos mode: the world misbehaving as the game does over hours of play,
// deterministically from the seed, and the scenario's scheduled changes of
// the settings file.
//
// Chaos draws from a generator of its own (seeded with the world's), so that
// switching it on changes the world's own draws only through what the faults
// do, and a run without chaos is exactly the run it always was. The faults:
//
// - at a yield (between frames): an entity the plug-in holds (a tracked ped or
//   vehicle, an entity it created, or the player's car) deleted; the player
//   takes a new car at once. The mouse buttons held for a moment, so that the
//   plug-in picks what it aims at; the settings file rewritten (cut short,
//   scribbled over, garbage, a byte-order mark before it, 10 MB, or restored);
// - in the operations: creations that fail as if the pool were full, handles
//   of deleted entities given to new ones, models that never load, null texts,
//   counts out of range from the nearby-vehicle and world-ped queries, control
//   never granted, rays that hit without an entity, road nodes off the road,
//   walkable-point queries that find nothing and write nothing, random drivers
//   of any ped type. A text query on a handle that no longer exists answers
//   with a null address, as the game does; such queries are counted.
//
// - in the host: the script restarted, as a game reload restarts it (the world
//   rebuilt and the player switching Korvane on again as at the start), and
//   allocations of the plug-in's own code refused.
//
// Each chance is the rate at each opportunity: per call of the operation, or
// per frame for the faults at a yield, except that handles are reused ten
// times as often, the mouse is held a tenth as often and the settings file is
// rewritten a hundredth as often; the script is restarted at 0.01 times the
// rate per frame, and each allocation of the plug-in's code is refused at 25
// times the rate (at most half the time).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "sim/core/plugin_abi.h"
#include "sim/world/world.h"

namespace sim {

// The name of a kind in scenario files ("heldEntityDeleted", ...) and its label
// in the summary ("Held entities deleted").
const char* ChaosKindName(ChaosKind kind);
const char* ChaosKindLabel(ChaosKind kind);
// False for a name that is no kind that can be injected.
bool ChaosKindFromName(const std::string& name, ChaosKind* kind);

// Counts the entries of the plug-in's tracked lists whose entity is gone.
void NoteGoneTrackedEntries(World& world, const TrackedListsView& lists);

// Puts the chaos wrappers around the operations of the host attached to
// `world` (after AttachWorld, which removes them again) and its faults at a
// yield after the world's step. Does nothing while the rate is 0.
void InstallChaos(World& world);

// The count worldGetAllPeds reports for `count` peds written into a buffer of
// `capacity`; under chaos now and then out of range.
int ChaosWorldPedCount(World& world, int count, int capacity);

// The host's faults, drawn from their own generator: whether the host
// restarts the script on this frame, and whether it refuses the allocation
// the plug-in's code is making now. Each counts what it injects.
bool ChaosRestartsScript(World& world);
bool ChaosRefusesAllocation(World& world);

// The faults at a yield, once a frame after the world's own step.
void ChaosAtYield(World& world);

// The chaos part of the summary; nothing while chaos is off.
void PrintChaosSummary(const World& world, std::ostream& out);

}  // namespace sim
