// A position, direction or velocity in the world, in metres.
#pragma once

namespace sim {

struct Vec {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

}  // namespace sim
