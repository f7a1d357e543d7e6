// The registration of the standard controls: every stream key makes its class.
#include "controls/StandardControls.h"

#include "controls/KAutoDimBehavior.h"
#include "controls/KSpinArrows.h"
#include "foundation/KObject.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace StandardControlsTestFile {

namespace {

// Makes an object for each stream key in the table and checks the type key that the made view
// answers, then makes two further classes by their names.
TEST(StandardControls, EveryStreamKeyMakesTheClassThatAnswersIt) {
    THeadlessPlatform platform("/nowhere/tessera");
    RegisterStandardControls();
    RegisterStandardControls(); // a second call changes nothing
    struct Case {
        OSType key;
        OSType typeKey; ///< what the made view answers
    };
    // The key and the answer are held apart because they can differ: 'sicn' makes a view that
    // answers 'icon'.
    const Case kCases[] = {{'cntl', 'cntl'}, {'sbar', 'sbar'}, {'ssbr', 'ssbr'}, {'dlog', 'dlog'},
                           {'butn', 'butn'}, {'stat', 'stat'}, {'chkb', 'chkb'}, {'radb', 'radb'},
                           {'clus', 'clus'}, {'popp', 'popp'}, {'icon', 'icon'}, {'sicn', 'icon'},
                           {'pict', 'pict'}, {'edit', 'edit'}, {'nmbr', 'nmbr'}, {'sldr', 'sldr'},
                           {'ColB', 'ColB'}};
    for (const Case& c : kCases) {
        std::unique_ptr<KObject> object = NewObjectByKey(c.key);
        auto* view = dynamic_cast<KView*>(object.get());
        // A key that makes nothing, or makes something other than a KView, ends the test here,
        // before GetTypeKey would be called through a null pointer.
        ASSERT_NE(nullptr, view) << std::hex << c.key;
        EXPECT_EQ(c.typeKey, view->GetTypeKey()) << std::hex << c.key;
    }
    // These two are asked for by class name, not by key. A dynamic_cast of null gives null, so a
    // missing class fails the check like a wrong one.
    std::unique_ptr<KObject> behavior = NewObjectByName("KAutoDimBehavior");
    EXPECT_NE(nullptr, dynamic_cast<KAutoDimBehavior*>(behavior.get()));
    std::unique_ptr<KObject> arrows = NewObjectByName("KSpinArrows");
    EXPECT_NE(nullptr, dynamic_cast<KSpinArrows*>(arrows.get()));
}

} // namespace

}  // namespace StandardControlsTestFile
