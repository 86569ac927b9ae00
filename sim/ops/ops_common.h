// What the operation implementations share beyond the world's entity rules:
// releasing and deleting through the address of the caller's handle
// variable, and texts kept for the plug-in.
#pragma once

#include <string>

#include "sim/ops/native_call.h"
#include "sim/world/entity_rules.h"

namespace sim {

// Release and delete through the address of the caller's handle variable.
// `kind` null accepts any entity. Delete writes 0 into the variable; release
// leaves it as it was. The player's ped is never removed.
void ReleaseThroughRef(World& world, NativeCall& call, const EntityKind* kind);
void DeleteThroughRef(World& world, NativeCall& call, const EntityKind* kind);

// Keeps the text for the plug-in until the next text result.
const char* KeepText(World& world, const std::string& text);

}  // namespace sim
