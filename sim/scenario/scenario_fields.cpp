#include "sim/scenario/scenario_fields.h"

#include <algorithm>
#include <cmath>

namespace sim {
namespace scenario_fields {

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw ScenarioError(path + ": " + what);
}

std::string Field(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

// Checks that `j` is an object with no keys beyond `allowed`.
void ExpectObject(const json& j, const std::string& path,
                  std::initializer_list<const char*> allowed) {
    if (!j.is_object()) {
        Fail(path.empty() ? "scenario" : path, "expected an object");
    }
    for (const auto& item : j.items()) {
        const bool known = std::any_of(allowed.begin(), allowed.end(),
                                       [&](const char* key) { return item.key() == key; });
        if (!known) {
            Fail(Field(path, item.key()), "unknown field");
        }
    }
}

const json* Get(const json& j, const char* key) {
    auto it = j.find(key);
    return it == j.end() || it->is_null() ? nullptr : &*it;
}

float Number(const json& v, const std::string& path) {
    if (!v.is_number()) {
        Fail(path, "expected a number");
    }
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) {
        Fail(path, "number out of range");
    }
    return static_cast<float>(d);
}

int Integer(const json& v, const std::string& path) {
    if (!v.is_number_integer()) {
        Fail(path, "expected an integer");
    }
    const int64_t i = v.get<int64_t>();
    if (i < -2147483647LL || i > 2147483647LL) {
        Fail(path, "integer out of range");
    }
    return static_cast<int>(i);
}

bool Boolean(const json& v, const std::string& path) {
    if (!v.is_boolean()) {
        Fail(path, "expected true or false");
    }
    return v.get<bool>();
}

std::string Text(const json& v, const std::string& path) {
    if (!v.is_string()) {
        Fail(path, "expected a string");
    }
    return v.get<std::string>();
}

void ReadFloat(const json& j, const char* key, const std::string& path, float* out) {
    if (const json* v = Get(j, key)) {
        *out = Number(*v, Field(path, key));
    }
}

void ReadInt(const json& j, const char* key, const std::string& path, int* out, int min) {
    if (const json* v = Get(j, key)) {
        *out = Integer(*v, Field(path, key));
        if (*out < min) {
            Fail(Field(path, key), "must be at least " + std::to_string(min));
        }
    }
}

void ReadBool(const json& j, const char* key, const std::string& path, bool* out) {
    if (const json* v = Get(j, key)) {
        *out = Boolean(*v, Field(path, key));
    }
}

// [x, y] (on the ground) or [x, y, z].
Vec ReadPoint(const json& v, const std::string& path, float groundZ) {
    if (!v.is_array() || (v.size() != 2 && v.size() != 3)) {
        Fail(path, "expected [x, y] or [x, y, z]");
    }
    Vec p{Number(v[0], Index(path, 0)), Number(v[1], Index(path, 1)), groundZ};
    if (v.size() == 3) {
        p.z = Number(v[2], Index(path, 2));
    }
    return p;
}

Vec ReadVector(const json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 3) {
        Fail(path, "expected [x, y, z]");
    }
    return Vec{Number(v[0], Index(path, 0)), Number(v[1], Index(path, 1)),
               Number(v[2], Index(path, 2))};
}

RoadArea ReadArea(const json& v, const std::string& path) {
    if (!v.is_array() || v.size() != 4) {
        Fail(path, "expected [minX, minY, maxX, maxY]");
    }
    RoadArea a{Number(v[0], Index(path, 0)), Number(v[1], Index(path, 1)),
               Number(v[2], Index(path, 2)), Number(v[3], Index(path, 3))};
    if (a.minX > a.maxX || a.minY > a.maxY) {
        Fail(path, "minimum above maximum");
    }
    return a;
}

const json& Array(const json& v, const std::string& path) {
    if (!v.is_array()) {
        Fail(path, "expected a list");
    }
    return v;
}

uint32_t VehicleModelHash(World& world, const json& v, const std::string& path) {
    const std::string name = Text(v, path);
    const uint32_t hash = HashName(name);
    if (!world.knownModelHashes.count(hash)) {
        Fail(path, "unknown vehicle model \"" + name + "\"");
    }
    return hash;
}

uint32_t PedModelHash(World& world, const json& v, const std::string& path) {
    const std::string name = Text(v, path);
    const uint32_t hash = HashName(name);
    if (!IsPedModel(world, hash)) {
        Fail(path, "unknown ped model \"" + name + "\"");
    }
    return hash;
}

}  // namespace scenario_fields
}  // namespace sim
