// shapes2d/tests/ShapeTestMapper.h - a point mapper for the shape tests that counts its calls.
#pragma once

#include "shapes2d/TControlPoint.h"

/// Maps (x, y, link) to (2 x + link, 2 y) and counts the `Map` calls.
class CountingMapper final : public TPointMapper {
public:
    void Map(const float source[3], float result[2], int32_t flag) override {
        ++calls;
        lastFlag = flag;
        result[0] = 2 * source[0] + source[2];
        result[1] = 2 * source[1];
    }
    void Unmap(const float source[3], float result[2], int32_t) override {
        result[0] = source[0] / 2;
        result[1] = source[1] / 2;
    }

    int calls = 0;
    int32_t lastFlag = -1;
};
