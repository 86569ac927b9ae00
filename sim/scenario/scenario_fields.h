// Reading a scenario's JSON fields: each value checked for its type and
// range, each failure a ScenarioError that names the field's path
// (`vehicles[2].model: unknown vehicle model "x"`).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/world/world.h"

namespace sim {
namespace scenario_fields {

using nlohmann::json;

struct ScenarioError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws the error for the field at `path`.
[[noreturn]] void Fail(const std::string& path, const std::string& what);

// The paths of a field and of a list item, as messages name them.
std::string Field(const std::string& path, const std::string& key);
std::string Index(const std::string& path, size_t i);

// Checks that `j` is an object with no keys beyond `allowed`.
void ExpectObject(const json& j, const std::string& path,
                  std::initializer_list<const char*> allowed);

// The value at `key`; null when it is absent or null.
const json* Get(const json& j, const char* key);

// Values of one type; any other type, or a number out of range, fails.
float Number(const json& v, const std::string& path);
int Integer(const json& v, const std::string& path);
bool Boolean(const json& v, const std::string& path);
std::string Text(const json& v, const std::string& path);
const json& Array(const json& v, const std::string& path);

// The value at `key` into `out` when there is one (an int at least `min`).
void ReadFloat(const json& j, const char* key, const std::string& path, float* out);
void ReadInt(const json& j, const char* key, const std::string& path, int* out, int min);
void ReadBool(const json& j, const char* key, const std::string& path, bool* out);

// [x, y] (on the ground) or [x, y, z].
Vec ReadPoint(const json& v, const std::string& path, float groundZ);
// [x, y, z]; [minX, minY, maxX, maxY].
Vec ReadVector(const json& v, const std::string& path);
RoadArea ReadArea(const json& v, const std::string& path);

// A model name the catalogue knows, as its hash.
uint32_t VehicleModelHash(World& world, const json& v, const std::string& path);
uint32_t PedModelHash(World& world, const json& v, const std::string& path);

}  // namespace scenario_fields
}  // namespace sim
