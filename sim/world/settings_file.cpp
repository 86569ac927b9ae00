#include "sim/world/settings_file.h"

#include <cstdio>
#include <fstream>
#include <iterator>

namespace sim {

namespace {

const char* const SettingsFileName = "Korvane.ini";

}  // namespace

bool ReadWholeFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

void WriteSettingsFile(const std::string& text) {
    std::ofstream out(SettingsFileName, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void RemoveSettingsFile() {
    std::remove(SettingsFileName);
}

void CaptureSettings(World& world) {
    ChaosState& c = world.chaos;
    if (!c.settingsCaptured) {
        c.settingsCaptured = true;
        c.settingsExisted = ReadWholeFile(SettingsFileName, &c.settingsOriginal);
    }
}

}  // namespace sim
