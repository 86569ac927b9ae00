#include "sim/record/strict_calls.h"

namespace sim {

// The entity an operation acts on is its first argument.
void StrictNoteCall(World& world, const OpSpec& op, const NativeCall& call) {
    if (!world.strict.rules.otherScriptsPeds || op.args.empty() || call.slots.empty()) {
        return;
    }
    int32_t handle = 0;
    if (op.args[0] == ArgKind::Handle) {
        handle = call.Int(0);
    } else if (op.args[0] == ArgKind::HandleRef) {
        const int32_t* ref = call.Ptr<int32_t>(0);
        handle = ref != nullptr ? *ref : 0;
    }
    if (handle != 0) {
        StrictNoteOperation(world, op.name, handle);
    }
}

}  // namespace sim
