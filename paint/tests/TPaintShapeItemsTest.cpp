/*
 * Checks how a list of paint shapes copies itself from another list. Shapes are matched by ID: a
 * match of the same kind is updated and moved in place, so pointers to it stay good, while one of
 * another kind gives way to a clone. Positions count from 1, the top layer, and each list holds
 * its own shape objects.
 */
#include "paint/shapes/TPaintShapeItems.h"

#include "paint/shapes/TPaintShape.h"
#include "shading/tests/ShadingTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace TPaintShapeItemsTestFile {

namespace {

using shading_test::ShadingEnvironment;

/// A list that releases itself at the end of a scope.
struct Items {
    // The new list's first reference belongs to this holder; copying is deleted because two
    // holders would release it twice.
    Items() : list(new TPaintShapeItems) {}
    ~Items() { list->Release(); }
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;
    TPaintShapeItems* operator->() const { return list; }
    TPaintShapeItems* list;
};

std::vector<int32_t> Ids(const TPaintShapeItems& items) {
    std::vector<int32_t> ids;
    for (int32_t i = 1; i <= items.Count(); ++i) ids.push_back(items.GetShape(i)->GetID());
    return ids;
}

TEST(TPaintShapeItems, CopyFromReordersTheExistingShapeObjects) {
    ShadingEnvironment shading;
    Items target;
    auto* a = new TRectPaintShape;
    auto* b = new TOvalPaintShape;
    auto* c = new TRectPaintShape;
    for (TPaintShapeBase* shape : {static_cast<TPaintShapeBase*>(a), static_cast<TPaintShapeBase*>(b),
                                   static_cast<TPaintShapeBase*>(c)})
        target->Append(shape);
    // The source holds copies of c and a (same ids) in that order, c moved and more opaque.
    Items source;
    // A clone keeps its original's ID, and that is how CopyFrom pairs it with `c`.
    TPaintShapeBase* movedC = c->Clone(0);
    movedC->SetBounds(5, 5, 6, 7, false);
    movedC->SetOpacity(0.25f);
    source->Append(movedC);
    source->Append(a->Clone(0));
    target->CopyFrom(*source.list);
    // `b` has no partner in the source, so it is dropped from the target.
    ASSERT_EQ(2, target->Count());
    EXPECT_EQ(c, target->GetShape(1)) << "the same object, moved to the top";
    EXPECT_EQ(a, target->GetShape(2));
    EXPECT_EQ((UVRect{5, 5, 6, 7}), c->GetBounds());
    EXPECT_EQ(0.25f, c->GetOpacity());
    EXPECT_EQ(Ids(*source.list), Ids(*target.list));
}

TEST(TPaintShapeItems, AShapeOfAnotherKindIsReplacedByAClone) {
    ShadingEnvironment shading;
    Items target;
    auto* rect = new TRectPaintShape;
    target->Append(rect);
    Items source;
    auto* oval = new TOvalPaintShape;
    source->Append(oval);
    // A rectangle can't take on an oval's data, so position 1 gets a new object. It is a clone
    // with the oval's ID, which leaves the source list its own oval.
    target->SetItem(1, oval);
    ASSERT_EQ(1, target->Count());
    EXPECT_EQ(OSType{'sovl'}, target->GetShape(1)->GetTokenKey());
    EXPECT_NE(oval, target->GetShape(1));
    EXPECT_EQ(oval->GetID(), target->GetShape(1)->GetID());
}

TEST(TPaintShapeItems, ClonesHoldCopiesOfEveryShape) {
    ShadingEnvironment shading;
    Items items;
    items->Append(new TRectPaintShape);
    items->Append(new TPolygonPaintShape);
    TComponentList* copy = items->CloneList(0);
    auto* shapes = static_cast<TPaintShapeItems*>(copy);
    ASSERT_EQ(2, shapes->Count());
    EXPECT_NE(items->GetShape(2), shapes->GetShape(2));
    EXPECT_EQ(OSType{'sply'}, shapes->GetShape(2)->GetTokenKey());
    EXPECT_EQ(Ids(*items.list), Ids(*shapes));
    // The copied list comes with a reference that the caller has to drop.
    copy->Release();
}

} // namespace

}  // namespace TPaintShapeItemsTestFile
