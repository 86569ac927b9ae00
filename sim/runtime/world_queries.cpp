// The host functions that read the world directly rather than through an
// operation: the list of all peds, and the scripted key state.
#include "sim/chaos/chaos.h"
#include "sim/runtime/host_context.h"
#include "sim/runtime/key_state.h"
#include "sim/runtime/runtime_internal.h"

extern "C" int worldGetAllPeds(int* handles, int capacity) {
    sim::HostCallScope scope;
    sim::HostContext& host = sim::Host();
    if (host.replaying) {
        return sim::ReplayAllPeds(host.replay, handles, capacity);
    }
    sim::World* world = sim::WorldForCall("worldGetAllPeds");
    if (world == nullptr) {
        return 0;
    }
    int count = 0;
    if (handles != nullptr) {
        // Handle order, the same on every platform.
        for (const auto& [handle, entity] : world->entities) {
            if (count >= capacity) {
                break;
            }
            if (entity.kind == sim::EntityKind::Ped) {
                handles[count++] = handle;
            }
        }
    }
    // Chaos may report a count out of range; only the slots written are read.
    sim::HostFunctionCall call;
    call.kind = sim::HostFunctionCall::Kind::AllPeds;
    call.handles = handles;
    call.written = count;
    call.capacity = capacity;
    call.count = sim::ChaosWorldPedCount(*world, count, capacity);
    sim::ObserveHostFunction(call);
    return call.count;
}

extern "C" int16_t HostGetAsyncKeyState(int virtualKey) {
    sim::HostCallScope scope;
    sim::HostContext& host = sim::Host();
    if (host.replaying) {
        return sim::ReplayKeyState(host.replay, virtualKey);
    }
    sim::World* world = sim::WorldForCall("GetAsyncKeyState");
    if (world == nullptr) {
        return 0;
    }
    const uint16_t state = world->keysDown.count(virtualKey) != 0 ? 0x8000u : 0u;
    sim::HostFunctionCall call;
    call.kind = sim::HostFunctionCall::Kind::KeyState;
    call.key = virtualKey;
    call.keyState = static_cast<int16_t>(state);
    sim::ObserveHostFunction(call);
    return call.keyState;
}

#ifndef _WIN32
extern "C" int16_t GetAsyncKeyState(int virtualKey) {
    return HostGetAsyncKeyState(virtualKey);
}
#endif
