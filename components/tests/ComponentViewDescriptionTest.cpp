// Tests of a descriptor's view description: read once from the component's resource file or, for
// a module without one, through the extension interfaces' reader of its resource image; a missing
// description is remembered as none; and the view resource an instance answers with it.
#include "components/TComponentRegistry.h"

#include "components/ExtensionInterfaces.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace ComponentViewDescriptionTestFile {

namespace {

using component_test::ProgramResourcesWith;
using component_test::TProgramResources;

resource_test::Bytes TextBytes(const std::string& text) {
    return resource_test::Bytes(text.begin(), text.end());
}

std::string ReadAll(TMemoryStream& stream) {
    char buffer[64] = {};
    const int32_t n = stream.Read(buffer, sizeof buffer);
    return std::string(buffer, size_t(n));
}

// The image reader of the extension interfaces, stood in for: descriptions by resource id, a
// failure number to raise for the others, and how often it was asked.
std::map<int16_t, std::string> gImageDescriptions;
std::map<int16_t, int16_t> gImageFailures;
int gImageReads = 0;

std::unique_ptr<TMemoryStream> ReadImageDescription(int16_t resourceID) {
    ++gImageReads;
    if (auto failure = gImageFailures.find(resourceID); failure != gImageFailures.end())
        Failure(failure->second, 0);
    auto found = gImageDescriptions.find(resourceID);
    if (found == gImageDescriptions.end()) Failure(-5, 0);
    const int32_t size = int32_t(found->second.size());
    auto stream = std::make_unique<TMemoryStream>(TMemoryStream::Growing::Yes, size);
    stream->Write(found->second.data(), size);
    stream->Seek(0, SeekMode::FromStart);
    return stream;
}

class ComponentViewDescriptionTest : public testing::Test {
protected:
    void SetUp() override {
        gImageDescriptions = {{500, "image view"}};
        gImageFailures.clear();
        gImageReads = 0;
        TExtensionInterfaceHooks hooks;
        hooks.loadViewDescription = &ReadImageDescription;
        SetExtensionInterfaceHooks(hooks);
        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Lights", 'lite', nullptr, nullptr, 'void', nullptr);
    }
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }
    /// A built-in component: its resources are the program's.
    TComponentInfo* AddBuiltIn(OSType id, int16_t resourceID) {
        fRegistry->AddBuiltInComponent('lite', "Built in", id, nullptr, nullptr, nullptr, 0);
        TComponentInfo* info = fRegistry->FindComponent('lite', id);
        info->SetResourceID(resourceID);
        return info;
    }
    /// A COM component of the test module, which has no resource file beside it.
    TComponentInfo* AddFromImage(OSType id, int16_t resourceID) {
        if (!fModule) {
            fModule = new TPlugInModule(TESSERA_TEST_MODULE);
            fRegistry->AdoptModule(fModule);
        }
        fRegistry->AddPlugInComponent('lite', "From image", id, fModule, &IID_ITestComponent, &CLSID_TestComponent,
                                      nullptr, nullptr, 0);
        TComponentInfo* info = fRegistry->FindComponent('lite', id);
        info->SetResourceID(resourceID);
        return info;
    }

    TProgramResources fProgram{ProgramResourcesWith({{'XPVW', 300, TextBytes("file view")}})};
    TComponentRegistry* fRegistry = nullptr;
    TPlugInModule* fModule = nullptr; // owned by the registry
};

TEST_F(ComponentViewDescriptionTest, FromTheResourceFileReadOnceAndRewoundForEveryCaller) {
    TComponentInfo* info = AddBuiltIn('spot', 300);
    TMemoryStream* stream = info->LoadViewDescription();
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ("file view", ReadAll(*stream));

    // Kept: the chain no longer holds the resource, the description is still answered, from its start.
    KResourceFile* chain = GetAppContext()->GetCurrentChain();
    GetAppContext()->SetCurrentChain(nullptr);
    EXPECT_TRUE(info->HasViewDescription());
    ASSERT_EQ(stream, info->LoadViewDescription());
    EXPECT_EQ("file view", ReadAll(*stream));
    GetAppContext()->SetCurrentChain(chain);

    EXPECT_EQ(0, gImageReads) << "a component with a resource file never reads an image";
}

TEST_F(ComponentViewDescriptionTest, WithoutOneInTheResourceFileThereIsNone) {
    TComponentInfo* info = AddBuiltIn('bare', 301);
    EXPECT_EQ(nullptr, info->LoadViewDescription());
    EXPECT_FALSE(info->HasViewDescription());
}

TEST_F(ComponentViewDescriptionTest, AnAliasAnswersItsTargetsDescription) {
    TComponentInfo* info = AddBuiltIn('spot', 300);
    fRegistry->AddAlias('lite', 'old ', 'spot');
    TMemoryStream* stream = fRegistry->FindComponent('lite', 'old ')->LoadViewDescription();
    EXPECT_EQ(info->LoadViewDescription(), stream);
}

TEST_F(ComponentViewDescriptionTest, FromTheModulesImageReadOnceAndAMissingOneIsRemembered) {
    TComponentInfo* withView = AddFromImage('imag', 500);
    ASSERT_FALSE(withView->HasResourceFile());
    TMemoryStream* stream = withView->LoadViewDescription();
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ("image view", ReadAll(*stream));
    EXPECT_EQ(stream, withView->LoadViewDescription());
    EXPECT_EQ(1, gImageReads);

    // The image reader raises -5 for a missing description: none, and never asked again.
    TComponentInfo* without = AddFromImage('none', 501);
    EXPECT_FALSE(without->HasViewDescription());
    EXPECT_EQ(nullptr, without->LoadViewDescription());
    EXPECT_EQ(2, gImageReads);
    EXPECT_EQ(0, fModule->GetUseCount()) << "the module is released after the reading";
}

TEST_F(ComponentViewDescriptionTest, AnotherFailureIsPassedOnAndTheNextCallReadsAgain) {
    gImageFailures[502] = -39;
    gImageDescriptions[502] = "read later";
    TComponentInfo* info = AddFromImage('dmgd', 502);
    EXPECT_FAILURE(info->LoadViewDescription(), -39);
    gImageFailures.clear();
    TMemoryStream* stream = info->LoadViewDescription();
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ("read later", ReadAll(*stream));
    EXPECT_EQ(2, gImageReads);
}

TEST_F(ComponentViewDescriptionTest, TheViewResourceOfAnInstanceFollowsItsDescriptor) {
    struct Case {
        const char* what;
        TComponentInfo* info;
        int16_t viewResource;
    } cases[] = {
        {"resource file with a description", AddBuiltIn('spot', 300), 2624},
        {"image with a description", AddFromImage('imag', 500), 2624},
        {"image without a description", AddFromImage('none', 501), 2620},
        // The component's own id; without a plug-in object that is -1.
        {"resource file without a description", AddBuiltIn('bare', 301), -1},
    };
    for (const Case& c : cases) {
        TExternalComponent instance;
        instance.SetComponentInfo(c.info);
        EXPECT_EQ(c.viewResource, instance.GetViewResourceID()) << c.what;
    }
}

} // namespace

} // namespace ComponentViewDescriptionTestFile
