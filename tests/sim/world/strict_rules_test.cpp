// The stricter world: each rule in a small world, shown with the rule on and
// shown to change nothing while it is off, as it is by default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/record/strict_calls.h"
#include "support/case_names.h"
#include "support/world_ops.h"

using namespace simtest;
using sim::HashName;
using sim::Vec;

namespace {

// The way the dispatcher runs an operation, the stricter world's count of
// other scripts' peds included.
sim::NativeCall Dispatch(sim::World& world, const std::string& op, std::vector<uint64_t> slots) {
    for (const sim::OpSpec& spec : sim::OpTable()) {
        if (op == spec.name) {
            sim::NativeCall call;
            call.hash = spec.hash;
            call.slots = std::move(slots);
            if (world.strict.rules.otherScriptsPeds) {
                sim::StrictNoteCall(world, spec, call);
            }
            spec.impl(world, call);
            return call;
        }
    }
    ADD_FAILURE() << "no operation " << op;
    return sim::NativeCall{};
}

// A vehicle the script creates, and so owns until it releases it.
int32_t ScriptCar(sim::World& world, const char* model, Vec at) {
    world.loadedModels.insert(HashName(model));
    return RetInt(Call(world, "CreateVehicle",
                       {I(static_cast<int32_t>(HashName(model))), F(at.x), F(at.y), F(at.z),
                        F(0.0f), B(false), B(false), B(false)}));
}

int32_t ScriptPed(sim::World& world, Vec at) {
    return RetInt(Call(world, "CreateRandomPed", {F(at.x), F(at.y), F(at.z)}));
}

bool Exists(const sim::World& world, int32_t handle) {
    return sim::FindEntity(world, handle) != nullptr;
}

// What the world looks like when a rule shows: the outcome the kinder world
// does not give, and the count the summary reports.
struct Shown {
    bool outcome = false;
    int counted = 0;
};

struct RuleCase {
    const char* name;
    int rule;
    void (*settings)(sim::StrictRules&);  // null for the defaults
    Shown (*act)(sim::World&);
};
KORVANE_CASE_PRINTS_ITS_NAME(RuleCase)

// Rule 1: DeleteVehicle on a car of the world's leaves it standing, beside
// the replacement the script just made in its place; the script's own car goes.
Shown VehicleDelete(sim::World& world) {
    const int32_t old = AddCar(world, "asea", Vec{40, 0, 0});
    const int32_t replacement = ScriptCar(world, "blista", Vec{41, 0, 0});
    HandleVar oldVar{old};
    Call(world, "DeleteVehicle", {P(&oldVar.value)});
    EXPECT_EQ(oldVar.value, 0) << "the variable is cleared either way";
    HandleVar own{ScriptCar(world, "premier", Vec{80, 0, 0})};
    const int32_t ownHandle = own.value;
    Call(world, "DeleteVehicle", {P(&own.value)});
    EXPECT_FALSE(Exists(world, ownHandle)) << "an owned vehicle is deleted";
    EXPECT_TRUE(Exists(world, replacement));
    // DeleteEntity is not the vehicle's own delete: rule 1 leaves it be.
    HandleVar other{AddCar(world, "taxi", Vec{120, 0, 0})};
    const int32_t otherHandle = other.value;
    Call(world, "DeleteEntity", {P(&other.value)});
    EXPECT_FALSE(Exists(world, otherHandle));
    const sim::StrictCounts& c = world.strict.counts;
    return {Exists(world, old), c.leftStanding + c.leftStandingNear + c.deletesRefused};
}

// Rule 2: releasing the script's ped ends its task unless it keeps it;
// releasing a ped of the world's hands nothing back.
Shown Release(sim::World& world) {
    const int32_t target = AddPed(world, Vec{20, 0, 0});
    const int32_t fighter = ScriptPed(world, Vec{10, 0, 0});
    const int32_t keeper = ScriptPed(world, Vec{12, 0, 0});
    for (int32_t ped : {fighter, keeper}) {
        Call(world, "TaskCombatPed", {I(ped), I(target), I(0), I(16)});
    }
    Call(world, "SetPedKeepTask", {I(keeper), B(true)});
    const int32_t stranger = AddPed(world, Vec{30, 0, 0});
    for (int32_t ped : {fighter, keeper, stranger}) {
        HandleVar var{ped};
        Call(world, "SetPedNoLongerNeeded", {P(&var.value)});
        EXPECT_EQ(var.value, ped);
    }
    EXPECT_GE(world.entities.at(keeper).activeTask, 0) << "a kept task survives the release";
    EXPECT_TRUE(world.entities.at(fighter).released);
    const bool fights = !world.entities.at(fighter).fighting.empty();
    return {!fights && !world.entities.at(stranger).released, world.strict.counts.tasksCleared};
}

// Rule 3: asking who sits in an empty seat of a car of the world's may put
// someone there; the script's own car and the player's stay empty.
Shown SeatQuery(sim::World& world) {
    const int32_t car = AddCar(world, "asea", Vec{30, 0, 0});
    const int32_t own = ScriptCar(world, "premier", Vec{60, 0, 0});
    const int32_t players = AddCar(world, "tailgater", Vec{0, 0, 0});
    sim::SeatPed(world, world.playerPed, players, -1);
    world.playerLastVehicle = players;
    for (int32_t v : {own, players}) {
        EXPECT_EQ(RetInt(Call(world, "GetPedInVehicleSeat", {I(v), I(0), B(false)})), 0);
    }
    const int32_t sitter = RetInt(Call(world, "GetPedInVehicleSeat", {I(car), I(0), B(false)}));
    const sim::Entity* ped = sim::FindEntity(world, sitter);
    return {ped != nullptr && ped->vehicle == car && ped->seat == 0,
            world.strict.counts.seatsFilled};
}

void AlwaysFill(sim::StrictRules& rules) {
    rules.seatFillChance = 1.0;
}

// Rule 4: past the budget a new model never loads; releasing one makes room.
Shown ModelBudget(sim::World& world) {
    world.modelLoadDelayFrames = 0;
    const uint32_t models[] = {HashName("asea"), HashName("blista"), HashName("taxi")};
    for (uint32_t m : models) {
        Call(world, "RequestModel", {I(static_cast<int32_t>(m))});
    }
    const auto loaded = [&](uint32_t m) {
        return RetBool(Call(world, "HasModelLoaded", {I(static_cast<int32_t>(m))}));
    };
    EXPECT_TRUE(loaded(models[0]) && loaded(models[1]));
    const bool refused = !loaded(models[2]);
    Call(world, "SetModelAsNoLongerNeeded", {I(static_cast<int32_t>(models[0]))});
    Call(world, "RequestModel", {I(static_cast<int32_t>(models[2]))});
    EXPECT_TRUE(loaded(models[2])) << "a released model makes room";
    return {refused, world.strict.counts.modelRequestsRefused};
}

void BudgetOfTwo(sim::StrictRules& rules) {
    rules.modelBudget = 2;
}

// Rule 5: the game's pools, less the slots held back, refuse the script's
// creations sooner than the kinder world's 128 vehicles.
Shown Pools(sim::World& world) {
    while (sim::CountEntities(world, sim::EntityKind::Vehicle) < 100) {
        AddCar(world, "asea", Vec{500, 0, 0});
    }
    const int32_t car = ScriptCar(world, "blista", Vec{10, 0, 0});
    int refused = 0;
    for (const auto& [op, n] : world.strict.counts.poolRefusals) {
        refused += op == "CreateVehicle" ? n : 0;
    }
    return {car == 0, refused};
}

void HoldBackTwoHundred(sim::StrictRules& rules) {
    rules.reservedVehicles = 200;
}

// Rule 6: what the script does to another script's ped is counted by kind;
// questions are not.
Shown OtherScripts(sim::World& world) {
    const int32_t mission = AddPed(world, Vec{15, 0, 0});
    world.entities.at(mission).otherScript = true;
    const int32_t target = AddPed(world, Vec{25, 0, 0});
    Dispatch(world, "GetPedType", {I(mission)});
    Dispatch(world, "TaskCombatPed", {I(mission), I(target), I(0), I(16)});
    Dispatch(world, "GiveDelayedWeaponToPed",
             {I(mission), I(static_cast<int32_t>(HashName("WEAPON_PISTOL"))), I(300), B(false)});
    HandleVar var{mission};
    Dispatch(world, "SetPedNoLongerNeeded", {P(&var.value)});
    Dispatch(world, "DeleteEntity", {P(&var.value)});
    const auto& kinds = world.strict.counts.otherScriptOpsByKind;
    const auto count = [&](const char* kind) {
        auto it = kinds.find(kind);
        return it == kinds.end() ? 0 : it->second;
    };
    const bool byKind = count("task") == 1 && count("other") == 1 && count("release") == 1 &&
                        count("delete") == 1 && kinds.size() == 4;
    return {byKind, static_cast<int>(kinds.size())};
}

// Rule 7: DeleteEntity and DeletePed need ownership too, the player's ped's included.
Shown AnyDelete(sim::World& world) {
    const int32_t walker = AddPed(world, Vec{10, 0, 0});
    const int32_t car = AddCar(world, "asea", Vec{30, 0, 0});
    HandleVar walkerVar{walker};
    HandleVar carVar{car};
    HandleVar playerVar{world.playerPed};
    Call(world, "DeletePed", {P(&walkerVar.value)});
    Call(world, "DeleteEntity", {P(&carVar.value)});
    Call(world, "DeleteEntity", {P(&playerVar.value)});
    EXPECT_EQ(walkerVar.value, 0);
    EXPECT_EQ(carVar.value, 0);
    HandleVar own{ScriptPed(world, Vec{5, 0, 0})};
    const int32_t ownHandle = own.value;
    Call(world, "DeletePed", {P(&own.value)});
    EXPECT_FALSE(Exists(world, ownHandle)) << "an owned ped is deleted";
    int refused = 0;
    for (const auto& [op, n] : world.strict.counts.deletesRefusedByOp) {
        refused += op == "DeletePed" || op == "DeleteEntity" ? n : 0;
    }
    return {Exists(world, walker) && Exists(world, car), refused};
}

// Rule 8: the warp seats the ped on the next world step; a release on the
// same frame (rule 2 clears its task) leaves it outside.
Shown Warp(sim::World& world) {
    const int32_t car = AddCar(world, "asea", Vec{30, 0, 0});
    const int32_t seated = ScriptPed(world, Vec{30, 0, 0});
    const int32_t released = ScriptPed(world, Vec{30, 0, 0});
    Call(world, "TaskWarpPedIntoVehicle", {I(seated), I(car), I(0)});
    Call(world, "TaskWarpPedIntoVehicle", {I(released), I(car), I(1)});
    const bool waits = world.entities.at(seated).vehicle == 0;
    HandleVar var{released};
    Call(world, "SetPedNoLongerNeeded", {P(&var.value)});
    sim::StepWorld(world);
    EXPECT_EQ(world.entities.at(seated).vehicle, car) << "seated by the world's step";
    const bool outside = world.entities.at(released).vehicle == 0;
    return {waits && outside, world.strict.counts.warpsCancelled};
}

void WithReleaseRule(sim::StrictRules& rules) {
    rules.releaseNeedsOwnership = true;
}

class StrictRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(StrictRuleTest, ShowsWithTheRuleOnAndChangesNothingOff) {
    const RuleCase& c = GetParam();
    {
        sim::World world = MakeWorld();
        sim::StrictRules rules;
        if (c.settings) {
            c.settings(rules);
        }
        ASSERT_TRUE(sim::SetStrictRule(rules, c.rule, true));
        sim::ApplyStrictRules(world, rules);
        const Shown shown = c.act(world);
        EXPECT_TRUE(shown.outcome) << "rule " << c.rule << " on";
        EXPECT_GT(shown.counted, 0) << "rule " << c.rule << " on";
    }
    {
        // The same settings, but no rule switched on: the default world.
        sim::World world = MakeWorld();
        sim::StrictRules rules;
        if (c.settings) {
            c.settings(rules);
            // The warp case's release rule is a helper, not the rule under test.
            rules.releaseNeedsOwnership = false;
        }
        sim::ApplyStrictRules(world, rules);
        EXPECT_FALSE(sim::StrictWorld(world));
        const Shown shown = c.act(world);
        EXPECT_FALSE(shown.outcome) << "rule " << c.rule << " off";
        EXPECT_EQ(shown.counted, 0) << "rule " << c.rule << " off";
        EXPECT_TRUE(world.strict.counts.events.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachRule, StrictRuleTest,
    ::testing::Values(RuleCase{"VehicleDeleteNeedsOwnership", 1, nullptr, VehicleDelete},
                      RuleCase{"ReleaseNeedsOwnershipAndClearsTasks", 2, nullptr, Release},
                      RuleCase{"SeatQueriesFillSeats", 3, AlwaysFill, SeatQuery},
                      RuleCase{"ModelsTakeMemory", 4, BudgetOfTwo, ModelBudget},
                      RuleCase{"GamePools", 5, HoldBackTwoHundred, Pools},
                      RuleCase{"OtherScriptsPeds", 6, nullptr, OtherScripts},
                      RuleCase{"AnyDeleteNeedsOwnership", 7, nullptr, AnyDelete},
                      RuleCase{"WarpTakesAFrame", 8, WithReleaseRule, Warp}),
    CaseName());

TEST(StrictRules, NumbersNamesAndTheStandardSet) {
    sim::StrictRules rules;
    EXPECT_FALSE(sim::AnyStrictRule(rules));
    EXPECT_FALSE(sim::SetStrictRule(rules, 0, true));
    EXPECT_FALSE(sim::SetStrictRule(rules, 9, true));
    sim::SetStandardStrictRules(rules);
    for (int n = 1; n <= sim::StrictRuleCount; ++n) {
        EXPECT_EQ(sim::StrictRuleOn(rules, n), n <= 6) << "rule " << n;
    }
}

// Rule 5 keeps a scenario's own pool sizes, and may be applied again (the
// command line's rules after the scenario's) without holding slots back twice.
TEST(StrictRules, PoolsComeFromTheGameUnlessTheScenarioGivesThem) {
    sim::World world = MakeWorld();
    sim::StrictRules rules;
    rules.gamePools = true;
    rules.reservedPeds = 6;
    rules.reservedVehicles = 10;
    sim::ApplyStrictRules(world, rules);
    sim::ApplyStrictRules(world, rules);
    EXPECT_EQ(world.pedPoolLimit, 250);
    EXPECT_EQ(world.vehiclePoolLimit, 290);
    sim::ApplyStrictRules(world, sim::StrictRules{});
    EXPECT_EQ(world.pedPoolLimit, 256);
    EXPECT_EQ(world.vehiclePoolLimit, 128);

    sim::World given = MakeWorld();
    given.pedPoolLimit = 40;
    given.vehiclePoolLimit = 30;
    given.strict.scenarioGavePools = true;
    sim::ApplyStrictRules(given, rules);
    EXPECT_EQ(given.pedPoolLimit, 34);
    EXPECT_EQ(given.vehiclePoolLimit, 20);
}

// A warp still waiting is cancelled by clearing the ped's tasks, and a newer
// warp of the same ped takes its place. A passenger released before its seat
// and then refused its delete (rule 7) is left standing.
TEST(StrictRules, AWaitingWarpEndsWithTheTasksOrANewerWarp) {
    sim::World world = MakeWorld();
    sim::StrictRules rules;
    rules.warpTakesAFrame = true;
    rules.releaseNeedsOwnership = true;
    rules.anyDeleteNeedsOwnership = true;
    sim::ApplyStrictRules(world, rules);
    const int32_t car = AddCar(world, "asea", Vec{30, 0, 0});
    const int32_t cleared = ScriptPed(world, Vec{30, 0, 0});
    const int32_t moved = ScriptPed(world, Vec{30, 0, 0});
    Call(world, "TaskWarpPedIntoVehicle", {I(cleared), I(car), I(0)});
    Call(world, "ClearPedTasks", {I(cleared)});
    Call(world, "TaskWarpPedIntoVehicle", {I(moved), I(car), I(1)});
    Call(world, "TaskWarpPedIntoVehicle", {I(moved), I(car), I(2)});
    const int32_t standing = ScriptPed(world, Vec{30, 0, 0});
    Call(world, "TaskWarpPedIntoVehicle", {I(standing), I(car), I(0)});
    HandleVar var{standing};
    Call(world, "SetPedNoLongerNeeded", {P(&var.value)});
    sim::StepWorld(world);
    EXPECT_EQ(world.entities.at(cleared).vehicle, 0);
    EXPECT_EQ(world.entities.at(moved).vehicle, car);
    EXPECT_EQ(world.entities.at(moved).seat, 2);
    EXPECT_EQ(world.strict.counts.warpsCancelled, 2) << "a newer warp leaves no one outside";
    HandleVar owned{cleared};
    Call(world, "DeletePed", {P(&owned.value)});
    Call(world, "DeletePed", {P(&var.value)});
    EXPECT_FALSE(Exists(world, cleared)) << "still the script's: deleted";
    EXPECT_TRUE(Exists(world, standing));
    EXPECT_EQ(world.strict.counts.outsideKept, 1);
}

}  // namespace
