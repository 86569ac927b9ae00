// Reading korvane-sim's summary in the tests.
#pragma once

#include <regex>
#include <string>

// The first number after `label` at the start of a summary line, -1 when
// the line is missing.
inline long SummaryNumber(const std::string& summary, const std::string& label) {
    std::smatch match;
    if (!std::regex_search(summary, match, std::regex("\\n\\s*" + label + "\\s+(\\d+)"))) {
        return -1;
    }
    return std::stol(match[1]);
}
