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

#include "sim/fiber/fiber.h"
#include "sim/ops/native_call.h"
#include "sim/ops/op_table.h"
#include "sim/record/call_recording.h"
#include "sim/record/trace.h"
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

    HostContext();
    ~HostContext();
    HostContext(const HostContext&) = delete;
    HostContext& operator=(const HostContext&) = delete;
};

// The one host of the process, reached directly: the plug-in makes a few
// thousand calls a frame and each goes through here. It is made during static
// initialisation, and the script's operator new may ask about refusals before
// and after its life, so `HostAlive` says whether it may be used yet.
extern HostContext TheHost;
extern bool hostAlive;
inline HostContext& Host() {
    return TheHost;
}
inline bool HostAlive() {
    return hostAlive;
}

// Back to a clean host acting on `world`: no script, no error, no stand-ins,
// no recording or replay, an empty in-memory trace. The trace file stays open
// and the trace keeps its sinks, since a run opens its file before it
// attaches its world.
void ResetHost(World* world);

// Adds or removes the trace among the observers as its sinks change.
void UpdateTraceObserver();

// Keeps every call in memory (for tests) and/or writes it to a file.
void KeepTraceInMemory(bool keep);
const std::vector<TraceEntry>& MemoryTrace();
void ClearMemoryTrace();
bool OpenTraceFile(const std::string& path);
void CloseTraceFile();
void FlushTraceFile();

// For tests: the operation call the host received last, as pushed (hash,
// argument slots) and answered (result slots).
const NativeCall& LastNativeCall();

// For tests: runs `impl` for the operation `hash` instead of its own
// implementation, until the next AttachWorld.
void ReplaceOperation(uint64_t hash, OpImpl impl);

// From now on every host call the script makes is appended to `into`, until
// StopCallTap or AttachWorld. The calls still act on the attached world.
void StartRecording(CallRecording* into);
// From now on the host functions answer from `from`, in order, starting at
// its first call, until StopCallTap or AttachWorld (see CallReplay).
void StartReplay(const CallRecording& from, bool check);
// Back to the world; ends recording or replaying.
void StopCallTap();
// Where the replay stands: calls answered so far, and the first mismatch.
size_t ReplayPosition();
bool ReplayWentAstray();
const std::string& ReplayMismatch();
// Starts the same replay again from its first call.
void RewindReplay();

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
