#include "paint_view/TShapeOutlineProjector.h"

#include <gtest/gtest.h>

namespace TShapeOutlineProjectorTestFile {

TEST(TShapeOutlineProjector, RectanglePolygonOfNullIsNull) {
    EXPECT_EQ(nullptr, TShapeOutlineProjector::RectanglePolygon(nullptr));
}

} // namespace TShapeOutlineProjectorTestFile
