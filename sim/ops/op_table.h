// The host's own table of the game operations it implements: name, hash, the
// kind of every argument slot, and the result kind. The dispatcher checks each
// call's slot count against it, decodes the arguments for the trace and calls
// the implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/ops/native_call.h"
#include "sim/ops/op_list.h"
#include "sim/world/world.h"

namespace sim {

enum class ArgKind {
    Int,
    Bool,
    Handle,
    Hash,
    Float,
    String,         // address of NUL-terminated text
    HandleRef,      // address of the caller's handle variable (delete and release)
    HandleOut,      // address of a 32-bit handle the host writes
    Vec3Out,        // address of a 24-byte Vec3 the host writes
    FloatOut,       // address of a 32-bit float the host writes
    IntOut,         // address of a 32-bit int the host writes
    BoolOut,        // address of a 32-bit bool the host writes
    VehicleBuffer,  // int32 array: capacity in the first 8-byte slot, handles after
};

// Whether an argument slot of this kind holds an address.
inline bool IsAddress(ArgKind kind) {
    switch (kind) {
        case ArgKind::String:
        case ArgKind::HandleRef:
        case ArgKind::HandleOut:
        case ArgKind::Vec3Out:
        case ArgKind::FloatOut:
        case ArgKind::IntOut:
        case ArgKind::BoolOut:
        case ArgKind::VehicleBuffer:
            return true;
        default:
            return false;
    }
}

enum class ResultKind { None, Int, Bool, Handle, Hash, Float, Vec3, String };

using OpImpl = void (*)(World& world, NativeCall& call);

struct OpSpec {
    const char* name;
    uint64_t hash;
    std::vector<ArgKind> args;
    ResultKind result;
    OpImpl impl;
};

const std::vector<OpSpec>& OpTable();

namespace detail {

// The operations by hash in an open-addressed table: the dispatcher looks
// one up for every call the plug-in makes, so this is on the hottest path.
struct OpIndex {
    static constexpr int Bits = 9;  // 512 places for about 140 operations
    static constexpr size_t Size = size_t{1} << Bits;
    struct Place {
        uint64_t hash = 0;
        const OpSpec* op = nullptr;
    };
    Place places[Size];

    static size_t Home(uint64_t hash) {
        return static_cast<size_t>((hash * 0x9E3779B97F4A7C15ULL) >> (64 - Bits));
    }
    OpIndex();
    const OpSpec* Find(uint64_t hash) const {
        for (size_t i = Home(hash);; i = (i + 1) & (Size - 1)) {
            const Place& place = places[i];
            if (place.hash == hash || place.op == nullptr) {
                return place.op;
            }
        }
    }
};

// Built when the host library starts, before anything can call.
extern const OpIndex& opIndex;

}  // namespace detail

// Null for a hash the host does not know.
inline const OpSpec* FindOp(uint64_t hash) {
    return detail::opIndex.Find(hash);
}

// Implementations, one per operation (ops_*.cpp).
#define KORVANE_DECLARE_OPERATION(name, hash, result, args) \
    void Op_##name(World& world, NativeCall& call);
KORVANE_HOST_OPERATIONS(KORVANE_DECLARE_OPERATION)
#undef KORVANE_DECLARE_OPERATION

}  // namespace sim
