// scene/UVSpaceList.cpp - UV space lists and their token form.
#include "scene/UVSpaceList.h"

#include "foundation/Failure.h"
#include "foundation/NumberText.h"
#include "foundation/TStream.h"
#include "foundation/TTokenObject.h"
#include "foundation/TokenText.h"

#include <cstring>

namespace {

/// Reads the entries of one 'uvif' block.
class UVSpaceElementReader final : public TTokenObject {
public:
    // Fills the record field by field, so an entry missing from the block keeps the record's
    // default. The id is taken as it comes; ReadUVSpaceElement checks it once the block is
    // complete.
    bool ReadToken(OSType key, TStream& stream) override {
        switch (key) {
        case 'id  ':
            space.id = ReadIntToken(stream);
            return true;
        case 'min ':
            ReadVector2Value(stream, space.minimum);
            return true;
        case 'max ':
            ReadVector2Value(stream, space.maximum);
            return true;
        case 'wrpu':
            space.wrapU = ReadBoolToken(stream) ? 1 : 0;
            return true;
        case 'wrpv':
            space.wrapV = ReadBoolToken(stream) ? 1 : 0;
            return true;
        default:
            return TTokenObject::ReadToken(key, stream);
        }
    }

    UVSpaceRecord space;
};

} // namespace

void StoreUVSpace(TDynamicArray& spaces, const UVSpaceRecord& space) {
    // Must precede the loop and the copy, which both use id + 1 as a 1-based entry number: id 0 is
    // entry 1, id 32767 entry 32768.
    if (space.id < 0 || space.id > kMaximumUVSpaceIndex) Failure(-8);
    while (spaces.Count() < space.id + 1) spaces.InsertAt(spaces.Count() + 1, &space);
    // With one record and id 3, the loop has just added entries 2 to 4 as copies. The copy here
    // matters when the entry existed before.
    std::memcpy(spaces.Get(space.id + 1), &space, sizeof space);
}

void SetUVSpaceUse(TDynamicArray& spaces, bool use) {
    if (!use) {
        spaces.RemoveAll();
    } else if (spaces.Count() == 0) {
        // A list that already has records is left alone, so switching use on twice loses nothing.
        StoreUVSpace(spaces, UVSpaceRecord{});
    }
}

void SetUVSpaceRangeOf(TDynamicArray& spaces, Vector2 minimum, Vector2 maximum) {
    // The id stays at its default, so the store replaces entry 1, wrap flags included, and leaves
    // later entries untouched.
    UVSpaceRecord space;
    space.minimum = minimum;
    space.maximum = maximum;
    StoreUVSpace(spaces, space);
}

UVSpaceRecord ReadUVSpaceElement(TStream& stream, int16_t failure) {
    UVSpaceElementReader reader;
    reader.ReadBlock(stream);
    // The same range as in StoreUVSpace, so a record returned from here can be stored without
    // raising -8.
    if (reader.space.id < 0 || reader.space.id > kMaximumUVSpaceIndex) Failure(failure);
    return reader.space;
}

void WriteUVSpaceInfo(TStream& stream, const UVSpaceRecord& space) {
    BeginTokenBlock(stream, 'uvif');
    WriteIntToken(stream, 'id  ', space.id);
    WriteVector2Token(stream, 'min ', space.minimum);
    WriteVector2Token(stream, 'max ', space.maximum);
    WriteBoolToken(stream, 'wrpu', space.wrapU != 0);
    WriteBoolToken(stream, 'wrpv', space.wrapV != 0);
    EndTokenBlock(stream);
}

void WriteUVSpaceList(TStream& stream, const TDynamicArray& spaces) {
    BeginTokenBlock(stream, 'uvls');
    // Entries count from 1, so the bound is inclusive; an empty list still writes an empty 'uvls'
    // block.
    for (int32_t i = 1; i <= spaces.Count(); ++i)
        WriteUVSpaceInfo(stream, *reinterpret_cast<const UVSpaceRecord*>(spaces.Get(i)));
    EndTokenBlock(stream);
}
