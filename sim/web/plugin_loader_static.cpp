// The plug-in linked into the program, for WebAssembly, which loads no
// libraries at run time: "loading" runs its entry point the way the game's
// loader does, and the path is only noted.
#include <string>

#include "sim/runtime/host_runtime.h"
#include "sim/runtime/plugin_loader.h"

extern "C" int DllMain(void* module, unsigned long reason, void* reserved);
extern "C" void KorvaneTrackedLists(const int32_t** peds, int32_t* pedCount,
                                    const int32_t** vehicles, int32_t* vehicleCount);

namespace sim {

namespace {

const unsigned long ProcessDetach = 0;
const unsigned long ProcessAttach = 1;

// Stands for the module handle, which the plug-in only passes on.
char LinkedModule;

}  // namespace

std::string DefaultPluginPath() {
    return "Korvane (linked in)";
}

bool LoadPlugin(const std::string& path, LoadedPlugin* plugin, std::string*) {
    plugin->library = &LinkedModule;
    plugin->path = path;
    DllMain(plugin->library, ProcessAttach, nullptr);
    return true;
}

TrackedListsExport FindTrackedListsExport(const LoadedPlugin&) {
    return KorvaneTrackedLists;
}

void UnloadPlugin(LoadedPlugin* plugin) {
    if (plugin->library == nullptr) {
        return;
    }
    DllMain(plugin->library, ProcessDetach, nullptr);
    StopScript();
    plugin->library = nullptr;
}

}  // namespace sim
