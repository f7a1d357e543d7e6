// scene/UVSpaceList.h - the UV spaces a mesh or an independent-patch surface keeps: a list of
// `UVSpaceRecord`s in which the record of id i is entry i + 1, and its token form ('uvls', a
// block of 'uvif' elements).
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/Vector.h"
#include "scene/TPrimitive.h"

class TStream;

/// The largest UV space id (a facet carries it in a 16-bit field).
constexpr int32_t kMaximumUVSpaceIndex = 32767;

/// Stores `space` as the record of its id, growing the list with copies of it; raises -8 for an
/// id outside 0..kMaximumUVSpaceIndex.
void StoreUVSpace(TDynamicArray& spaces, const UVSpaceRecord& space);
/// Without use the list is emptied; with use an empty list gets the default record 0.
void SetUVSpaceUse(TDynamicArray& spaces, bool use);
/// Record 0 becomes the range `minimum`..`maximum` without wrapping.
void SetUVSpaceRangeOf(TDynamicArray& spaces, Vector2 minimum, Vector2 maximum);

/// Reads the value of one 'uvif' element ('id  ', 'min ', 'max ', 'wrpu', 'wrpv'); an id outside
/// 0..kMaximumUVSpaceIndex raises `failure` (the reader's error).
UVSpaceRecord ReadUVSpaceElement(TStream& stream, int16_t failure);
/// Writes one 'uvif' element: 'id  ', 'min ', 'max ', 'wrpu', 'wrpv'.
void WriteUVSpaceInfo(TStream& stream, const UVSpaceRecord& space);
/// Writes 'uvls' with one 'uvif' element per record, in list order.
void WriteUVSpaceList(TStream& stream, const TDynamicArray& spaces);
