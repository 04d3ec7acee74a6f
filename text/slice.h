// A piece of a text without std::string_view::substr, which checks its
// start and would bring in libstdc++ for an exception the program, built
// without exceptions, never throws.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

// The count characters of s from from on, as many of them as s holds.
constexpr std::string_view slice(std::string_view s, std::size_t from,
                                 std::size_t count = std::string_view::npos)
{
    from = std::min(from, s.size());
    return {s.data() + from, std::min(count, s.size() - from)};
}
