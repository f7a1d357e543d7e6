// scene/ParameterName.h - the display names with which classes declare their animatable
// parameters.
//
// The table is built on first use from string list 9341 of the resource file and kept for the
// program's life. Indices used by the transforms: 1 position, 2 to 4 x, y and z, 5 hot point,
// 6 scale, 7 orientation, 8 axis scale; the other declaring classes name theirs.
#pragma once

#include <cstdint>

/// String `index` + 1 of list 9341 (0-based index); an index below 0 or not below the list's
/// string count gives string 1 of list 9343. The text stays valid for the program's life.
/// Raises -5 when list 9341 is missing, and the resource file's failure when a list is damaged
/// (the next call tries again). Any thread; the first call builds the table under a lock.
const char* ParameterName(int32_t index);
