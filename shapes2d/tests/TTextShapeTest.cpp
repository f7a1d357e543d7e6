// Tests of text shapes as far as they are built: conversion to paths.
#include "shapes2d/TTextShape.h"

#include "shapes2d/TPathShape.h"

#include <gtest/gtest.h>

#include <memory>

namespace TTextShapeTestFile {

TEST(TTextShape, ConvertTextToPathsAppendsCopiesOfEveryPath) {
    TTextShape text;
    auto* glyph = new TShapeGroup;
    for (float x : {0.0f, 5.0f}) {
        auto* path = new TPathShape;
        path->BeginAt({x, 0});
        path->LineTo({x + 1, 0});
        path->LineTo({x, 1});
        path->LineTo({x, 0});
        path->CloseIfEndsMeet();
        glyph->AddChild(path);
    }
    text.AddChild(glyph);
    TPointerList paths;
    ConvertTextToPaths(text, paths, false);
    ASSERT_EQ(2, paths.Count());
    for (int32_t i = 1; i <= paths.Count(); ++i) {
        std::unique_ptr<TShape2D> path(static_cast<TShape2D*>(paths.At(i)));
        EXPECT_EQ(kShapePath, path->GetKind());
        EXPECT_NE(text.GetNthPath(i), path.get());
        EXPECT_EQ(text.GetNthPath(i)->GetBounds(), path->GetBounds());
    }
    EXPECT_EQ(kShapeText, text.GetKind());
}

}  // namespace TTextShapeTestFile
