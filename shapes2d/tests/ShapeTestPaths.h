// shapes2d/tests/ShapeTestPaths.h - closed squares and a visit-counting path for shape tests.
#pragma once

#include "shapes2d/TPathShape.h"

/// Builds in `path` (empty, of any path class) the closed square (x0, y0)-(x1, y1) of four line
/// segments from (x0, y0), counter-clockwise unless `clockwise`; answers `path`.
template <class Path>
Path* BuildSquare(Path* path, float x0, float y0, float x1, float y1, bool clockwise = false) {
    path->BeginAt({x0, y0});
    if (clockwise) {
        path->LineTo({x0, y1});
        path->LineTo({x1, y1});
        path->LineTo({x1, y0});
    } else {
        path->LineTo({x1, y0});
        path->LineTo({x1, y1});
        path->LineTo({x0, y1});
    }
    path->LineTo({x0, y0});
    path->CloseIfEndsMeet();
    return path;
}

/// A new square path (owned by the caller).
inline TPathShape* NewSquare(float x0, float y0, float x1, float y1, bool clockwise = false) {
    return BuildSquare(new TPathShape, x0, y0, x1, y1, clockwise);
}

/// A path that counts the `ResizeTexts` calls it gets.
class TCountingPath final : public TPathShape {
public:
    bool ResizeTexts(float) override {
        ++visits;
        return false;
    }
    int visits = 0;
};
