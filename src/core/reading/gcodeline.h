#pragma once

#include <string_view>

// Byte tests on a line view; every test of the conversion is case-sensitive.
namespace gcodeline {

inline bool startsWith(std::string_view line, std::string_view prefix)
{
    return line.substr(0, prefix.size()) == prefix;
}

} // namespace gcodeline
