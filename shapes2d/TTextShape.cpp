// shapes2d/TTextShape.cpp - text shapes and their conversion to paths.
#include "shapes2d/TTextShape.h"

#include "shapes2d/TPathShape.h"

#include <memory>

TShape2D* TTextShape::Clone() const {
    auto copy = std::make_unique<TTextShape>();
    CopyGroupTo(*copy, false, false);
    return copy.release();
}

void ConvertTextToPaths(TShapeGroup& text, TPointerList& paths, bool) {
    text.ForEachPath(
        [](TPathShape* path, void* data) {
            std::unique_ptr<TShape2D> copy(path->Clone());
            static_cast<TPointerList*>(data)->Append(copy.get());
            copy.release();
        },
        &paths);
}
