// The host's operation of a given name, as tests that call operations or
// stand in for one look it up.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "sim/ops/op_table.h"

// The row of the host's table named `name`; null, and a failure of the test,
// when there is none.
inline const sim::OpSpec* OperationByName(const char* name) {
    for (const sim::OpSpec& spec : sim::OpTable()) {
        if (std::strcmp(spec.name, name) == 0) {
            return &spec;
        }
    }
    ADD_FAILURE() << "no operation " << name;
    return nullptr;
}
