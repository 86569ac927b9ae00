#include "sim/ops/op_table.h"

#include <cstddef>

namespace sim {

const std::vector<OpSpec>& OpTable() {
    // The kinds by their bare names, as the list writes them.
    constexpr ArgKind Int = ArgKind::Int, Bool = ArgKind::Bool, Handle = ArgKind::Handle,
                      Hash = ArgKind::Hash, Float = ArgKind::Float, String = ArgKind::String,
                      HandleRef = ArgKind::HandleRef, HandleOut = ArgKind::HandleOut,
                      Vec3Out = ArgKind::Vec3Out, FloatOut = ArgKind::FloatOut,
                      IntOut = ArgKind::IntOut, BoolOut = ArgKind::BoolOut,
                      VehicleBuffer = ArgKind::VehicleBuffer;
#define KORVANE_ARGUMENT_KINDS(...) \
    std::vector<ArgKind> {          \
        __VA_ARGS__                 \
    }
#define KORVANE_OP_ENTRY(name, hash, result, args) \
    OpSpec{#name, hash, KORVANE_ARGUMENT_KINDS args, ResultKind::result, Op_##name},
    static const std::vector<OpSpec> table = {KORVANE_HOST_OPERATIONS(KORVANE_OP_ENTRY)};
#undef KORVANE_OP_ENTRY
#undef KORVANE_ARGUMENT_KINDS
    return table;
}

namespace detail {

OpIndex::OpIndex() {
    for (const OpSpec& op : OpTable()) {
        size_t i = Home(op.hash);
        while (places[i].op != nullptr && places[i].hash != op.hash) {
            i = (i + 1) & (Size - 1);
        }
        places[i] = Place{op.hash, &op};
    }
}

const OpIndex& TheOpIndex() {
    static const OpIndex index;
    return index;
}

const OpIndex& opIndex = TheOpIndex();

}  // namespace detail

}  // namespace sim
