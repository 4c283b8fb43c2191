// The preference keys the games services read and write, named in one place.
#pragma once

#include <string_view>

namespace gpr {

inline constexpr std::string_view kRaceScoreKey = "RaceScore";    // race total
inline constexpr std::string_view kStuntPointKey = "StuntPoint";  // stunt total

}  // namespace gpr
