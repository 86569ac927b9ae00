// The script fiber in WebAssembly: Emscripten's fibers, which unwind and
// rewind the call stack through Asyncify since WebAssembly cannot switch
// stacks itself. Each fiber has a C stack for the frames that live in memory
// and an Asyncify stack for the saved WebAssembly locals.
#include <emscripten/fiber.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "sim/fiber/fiber.h"

namespace sim {

namespace {

// What a fresh stack holds, so that the bytes a script has written can be
// told from those it never reached.

// The saved locals of every frame between the frame loop and the deepest
// wait; the plug-in's calls are shallow, so this is ample.
const size_t AsyncifyStackBytes = 256 * 1024;

// musl's number formatting goes wrong on a stack aligned to less than 16
// bytes, and malloc gives only 8.
const size_t StackAlignment = 16;

void* AlignedBlock(size_t size) {
    void* block = std::aligned_alloc(StackAlignment, size);
    if (block == nullptr) {
        std::abort();
    }
    return block;
}

}  // namespace

struct ScriptFiber {
    emscripten_fiber_t context;
    emscripten_fiber_t caller;
    void (*entry)() = nullptr;
    char* stack = nullptr;
    size_t stackSize = 0;
    void* asyncifyStack = nullptr;
    void* callerAsyncifyStack = nullptr;
};

namespace {

void StartFiber(void* argument) {
    static_cast<ScriptFiber*>(argument)->entry();
}

}  // namespace

ScriptFiber* NewScriptFiber(void (*entry)(), unsigned long stackBytes) {
    ScriptFiber* fiber = new ScriptFiber;
    fiber->entry = entry;
    fiber->stackSize =
        (static_cast<size_t>(stackBytes) + StackAlignment - 1) / StackAlignment * StackAlignment;
    fiber->stack = static_cast<char*>(AlignedBlock(fiber->stackSize));
    std::memset(fiber->stack, StackPattern, fiber->stackSize);
    fiber->asyncifyStack = AlignedBlock(AsyncifyStackBytes);
    fiber->callerAsyncifyStack = AlignedBlock(AsyncifyStackBytes);
    emscripten_fiber_init(&fiber->context, StartFiber, fiber, fiber->stack, fiber->stackSize,
                          fiber->asyncifyStack, AsyncifyStackBytes);
    emscripten_fiber_init_from_current_context(&fiber->caller, fiber->callerAsyncifyStack,
                                               AsyncifyStackBytes);
    return fiber;
}

void DeleteScriptFiber(ScriptFiber* fiber) {
    if (fiber == nullptr) {
        return;
    }
    std::free(fiber->stack);
    std::free(fiber->asyncifyStack);
    std::free(fiber->callerAsyncifyStack);
    delete fiber;
}

unsigned long ScriptFiberStackUsed(const ScriptFiber* fiber) {
    return fiber == nullptr ? 0 : StackBytesUsed(fiber->stack, fiber->stackSize);
}

void EnterFiber(ScriptFiber*) {}

void SwitchIntoFiber(ScriptFiber* fiber) {
    emscripten_fiber_swap(&fiber->caller, &fiber->context);
}

void SwitchOutOfFiber(ScriptFiber* fiber, bool) {
    emscripten_fiber_swap(&fiber->context, &fiber->caller);
}

}  // namespace sim
