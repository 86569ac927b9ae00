#include "sim/report/summary_text.h"

namespace sim {

std::string ByType(const std::map<std::string, int>& byType) {
    int total = 0;
    std::string parts;
    for (const auto& [type, n] : byType) {
        total += n;
        parts += (parts.empty() ? "" : ", ") + type + " " + std::to_string(n);
    }
    return total == 0 ? "0" : std::to_string(total) + " (" + parts + ")";
}

}  // namespace sim
