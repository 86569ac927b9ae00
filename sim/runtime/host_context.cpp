// The host's one record, its reset, and the switches of its observers: the
// trace's sinks, recording and replaying calls, tests' stand-ins.
#include "sim/runtime/host_context.h"

#include <algorithm>
#include <utility>

namespace sim {

namespace {

void AddObserver(HostContext& host, CallObserver* observer) {
    if (std::find(host.observers.begin(), host.observers.end(), observer) == host.observers.end()) {
        host.observers.push_back(observer);
    }
}

void RemoveObserver(HostContext& host, CallObserver* observer) {
    host.observers.erase(std::remove(host.observers.begin(), host.observers.end(), observer),
                         host.observers.end());
}

}  // namespace

bool hostAlive = false;

HostContext::HostContext() {
    hostAlive = true;
}

HostContext::~HostContext() {
    hostAlive = false;
}

HostContext TheHost;

void ResetHost(World* world) {
    HostContext& host = Host();
    host.world = world;
    host.script = ScriptState{};
    host.error.clear();
    host.dispatcher.call.hash = 0;
    host.dispatcher.call.slots.clear();
    host.dispatcher.call.slots.reserve(MaxArgumentSlots);
    host.dispatcher.open = false;
    host.dispatcher.replacements.clear();
    StopCallTap();
    host.trace.ClearMemory();
    host.allocations = AllocationRefusals{};
}

void UpdateTraceObserver() {
    HostContext& host = Host();
    if (host.trace.Wanted()) {
        AddObserver(host, &host.trace);
    } else {
        RemoveObserver(host, &host.trace);
    }
}

//-----------------------------------------------------------------------------
// The trace's sinks
//-----------------------------------------------------------------------------

void KeepTraceInMemory(bool keep) {
    Host().trace.KeepInMemory(keep);
    UpdateTraceObserver();
}

const std::vector<TraceEntry>& MemoryTrace() {
    return Host().trace.Memory();
}

void ClearMemoryTrace() {
    Host().trace.ClearMemory();
}

bool OpenTraceFile(const std::string& path) {
    const bool opened = Host().trace.OpenFile(path);
    UpdateTraceObserver();
    return opened;
}

void CloseTraceFile() {
    Host().trace.CloseFile();
    UpdateTraceObserver();
}

void FlushTraceFile() {
    Host().trace.Flush();
}

//-----------------------------------------------------------------------------
// Recording and replaying calls
//-----------------------------------------------------------------------------

void StartRecording(CallRecording* into) {
    StopCallTap();
    HostContext& host = Host();
    host.recorder = std::make_unique<CallRecorder>(into);
    AddObserver(host, host.recorder.get());
}

void StartReplay(const CallRecording& from, bool check) {
    StopCallTap();
    HostContext& host = Host();
    host.replay = CallReplay{};
    host.replay.from = &from;
    host.replay.check = check;
    host.replaying = true;
}

void StopCallTap() {
    HostContext& host = Host();
    if (host.recorder) {
        RemoveObserver(host, host.recorder.get());
        host.recorder.reset();
    }
    host.replaying = false;
}

size_t ReplayPosition() {
    return Host().replay.position;
}

bool ReplayWentAstray() {
    return Host().replay.astray;
}

const std::string& ReplayMismatch() {
    return Host().replay.mismatch;
}

void RewindReplay() {
    Host().replay.position = 0;
}

//-----------------------------------------------------------------------------
// For tests
//-----------------------------------------------------------------------------

const NativeCall& LastNativeCall() {
    return Host().dispatcher.call;
}

void ReplaceOperation(uint64_t hash, OpImpl impl) {
    Host().dispatcher.replacements[hash] = impl;
}

}  // namespace sim
