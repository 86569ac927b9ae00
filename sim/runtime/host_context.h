// The substitute host's state, in one record: the attached world, the
// script and its fiber, the call being dispatched, the observers of calls
// (the trace, a call recorder), a replay, and the refusals of the script's
// allocations. `ResetHost`, which attaching a world calls, is the one way
// back to a clean host.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/ops/native_call.h"
#include "sim/ops/op_table.h"
#include "sim/record/call_recording.h"
#include "sim/record/trace.h"
#include "sim/runtime/fiber.h"
#include "sim/world/world.h"

namespace sim {

// The script the host runs on its fiber, and what it registered.
struct ScriptState {
    void* module = nullptr;
    void (*registeredMain)() = nullptr;

    std::function<void()> script;
    ScriptFiber* fiber = nullptr;
    bool started = false;   // switched into at least once
    bool finished = false;  // the script function has returned (or unwound)
    bool onFiber = false;   // the code running now is the script
    bool stopRequested = false;
    int wakeFrame = 0;

    std::function<void(const World&)> scriptTurnObserver;
    // Makes the world anew when the script restarts; none keeps it as it is.
    std::function<void(World&, bool)> rebuildWorld;
    // The most stack any script fiber has used, of those torn down.
    unsigned long deepestStack = 0;
};

// The native call being made: nativeInit opens it, nativePush64 adds slots,
// nativeCall runs it.
struct Dispatcher {
    NativeCall call;
    bool open = false;  // nativeInit seen, nativeCall not yet
    // Tests' stand-ins for operations, by hash.
    std::map<uint64_t, OpImpl> replacements;
    // Returned when a call fails, so the caller reads zeros.
    uint64_t failedResult[3] = {0, 0, 0};
};

struct AllocationRefusals {
    int pending = 0;
    int64_t refused = 0;
    // Set while a refusal is being decided: chaos's bookkeeping may allocate,
    // and that allocation must not be decided again.
    bool deciding = false;
};

struct HostContext {
    World* world = nullptr;
    ScriptState script;
    Dispatcher dispatcher;
    // Time inside host functions, for InsideHostCall. A wait stays inside its
    // host call while the script is suspended in it.
    int hostCallDepth = 0;
    std::string error;

    // Told of every call; the trace is among them while anyone reads it.
    std::vector<CallObserver*> observers;
    TraceWriter trace;
    std::unique_ptr<CallRecorder> recorder;
    // While set, the host functions answer from the recording, not the world.
    bool replaying = false;
    CallReplay replay;

    AllocationRefusals allocations;
};

HostContext& Host();

// Back to a clean host acting on `world`: no script, no error, no stand-ins,
// no recording or replay, an empty in-memory trace. The trace file stays open
// and the trace keeps its sinks, since a run opens its file before it
// attaches its world.
void ResetHost(World* world);

// Adds or removes the trace among the observers as its sinks change.
void UpdateTraceObserver();

// The frame a call happens on, for its trace line.
inline int CurrentFrame() {
    const World* world = Host().world;
    return world != nullptr ? world->frame : 0;
}

// Tells the observers of a host function call.
inline void ObserveHostFunction(const HostFunctionCall& call) {
    HostContext& host = Host();
    for (CallObserver* observer : host.observers) {
        observer->AfterHostFunction(CurrentFrame(), call);
    }
}

}  // namespace sim
