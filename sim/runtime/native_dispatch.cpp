// The native-call protocol: nativeInit starts a call, nativePush64 adds an
// argument slot, nativeCall looks the hash up in the host's table, checks the
// slot count, runs the operation over the world and returns its result slots.
//
// An unknown hash or a wrong slot count is a host error: the game would read
// garbage or crash, so the run fails loudly instead of guessing.
//
// The plug-in makes a few thousand calls a frame, so a call takes one path:
// the operation (through the world's operation layer, which chaos sets, or a
// test's stand-in) between the observers' before and after, and without
// observers only the operation.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "sim/ops/native_call.h"
#include "sim/ops/op_table.h"
#include "sim/record/strict_calls.h"
#include "sim/runtime/host_context.h"
#include "sim/runtime/runtime_internal.h"

namespace sim {

namespace {

std::string HexHash(uint64_t hash) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIX64, hash);
    return text;
}

uint64_t* Failed(Dispatcher& d) {
    d.failedResult[0] = d.failedResult[1] = d.failedResult[2] = 0;
    return d.failedResult;
}

// The slow paths of a call, kept out of the fast one.
[[gnu::noinline]] uint64_t* NoWorld(Dispatcher& d) {
    WorldForCall("nativeCall");  // raises the host error
    return Failed(d);
}

[[gnu::noinline]] uint64_t* BadCall(Dispatcher& d, const OpSpec* op) {
    const size_t pushed = d.call.slots.size();
    if (op == nullptr) {
        RaiseHostError("unknown native hash " + HexHash(d.call.hash) + " (" +
                       std::to_string(pushed) + " argument slots pushed)");
    } else {
        RaiseHostError(std::string(op->name) + " (" + HexHash(op->hash) + ") takes " +
                       std::to_string(op->args.size()) + " argument slots, but the script pushed " +
                       std::to_string(pushed));
    }
    return Failed(d);
}

// Everything a call may pass through besides the operation itself: the
// strict world's count, the tests' stand-ins, the world's operation layer and
// the observers.
bool PlainCall(const HostContext& host, const World& world) {
    return host.observers.empty() && host.dispatcher.replacements.empty() &&
           world.operationLayer == nullptr && !world.strict.rules.otherScriptsPeds;
}

void RunOperation(World& world, const OpSpec& op, Dispatcher& d) {
    if (!d.replacements.empty()) {
        auto replacement = d.replacements.find(op.hash);
        if (replacement != d.replacements.end()) {
            replacement->second(world, d.call);
            return;
        }
    }
    if (world.operationLayer != nullptr) {
        world.operationLayer(world, op, d.call);
    } else {
        op.impl(world, d.call);
    }
}

[[gnu::noinline]] void RunLayered(HostContext& host, World& world, const OpSpec& op) {
    if (world.strict.rules.otherScriptsPeds) {
        StrictNoteCall(world, op, host.dispatcher.call);
    }
    for (CallObserver* observer : host.observers) {
        observer->BeforeOperation(op, host.dispatcher.call);
    }
    RunOperation(world, op, host.dispatcher);
    for (CallObserver* observer : host.observers) {
        observer->AfterOperation(world.frame, op, host.dispatcher.call);
    }
}

[[gnu::noinline]] void PushWithoutInit() {
    HostCallScope scope;
    RaiseHostError("nativePush64 called without nativeInit");
}

// A call made with no nativeInit open, while replaying, or with no world.
[[gnu::noinline]] uint64_t* UnusualCall(HostContext& host) {
    Dispatcher& d = host.dispatcher;
    if (!d.open) {
        RaiseHostError("nativeCall called without nativeInit");
        return Failed(d);
    }
    d.open = false;
    if (host.replaying) {
        return ReplayNativeCall(host.replay, d.call);
    }
    return NoWorld(d);
}

}  // namespace

}  // namespace sim

// nativeInit and nativePush64 run no operation and allocate nothing (the
// slots have room for the longest call), so only nativeCall counts as time
// inside the host for InsideHostCall.
extern "C" void nativeInit(uint64_t hash) {
    sim::Dispatcher& d = sim::Host().dispatcher;
    d.call.hash = hash;
    d.call.slots.clear();
    d.call.result[0] = d.call.result[1] = d.call.result[2] = 0;
    d.open = true;
}

extern "C" void nativePush64(uint64_t value) {
    sim::Dispatcher& d = sim::Host().dispatcher;
    if (!d.open) {
        sim::PushWithoutInit();
        return;
    }
    d.call.slots.push_back(value);
}

extern "C" uint64_t* nativeCall() {
    sim::HostContext& host = sim::Host();
    sim::HostCallScope scope(host);
    sim::Dispatcher& d = host.dispatcher;
    sim::World* world = host.world;
    if (!d.open || host.replaying || world == nullptr) {
        return sim::UnusualCall(host);
    }
    d.open = false;
    const sim::OpSpec* op = sim::FindOp(d.call.hash);
    if (op == nullptr || d.call.slots.size() != op->args.size()) {
        return sim::BadCall(d, op);
    }
    ++world->stats.nativeCalls;
    if (sim::PlainCall(host, *world)) {
        op->impl(*world, d.call);
    } else {
        sim::RunLayered(host, *world, *op);
    }
    return d.call.result;
}
