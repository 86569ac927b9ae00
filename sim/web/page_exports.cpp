// What the players' page (Korvane.html) calls in its WebAssembly module: the
// checker and fixer on a file the page has put into the module's memory file
// system, the settings table for the editor, the model catalogue for the
// list editor, and a run of the town for the preview. Each returns text that
// stays valid until the next call of the same function.
#include <emscripten/emscripten.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "config/settings_fields.h"
#include "sim/app/runner.h"
#include "sim/checker/float_text.h"
#include "sim/checker/ini_check.h"
#include "sim/world/embedded_data.h"

namespace {

int LastCheckStatus = 0;
int LastRunStatus = -1;

// What a kind of number means to a player, for the editor's fields.
const char* KindExplanation(SettingKind kind) {
    switch (kind) {
        case SettingKind::Hex:
            return "The key that switches Korvane on and off, as a key code in hexadecimal "
                   "(75 is F6).";
        case SettingKind::Count:
            return "Vehicles spawned at road nodes; 0 or less means none.";
        case SettingKind::Flag:
            return "0 is off, any other number on.";
        case SettingKind::OnlyOne:
            return "On only when exactly 1; any other number is off.";
        case SettingKind::WholeMetres:
            return "A distance in whole metres.";
        case SettingKind::Metres:
            return "A height in metres; decimals allowed.";
        case SettingKind::Odds:
            return "One chance in this number; 1 or less means every chance succeeds.";
        case SettingKind::Milliseconds:
            return "A pause in milliseconds.";
        case SettingKind::Passes:
            return "Loop passes between two task passes; 1 or less means every pass.";
        case SettingKind::Check:
            return "Must be 1234, or the game shows \"Your INI file is poorly configured\".";
    }
    return "";
}

// How the file writes a field's value: what goes between its brackets.
std::string ValueText(const SettingsField& field, double value) {
    if (field.Kind == SettingKind::Hex) {
        std::ostringstream hex;
        hex << std::hex << std::uppercase << static_cast<long long>(value);
        return hex.str();
    }
    if (field.Real != nullptr && field.Kind == SettingKind::Metres) {
        return checker::ShortestFloatText(static_cast<float>(value));
    }
    return std::to_string(static_cast<long long>(value));
}

// The line's own words, up to the bracket: "Automatic ped spawner".
std::string Label(const SettingsField& field) {
    const std::string pattern = SettingsTemplates[field.Template - 1];
    const size_t end = pattern.find(" = ");
    return pattern.substr(0, end == std::string::npos ? pattern.find('[') : end);
}

const char* Keep(std::string& slot, std::string text) {
    slot = std::move(text);
    return slot.c_str();
}

}  // namespace

extern "C" {

// korvane-ini-check on `path` with `flag` ("", "--json" or "--fix"): what it
// prints, standard output and error together. KorvanePageCheckStatus tells
// its exit status.
EMSCRIPTEN_KEEPALIVE const char* KorvanePageCheck(const char* flag, const char* path) {
    static std::string output;
    std::vector<std::string> args;
    if (*flag != '\0') {
        args.push_back(flag);
    }
    args.push_back(path);
    std::ostringstream out;
    LastCheckStatus = checker::RunIniCheck(args, out, out, "");
    return Keep(output, out.str());
}

EMSCRIPTEN_KEEPALIVE int KorvanePageCheckStatus() {
    return LastCheckStatus;
}

// The settings table as JSON, in the order of the file: name, the line's
// words, what the number means, the default as the file writes it, and
// whether the value is written in hexadecimal.
EMSCRIPTEN_KEEPALIVE const char* KorvanePageFields() {
    static std::string output;
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const SettingsField& field : SettingsFields) {
        fields.push_back({{"name", field.Name},
                          {"label", Label(field)},
                          {"explanation", KindExplanation(field.Kind)},
                          {"default", ValueText(field, FieldDefault(field))},
                          {"hex", field.Kind == SettingKind::Hex}});
    }
    return Keep(output, fields.dump());
}

// The game's vehicle model names, one a line.
EMSCRIPTEN_KEEPALIVE const char* KorvanePageModels() {
    return EmbeddedModelNamesTxt;
}

// korvane-sim on the town for `frames` frames with the settings file `ini`,
// writing its replay page to `html`; the summary goes to standard output and
// the progress bar to standard error, from the start. Returns the exit
// status; under Asyncify the page reads it from KorvanePageRunStatus, since
// a call that switched fibers does not return its value to JavaScript.
EMSCRIPTEN_KEEPALIVE int KorvanePageRun(const char* scenario, int frames, int seed, const char* ini,
                                        const char* html) {
    setenv("KORVANE_PROGRESS_AFTER", "0", 1);
    std::vector<std::string> args = {
        "korvane-sim", "--scenario",         scenario, "--frames", std::to_string(frames),
        "--seed",      std::to_string(seed), "--ini",  ini,        "--html",
        html};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    LastRunStatus = SimMain(static_cast<int>(args.size()), argv.data());
    return LastRunStatus;
}

EMSCRIPTEN_KEEPALIVE int KorvanePageRunStatus() {
    return LastRunStatus;
}

}  // extern "C"
