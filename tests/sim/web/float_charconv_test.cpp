// The WebAssembly build's floating-point from_chars and to_chars (the C++
// library there has none) against the native library's, which the Linux
// traces and reports are made with: the same values, the same range errors
// and the same text, so the two builds write the same bytes.
#define FMT_HEADER_ONLY
#include "sim/web/float_charconv.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string NativeText(float value) {
    char text[64];
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

std::string WasmText(float value) {
    char text[64];
    const std::to_chars_result r = korvane_wasm::ToChars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

uint32_t Bits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

TEST(FloatCharconv, ReadsEveryTextAsTheNativeLibraryDoes) {
    // The plug-in's reader hands over digits, a point and an exponent only.
    for (const char* text : {"0",
                             "0.0",
                             "0e5",
                             "1",
                             "1.",
                             ".5",
                             "95.5",
                             "0.1000000000000000055511151231257827",
                             "3.4028235e38",
                             "3.4028236e38",
                             "340282356779733661637539395458142568448",
                             "1e39",
                             "1e-50",
                             "7e-46",
                             "0.7e-45",
                             "1e-45",
                             "1.4e-45",
                             "1.17549435e-38",
                             "00000.0001",
                             "123456789012345678901234567890",
                             "2.5e-3",
                             "16777217",
                             "5e-324"}) {
        SCOPED_TRACE(text);
        const char* end = text + std::strlen(text);
        float native = -1.0f;
        float wasm = -1.0f;
        const std::from_chars_result n = std::from_chars(text, end, native);
        const std::from_chars_result w = korvane_wasm::FromChars(text, end, wasm);
        EXPECT_EQ(w.ec, n.ec);
        EXPECT_EQ(w.ptr, n.ptr);
        EXPECT_EQ(Bits(wasm), Bits(native));
    }
}

TEST(FloatCharconv, WritesEveryFloatAsTheNativeLibraryDoes) {
    const float limits[] = {0.0f,
                            -0.0f,
                            1.0f,
                            1e15f,
                            1e16f,
                            7212154486784.0f,
                            1e-5f,
                            1e-4f,
                            123456.0f,
                            0.1f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float value : limits) {
        EXPECT_EQ(WasmText(value), NativeText(value)) << "bits " << Bits(value);
    }
    // Bit patterns spread over all of them: every exponent, both signs, and
    // the shortest texts of every length, whichever notation is shorter.
    int differing = 0;
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 7919 * 3) {
        float value;
        const uint32_t pattern = static_cast<uint32_t>(bits);
        std::memcpy(&value, &pattern, sizeof value);
        if (WasmText(value) != NativeText(value) && ++differing <= 5) {
            ADD_FAILURE() << "bits " << pattern << ": " << WasmText(value) << " against "
                          << NativeText(value);
        }
    }
}

TEST(FloatCharconv, ReadsBackWhatItWrites) {
    for (uint64_t bits = 0; bits < 0x7F800000u; bits += 104729) {
        float value;
        const uint32_t pattern = static_cast<uint32_t>(bits);
        std::memcpy(&value, &pattern, sizeof value);
        const std::string text = WasmText(value);
        float back = -1.0f;
        korvane_wasm::FromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(Bits(back), pattern) << text;
    }
}

}  // namespace
