// What the plug-in offers the host beyond the seven host functions: a
// read-only view of its tracked lists, which the real host never calls.
#pragma once

#include <cstdint>

namespace sim {

// The plug-in's export of its tracked lists, null when it has none.
using TrackedListsExport = void (*)(const int32_t** peds, int32_t* pedCount,
                                    const int32_t** vehicles, int32_t* vehicleCount);

// What the export shows at this moment; empty lists when there is no export.
struct TrackedListsView {
    const int32_t* peds = nullptr;
    int32_t pedCount = 0;
    const int32_t* vehicles = nullptr;
    int32_t vehicleCount = 0;
};
inline TrackedListsView ReadTrackedLists(TrackedListsExport lists) {
    TrackedListsView view;
    if (lists != nullptr) {
        lists(&view.peds, &view.pedCount, &view.vehicles, &view.vehicleCount);
    }
    return view;
}

}  // namespace sim
