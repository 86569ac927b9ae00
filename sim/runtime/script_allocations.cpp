#include "sim/runtime/script_allocations.h"

#include "sim/chaos/chaos.h"
#include "sim/runtime/host_context.h"
#include "sim/runtime/host_runtime.h"

namespace sim {

void RefuseScriptAllocations(int count) {
    Host().allocations.pending += count;
}

int64_t ScriptAllocationsRefused() {
    return Host().allocations.refused;
}

bool RefuseThisAllocation() {
    // No script runs before the host is made or after it is gone.
    if (!HostAlive()) {
        return false;
    }
    if (Host().allocations.deciding || !ScriptCodeRunning()) {
        return false;
    }
    if (Host().allocations.pending > 0) {
        --Host().allocations.pending;
        ++Host().allocations.refused;
        return true;
    }
    World* world = Host().world;
    if (world == nullptr || !ChaosOn(*world)) {
        return false;
    }
    Host().allocations.deciding = true;
    const bool refuse = ChaosRefusesAllocation(*world);
    Host().allocations.deciding = false;
    if (refuse) {
        ++Host().allocations.refused;
    }
    return refuse;
}

}  // namespace sim
