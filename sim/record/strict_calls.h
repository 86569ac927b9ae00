// The stricter world's view of every call: operations on the peds of other
// scripts are counted by kind (see sim/world/strict_rules.h).
#pragma once

#include "sim/ops/native_call.h"
#include "sim/ops/op_table.h"
#include "sim/world/strict_rules.h"
#include "sim/world/world.h"

namespace sim {

// Before the operation runs, so that a delete still finds the ped.
void StrictNoteCall(World& world, const OpSpec& op, const NativeCall& call);

}  // namespace sim
