// The drag item of a window module: one flavour, 'mtdr', whose data is the module.
#include "controls/TModuleDragItem.h"

#include "framework/KView.h"

#include <gtest/gtest.h>

#include <memory>

namespace TModuleDragItemTestFile {

TEST(TModuleDragItem, OffersTheModuleForItsFlavourOnly) {
    int moduleStandIn = 0;
    // Only the address counts. No ModuleBase lies behind it, so the item must hand the pointer
    // back without reading it.
    auto* module = reinterpret_cast<ModuleBase*>(&moduleStandIn);
    std::unique_ptr<KDragSource> item(MakeModuleDragItem(module));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(1, item->GetFlavors().Count());
    EXPECT_EQ(kModuleDragFlavor, KDragSource::FlavorAt(item->GetFlavors(), 1));
    // Flavours are counted from 1, and a position past the last answers 0.
    EXPECT_EQ(0u, KDragSource::FlavorAt(item->GetFlavors(), 2));
    for (int32_t action : {kDropCopy, kDropMove})
        EXPECT_EQ(static_cast<void*>(module), item->GetData(kModuleDragFlavor, action));
    // The flavour must match exactly: neither another letter case nor '****' gets the module.
    for (OSType other : {OSType(0), OSType('TEXT'), OSType('mtdR'), OSType('****')})
        EXPECT_EQ(nullptr, item->GetData(other, kDropCopy)) << std::hex << other;
}

TEST(TModuleDragItem, AnswersTheSourceViewItWasGiven) {
    TModuleDragItem item(nullptr);
    EXPECT_EQ(nullptr, item.GetSourceView());
    KView view;
    // The view is destroyed before the item, so the item must not own it or use it while being
    // destroyed.
    item.SetSourceView(&view);
    EXPECT_EQ(&view, item.GetSourceView());
}

} // namespace TModuleDragItemTestFile
