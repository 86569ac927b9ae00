#include "sim/scenario/settings_schedule.h"

#include <string>

#include "sim/world/settings_file.h"

namespace sim {

namespace {

void ApplySettingsChanges(World& world) {
    for (const SettingsFileChange& change : world.settingsChanges) {
        if (change.frame != world.frame) {
            continue;
        }
        CaptureSettings(world);
        ChaosState& c = world.chaos;
        if (change.remove) {
            RemoveSettingsFile();
            c.settingsExisted = false;
            c.settingsOriginal.clear();
            continue;
        }
        std::string text = change.text;
        if (!change.path.empty() && !ReadWholeFile(change.path, &text)) {
            continue;
        }
        WriteSettingsFile(text);
        // What chaos restores from now on.
        c.settingsExisted = true;
        c.settingsOriginal = text;
    }
}

}  // namespace

void ScheduleSettingsChanges(World& world) {
    for (void (*event)(World&) : world.afterStep) {
        if (event == ApplySettingsChanges) {
            return;
        }
    }
    world.afterStep.push_back(ApplySettingsChanges);
}

}  // namespace sim
