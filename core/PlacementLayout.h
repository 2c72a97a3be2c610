#pragma once
// The placement line's layout, for the writer and for every reader of the lines:
//   "obj 3 " X " " Y " 0.01 " Angle " 0.0 0.0 0.0 " Name
// After "obj" stand eight numbers, each after a blank; X, Y and Angle are the ones the tool
// varies, the others are fixed texts with full stops. The name is the rest of the line after one
// blank, blanks included, and may be empty.

#include <string_view>

namespace vondrel::layout {

inline constexpr std::string_view kKeyword = "obj";
/// From the line's start up to X.
inline constexpr std::string_view kHead = "obj 3 ";
/// Between X and Y.
inline constexpr std::string_view kBetweenXAndY = " ";
/// Between Y and Angle.
inline constexpr std::string_view kBeforeAngle = " 0.01 ";
/// Between Angle and the name.
inline constexpr std::string_view kAfterAngle = " 0.0 0.0 0.0 ";

/// The numbers after the keyword, and where X, Y and Angle stand among them, from 0.
inline constexpr int kNumbers = 8;
inline constexpr int kXField = 1;
inline constexpr int kYField = 2;
inline constexpr int kAngleField = 4;

} // namespace vondrel::layout
