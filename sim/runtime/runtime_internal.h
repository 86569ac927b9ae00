// What the parts of the host runtime share among themselves: the script's
// state and the host error.
#pragma once

#include <string>

#include "sim/runtime/host_context.h"
#include "sim/world/world.h"

namespace sim {

// Records a host error and prints it. Called on the script fiber, it also
// suspends the script for good: the frame loop never resumes it.
void RaiseHostError(const std::string& text);
bool HasHostError();

// Whether the code running now is the script on its fiber.
bool OnScriptFiber();

// The attached world, or null after raising a host error about its absence.
World* WorldForCall(const char* what);

// Marks the time spent inside a host function, for InsideHostCall. A wait
// stays inside its host call while the script is suspended in it.
struct HostCallScope {
    explicit HostCallScope(HostContext& host = Host()) : host_(host) { ++host_.hostCallDepth; }
    ~HostCallScope() { --host_.hostCallDepth; }
    HostCallScope(const HostCallScope&) = delete;
    HostCallScope& operator=(const HostCallScope&) = delete;

private:
    HostContext& host_;
};

}  // namespace sim
