// The scenario's "strict" field and the peds of other scripts: what a
// scenario switches on, the settings it gives, and the messages for bad values.
#include <gtest/gtest.h>

#include <string>

#include "sim/scenario/scenario.h"
#include "sim/world/strict_rules.h"
#include "support/world_ops.h"

namespace {

struct Loaded {
    bool ok = false;
    std::string error;
    sim::World world;
};

Loaded Load(const std::string& text) {
    Loaded loaded;
    loaded.ok = sim::LoadScenarioJson(nlohmann::json::parse(text), loaded.world, &loaded.error);
    return loaded;
}

std::string RulesOn(const sim::StrictRules& rules) {
    std::string on;
    for (int n = 1; n <= sim::StrictRuleCount; ++n) {
        on += sim::StrictRuleOn(rules, n) ? std::to_string(n) : "";
    }
    return on;
}

}  // namespace

TEST(StrictScenario, SwitchesRulesByNameOrTheFirstSixAtOnce) {
    struct Case {
        const char* strict;
        const char* on;
    };
    const Case cases[] = {
        {"", ""},
        {R"(, "strict": false)", ""},
        {R"(, "strict": true)", "123456"},
        {R"(, "strict": {})", ""},
        {R"(, "strict": {"anyDeleteNeedsOwnership": true, "warpTakesAFrame": true})", "78"},
        {R"(, "strict": {"vehicleDeleteNeedsOwnership": true, "releaseNeedsOwnership": false,
              "seatQueriesFillSeats": true, "modelsTakeMemory": true, "gamePools": true,
              "otherScriptsPeds": true})",
         "13456"},
    };
    for (const Case& c : cases) {
        Loaded loaded = Load(std::string(R"({"name": "s")") + c.strict + "}");
        ASSERT_TRUE(loaded.ok) << c.strict << ": " << loaded.error;
        EXPECT_EQ(RulesOn(loaded.world.strict.rules), c.on) << c.strict;
    }
}

TEST(StrictScenario, SettingsAndPoolsOfRuleFive) {
    Loaded game = Load(R"({"strict": {"gamePools": true, "seatFillChance": 0.5, "modelBudget": 7,
                                      "reserved": {"peds": 56, "vehicles": 100}}})");
    ASSERT_TRUE(game.ok) << game.error;
    EXPECT_DOUBLE_EQ(game.world.strict.rules.seatFillChance, 0.5);
    EXPECT_EQ(game.world.strict.rules.modelBudget, 7);
    EXPECT_EQ(game.world.pedPoolLimit, 200);
    EXPECT_EQ(game.world.vehiclePoolLimit, 200);

    Loaded own = Load(R"({"pools": {"peds": 100, "vehicles": 50},
                          "strict": {"gamePools": true, "reserved": {"vehicles": 20}}})");
    ASSERT_TRUE(own.ok) << own.error;
    EXPECT_EQ(own.world.pedPoolLimit, 100);
    EXPECT_EQ(own.world.vehiclePoolLimit, 30);

    Loaded off = Load(R"({"pools": {"peds": 100, "vehicles": 50},
                          "strict": {"reserved": {"vehicles": 20}}})");
    ASSERT_TRUE(off.ok) << off.error;
    EXPECT_EQ(off.world.vehiclePoolLimit, 50) << "nothing is held back while rule 5 is off";
}

TEST(StrictScenario, BadValuesNameTheirField) {
    struct Case {
        const char* strict;
        const char* error;
    };
    const Case cases[] = {
        {"1", "strict: expected true, false or an object"},
        {R"({"gamePool": true})", "strict.gamePool: unknown field"},
        {R"({"gamePools": 1})", "strict.gamePools: expected true or false"},
        {R"({"seatFillChance": 1.5})", "strict.seatFillChance: expected a chance from 0 to 1"},
        {R"({"modelBudget": 0})", "strict.modelBudget: expected a whole number from 1"},
        {R"({"reserved": {"peds": -1}})", "strict.reserved.peds: expected a whole number from 0"},
        {R"({"reserved": {"cars": 3}})", "strict.reserved.cars: unknown field"},
    };
    for (const Case& c : cases) {
        Loaded loaded = Load(std::string(R"({"strict": )") + c.strict + "}");
        EXPECT_FALSE(loaded.ok) << c.strict;
        EXPECT_EQ(loaded.error, c.error) << c.strict;
    }
}

TEST(StrictScenario, StrictTownHasRulesOneToSixAndOtherScriptsPeds) {
    sim::World world;
    std::string error;
    ASSERT_TRUE(
        sim::LoadScenario(KORVANE_SOURCE_DIR "/sim/scenarios/strict_town.json", world, &error))
        << error;
    EXPECT_EQ(RulesOn(world.strict.rules), "123456");
    int others = 0;
    int othersDriving = 0;
    for (const auto& [handle, e] : world.entities) {
        others += e.otherScript ? 1 : 0;
        othersDriving += e.otherScript && e.vehicle != 0 ? 1 : 0;
        EXPECT_FALSE(e.otherScript && (e.missionEntity || e.ambient || e.released));
    }
    EXPECT_GE(others, 3);
    EXPECT_EQ(othersDriving, 1);

    sim::World town;
    ASSERT_TRUE(sim::LoadScenario(KORVANE_SOURCE_DIR "/sim/scenarios/town.json", town, &error))
        << error;
    EXPECT_FALSE(sim::StrictWorld(town));
}
