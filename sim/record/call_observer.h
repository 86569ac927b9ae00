// Watching the calls the script makes out of itself. The host's dispatcher
// tells every registered observer about each call: an operation before and
// after its implementation runs, and each host function once it has its
// answer. The trace and the call recorder are observers; what the host
// answers does not depend on them.
#pragma once

#include <cstdint>

#include "sim/ops/native_call.h"
#include "sim/ops/op_table.h"

namespace sim {

// A call of a host function other than nativeCall, with what the host
// answered.
struct HostFunctionCall {
    enum class Kind : uint8_t { Register, Unregister, Restart, Wait, KeyState, AllPeds };
    Kind kind = Kind::Wait;
    uint32_t waitMs = 0;           // Wait
    int key = 0;                   // KeyState
    int16_t keyState = 0;          // KeyState
    const int* handles = nullptr;  // AllPeds: the handles written into the buffer
    int written = 0;               // AllPeds: how many were written
    int capacity = 0;              // AllPeds
    int count = 0;                 // AllPeds: the count returned
};

class CallObserver {
public:
    virtual ~CallObserver() = default;
    // Before the operation's implementation runs: the arguments as pushed.
    virtual void BeforeOperation(const OpSpec& op, const NativeCall& call) = 0;
    // After it ran, on `frame`: what it wrote and returned.
    virtual void AfterOperation(int frame, const OpSpec& op, const NativeCall& call) = 0;
    virtual void AfterHostFunction(int frame, const HostFunctionCall& call) = 0;
};

}  // namespace sim
