// The draws and counts of chaos mode, declared with the world.
#include "sim/world/world.h"

namespace sim {

bool ChaosOn(const World& world) {
    return world.chaos.rate > 0.0;
}

bool ChaosKindEnabled(const World& world, ChaosKind kind) {
    return ((world.chaos.kinds >> static_cast<unsigned>(kind)) & 1u) != 0;
}

bool ChaosRoll(World& world, ChaosKind kind, double chance) {
    if (!ChaosOn(world) || !ChaosKindEnabled(world, kind)) {
        return false;
    }
    const double draw =
        static_cast<double>(SplitMix64(world.chaos.rngState) >> 11) * (1.0 / 9007199254740992.0);
    return draw < chance;
}

int32_t ChaosRange(World& world, int32_t start, int32_t end) {
    return DrawInRange(world.chaos.rngState, start, end);
}

void CountChaos(World& world, ChaosKind kind, const std::string& detail) {
    const size_t k = static_cast<size_t>(kind);
    ++world.chaos.counts[k];
    if (!detail.empty()) {
        ++world.chaos.details[k][detail];
    }
}

}  // namespace sim
