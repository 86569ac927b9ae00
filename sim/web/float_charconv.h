// Floating-point std::from_chars and std::to_chars for the WebAssembly build,
// whose C++ library (libc++ 14) has only the integer ones. Force-included
// into every file of that build alone; the native builds use their own
// library's. Reading goes through fast_float, the algorithm libstdc++'s own
// from_chars uses, and writing through fmt's shortest round-trip digits, laid
// out the way std::to_chars lays them out, so both builds give the same
// bytes.
#pragma once

#ifdef __cplusplus

#include <fast_float/fast_float.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace korvane_wasm {

// Whether the digits before any exponent hold anything but zeros.
inline bool HasNonZeroDigit(const char* first, const char* last) {
    for (const char* p = first; p != last && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '1' && *p <= '9') {
            return true;
        }
    }
    return false;
}

template <typename T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    T parsed = 0;
    const fast_float::from_chars_result r = fast_float::from_chars(first, last, parsed);
    if (r.ec != std::errc()) {
        return {r.ptr, r.ec};
    }
    // As libstdc++ does: a finite text too large for the type, or a non-zero
    // one too small for it, is out of range and leaves the value alone.
    const bool named = r.ptr - first > 0 &&
                       (std::memchr(first, 'n', static_cast<size_t>(r.ptr - first)) != nullptr ||
                        std::memchr(first, 'N', static_cast<size_t>(r.ptr - first)) != nullptr);
    if ((std::isinf(parsed) && !named) || (parsed == 0 && HasNonZeroDigit(first, r.ptr))) {
        return {r.ptr, std::errc::result_out_of_range};
    }
    value = parsed;
    return {r.ptr, std::errc()};
}

// The shortest digits that read back as `value`, written in fixed or
// scientific notation, whichever is shorter (fixed on a tie), as printf's %f
// or %e would write them.
template <typename T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    std::string text;
    if (std::signbit(value)) {
        text += '-';
    }
    if (std::isnan(value) || std::isinf(value)) {
        text += std::isnan(value) ? "nan" : "inf";
    } else {
        // fmt's shortest round-trip text, in whichever notation fmt chose,
        // taken apart into its significant digits and the power of ten of
        // the first.
        const std::string shortest = fmt::format("{}", std::fabs(value));
        std::string digits;
        int pointAt = -1;
        int exponent = 0;
        for (size_t i = 0; i < shortest.size(); ++i) {
            const char c = shortest[i];
            if (c == '.') {
                pointAt = static_cast<int>(digits.size());
            } else if (c == 'e') {
                exponent = std::stoi(shortest.substr(i + 1));
                break;
            } else {
                digits += c;
            }
        }
        if (pointAt < 0) {
            pointAt = static_cast<int>(digits.size());
        }
        const size_t lead = std::min(digits.find_first_not_of('0'), digits.size());
        digits.erase(0, lead);
        exponent += pointAt - static_cast<int>(lead) - 1;
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.empty()) {
            digits = "0";
            exponent = 0;
        }
        char power[16];
        std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        const std::string sci =
            digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "") + power;
        std::string fixed;
        if (exponent < 0) {
            fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        } else if (static_cast<size_t>(exponent) + 1 >= digits.size()) {
            // A whole number in fixed notation is written exactly, not
            // padded with zeros: as many characters either way.
            fixed = fmt::format("{:.0f}", std::fabs(value));
        } else {
            fixed = digits.substr(0, static_cast<size_t>(exponent) + 1) + "." +
                    digits.substr(static_cast<size_t>(exponent) + 1);
        }
        if (digits == "0") {
            fixed = "0";
        }
        text += fixed.size() <= sci.size() ? fixed : sci;
    }
    if (static_cast<size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

}  // namespace korvane_wasm

#ifdef __EMSCRIPTEN__
namespace std {

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return korvane_wasm::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return korvane_wasm::FromChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return korvane_wasm::ToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return korvane_wasm::ToChars(first, last, value);
}

}  // namespace std
#endif

#endif  // __cplusplus
