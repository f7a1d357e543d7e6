// The maker of the program's application object.
#include "app/NewApplication.h"

#include "foundation/KObject.h"
#include "framework/KApplication.h"
#include "framework/KView.h"
#include "framework/THeadlessSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace NewApplicationTestFile {

namespace {

// NewApplication is called on a headless platform first, and then an object is made for each of
// four stream keys. Each object must be a view that reports the key it was made from, so the key
// works in both directions.
TEST(NewApplication, TheProgramCanMakeTheStandardControlsFromTheirStreamKeys) {
    THeadlessPlatform platform("/nowhere/tessera");
    KApplication* application = NewApplication();
    ASSERT_NE(nullptr, application);
    for (OSType key : {OSType('stat'), OSType('clus'), OSType('butn'), OSType('dlog')}) {
        std::unique_ptr<KObject> object = NewObjectByKey(key);
        auto* view = dynamic_cast<KView*>(object.get());
        ASSERT_NE(nullptr, view) << std::hex << key;
        EXPECT_EQ(key, view->GetTypeKey());
    }
    delete application;
}

} // namespace

}  // namespace NewApplicationTestFile
