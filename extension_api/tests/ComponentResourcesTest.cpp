/*
 * Checks how component records kept in an extension module's image are read and registered, and
 * how single records are read from raw bytes. The fixture installs the extension interfaces,
 * creates a registry with two families and gives it a module; its tests either scan that module
 * with `LoadModuleComponentsFromFile` and look at the registry and the recorded alerts, or load it
 * and read its records by id. The byte helpers put together whole and damaged records for the
 * tests that call `ReadCOMPRecord` and `ReadPMAPRecord` without a module. Hooks and registry
 * belong to the whole process, so whoever sets them up also takes them down, registry first.
 */
#include "extension_api/ComponentResources.h"

#include "components/ExtensionInterfaces.h"
#include "components/ExtensionScan.h"
#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TParamBlock.h"
#include "components/TPlugInModule.h"
#include "components/TResourceGuard.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "extension_api/ExtensionAPI.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "foundation/Memory.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TMemoryStream.h"
#include "foundation/tests/support/AlertRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ComponentResourcesTestFile {

namespace {

using Bytes = std::vector<uint8_t>;

// Takes its left side by value: a chain such as `head + Text("Name") + tail` grows a copy, and
// `head` can serve the next case unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// `Text("")` is one zero byte, an empty text field. Without the NUL the text simply runs into the
// end of the record, which the damage cases use.
Bytes Text(const std::string& text, bool withNul = true) {
    Bytes bytes(text.begin(), text.end());
    if (withNul) bytes.push_back(0);
    return bytes;
}
// The parameter type admits only four-letter literals; their closing NUL is dropped. The letters
// stay in reading order, unlike the bytes of `Little32`.
Bytes Code(const char (&code)[5]) {
    return Bytes(code, code + 4);
}
// Lowest byte first, whatever the machine's own order: 5 gives 05 00 00 00 and -5 gives FB FF FF
// FF.
Bytes Little32(int32_t value) {
    const auto v = uint32_t(value);
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

// The family 'nofm' is registered but has no entry in `fLevels`, so the scan test can expect its
// component 'miss' to be turned away.
class ComponentResourcesTest : public testing::Test {
protected:
    // The interfaces go in before the registry is created, because its creation is what starts the
    // host services. The adopted module is only borrowed by the fixture afterwards; `TearDown`
    // does not delete it.
    void SetUp() override {
        InstallExtensionAPI();
        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Test", 'tfam', nullptr, nullptr, 'one ', nullptr);
        fRegistry->RegisterFamily("Unlisted", 'nofm', nullptr, nullptr, 'miss', nullptr);
        fContext.registry = fRegistry;
        fContext.levels = fLevels;
        fContext.hostVersion = 5;
        fModule = new TPlugInModule(TESSERA_RESOURCE_TEST_MODULE);
        fRegistry->AdoptModule(fModule);
    }
    // The hooks stay until the registry is gone, since deleting the registry also ends the host
    // services.
    void TearDown() override {
        DeleteComponentRegistry();
        SetExtensionInterfaceHooks({});
    }

    // Being a member, the resource chain stands before `SetUp` runs and outlasts `TearDown`. Its
    // version, 5, is the one `SetUp` puts into the scan context.
    component_test::TProgramResources fProgram{
        component_test::ProgramResourcesWith({{'APIV', 1000, component_test::Longs({5})}})};
    const TApiLevel fLevels[2] = {{'tfam', 2}, {'view', 1}};
    TComponentRegistry* fRegistry = nullptr;
    TPlugInModule* fModule = nullptr;
    TScanContext fContext;
    TAlertRecorder fAlerts;
};

// With no resource file beside the module, whatever gets registered here can only have come from
// the module's image.
TEST_F(ComponentResourcesTest, ScanOfAModuleWithoutResourceFileRegistersItsImageRecords) {
    ASSERT_FALSE(fModule->HasResourceFile());
    LoadModuleComponentsFromFile(fModule, fContext);

    // The whole list is compared, in order. It therefore also shows that the damaged record 'bad '
    // is passed over without an alert of its own.
    const std::vector<std::pair<int16_t, std::string>> expected = {{1004, "Unlisted family"}, {1003, "Too old"}};
    EXPECT_EQ(expected, fAlerts.IdsAndFirstTexts());
    EXPECT_EQ(nullptr, fRegistry->FindComponent('nofm', 'miss'));
    EXPECT_EQ(nullptr, fRegistry->FindComponent('tfam', 'old '));
    EXPECT_EQ(nullptr, fRegistry->FindComponent('tfam', 'bad '));

    TComponentInfo* first = fRegistry->FindComponent('tfam', 'one ');
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("First component", first->GetName().GetText());
    EXPECT_STREQ("2.5", first->GetVersion().GetText());
    EXPECT_STREQ("The first one", first->GetInformation().GetText());
    EXPECT_EQ(400, first->GetResourceID());
    EXPECT_EQ(TComponentInfo::Kind::COM, first->GetStorageKind());
    // In little-endian memory this is the byte run 01 to 08 followed by 10 to 17, so a swapped or
    // shifted field would show.
    const CLSID classID = {0x04030201, 0x0605, 0x0807, {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}};
    EXPECT_TRUE(IsEqualGUID(classID, first->GetClassID()));
    // The size is asserted first so that a shorter block ends the test before `memcmp` reads three
    // bytes from it.
    ASSERT_EQ(3u, first->GetPrivateDataSize());
    EXPECT_EQ(0, std::memcmp("\x09\x08\x07", first->GetPrivateData(), 3));

    // The record after the damaged one still registers: no identity pair, hidden by its second name.
    TComponentInfo* next = fRegistry->FindComponent('tfam', 'next');
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(404, next->GetResourceID());
    EXPECT_NE(TComponentInfo::Kind::COM, next->GetStorageKind());
    EXPECT_TRUE(next->IsHidden());
    EXPECT_EQ(0, fModule->GetUseCount()) << "the module is released after the reading";
}

// The filter names only 'next'. The records behind alerts 1004 and 1003 in the scan test are now
// dropped without a word, and the sound component 'one ' stays unregistered too.
TEST_F(ComponentResourcesTest, FilterSkipsUnlistedPairsSilently) {
    const TRequiredComponent filter[] = {{'tfam', 'next', 1}};
    fContext.filter = filter;
    fContext.hasFilter = true;
    LoadModuleComponentsFromFile(fModule, fContext);
    EXPECT_TRUE(fAlerts.shown.empty());
    EXPECT_EQ(nullptr, fRegistry->FindComponent('tfam', 'one '));
    EXPECT_NE(nullptr, fRegistry->FindComponent('tfam', 'next'));
}

TEST_F(ComponentResourcesTest, ParameterMapOfAnImageOnlyModuleComesFromItsImage) {
    LoadModuleComponentsFromFile(fModule, fContext);
    // The test does not load the module itself: asking for the map is enough, and the use count is
    // back at 0 at the end.
    TDynamicArray* map = fRegistry->FindComponent('tfam', 'one ')->GetParamMap();
    ASSERT_NE(nullptr, map);
    ASSERT_EQ(1, map->Count());
    // Items count from 1, so `Get(1)` is the only entry.
    const auto* entry = reinterpret_cast<const TParamEntry*>(map->Get(1));
    EXPECT_EQ(OSType('radi'), entry->key);
    EXPECT_EQ(OSType('qfix'), entry->type);
    EXPECT_EQ(1u, entry->flags);
    EXPECT_STREQ("Radius", entry->name);
    EXPECT_EQ(-5, entry->minimum);
    EXPECT_EQ(10, entry->maximum);
    // A component without parameters answers an empty array, not null.
    TDynamicArray* empty = fRegistry->FindComponent('tfam', 'next')->GetParamMap();
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, empty->Count());
    EXPECT_EQ(0, fModule->GetUseCount());
}

TEST_F(ComponentResourcesTest, PerComponentRecordsReadFromTheCurrentModule) {
    ASSERT_TRUE(fModule->Load());
    {
        // The loaders below take a resource id and no module; the guard makes `fModule` the place
        // they read from. The block ends the guard before the module is released.
        TResourceGuard guard = TResourceGuard::ForModule(fModule);
        CLSID classID = {};
        IID interfaceID = {};
        LoadGUIDResource(400, classID, interfaceID);
        EXPECT_EQ(0x04030201u, classID.Data1) << "the class id comes first";
        // The second half of the pair is checked from its first bytes, 21 22 23 24, to its last,
        // 37, so a reader that stops early or starts off by one fails.
        EXPECT_EQ(0x24232221u, interfaceID.Data1);
        EXPECT_EQ(0x2625, interfaceID.Data2);
        EXPECT_EQ(0x37, interfaceID.Data4[7]);

        // Both start with values that cannot be mistaken for an answer, so the checks prove that
        // the loader writes null and 0 when there is no private data.
        void* block = reinterpret_cast<void*>(1);
        uint32_t size = 7;
        LoadCmppResource(404, block, size);
        EXPECT_EQ(nullptr, block);
        EXPECT_EQ(0u, size);

        std::unique_ptr<TMemoryStream> view = LoadXPVWResource(400);
        char text[16] = {};
        // Sixteen bytes are asked for and six come. The zeros already in `text` end the string for
        // the comparison.
        EXPECT_EQ(6, view->Read(text, sizeof text));
        EXPECT_STREQ("view 1", text);

        CLSID otherClass;
        IID otherInterface;
        // For these ids the loaders raise -5, where `LoadCmppResource` answered an empty block.
        EXPECT_FAILURE(LoadPMAPResource(401), -5);
        EXPECT_FAILURE(LoadXPVWResource(401), -5);
        EXPECT_FAILURE(LoadGUIDResource(404, otherClass, otherInterface), -5);
    }
    fModule->Release();
}

// The fields follow each other as family, id, name, second name, version, comment and API version.
// A record that ends inside one of them is answered with false, not with a raised failure.
TEST(ComponentRecordTest, DamagedComponentRecordsAreRefused) {
    const Bytes head = Code("tfam") + Code("abcd");
    const Bytes tail = Text("") + Text("1.0") + Text("note") + Little32(5);
    // `Bytes{5, 0}` in the cases is the two bytes 05 00, half of an API version, and not five
    // zeros.
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"name without its NUL", head + Text("Name", false)},
        {"comment without its NUL", head + Text("Name") + Text("") + Text("1.0") + Text("note", false)},
        {"API version cut short", head + Text("Name") + Text("") + Text("1.0") + Text("note") + Bytes{5, 0}},
        {"family cut short", Bytes{'t', 'f'}},
        {"no bytes", Bytes{}},
    };
    for (const Case& c : cases) {
        TCOMPRecord record;
        EXPECT_FALSE(ReadCOMPRecord(c.bytes, record)) << c.what;
    }
    TCOMPRecord record;
    // The same head with a whole tail is accepted, so the refusals above come from the damage
    // alone.
    ASSERT_TRUE(ReadCOMPRecord(head + Text("Name") + tail, record));
    EXPECT_EQ(OSType('tfam'), record.family);
    EXPECT_EQ(OSType('abcd'), record.id);
    EXPECT_EQ(5, record.apiVersion);
}

TEST(ShippedImageTest, TheTestModuleWithoutItsDtaRegistersFromItsImage) {
    InstallExtensionAPI();
    component_test::TProgramResources program(
        component_test::ProgramResourcesWith({{'APIV', 1000, component_test::Longs({5})}}));
    TAlertRecorder alerts;
    TComponentRegistry* registry = CreateComponentRegistry();
    // The plus turns the lambda into a plain function pointer, the maker of this family's
    // components.
    registry->RegisterFamily("Light", 'lite', nullptr, +[]() -> TExternalComponent* { return new TExternalComponent; },
                             'test', nullptr);
    const TApiLevel levels[1] = {{'lite', 2}};
    TScanContext context;
    context.registry = registry;
    context.levels = levels;
    context.hostVersion = 5;
    auto* module = new TPlugInModule(TESSERA_TEST_MODULE);
    registry->AdoptModule(module);
    ASSERT_FALSE(module->HasResourceFile());
    LoadModuleComponentsFromFile(module, context);
    EXPECT_TRUE(alerts.shown.empty());

    TComponentInfo* info = registry->FindComponent('lite', 'test');
    ASSERT_NE(nullptr, info);
    EXPECT_STREQ("Test light", info->GetName().GetText());
    EXPECT_STREQ("1.0", info->GetVersion().GetText());
    EXPECT_STREQ("A light of the test module", info->GetInformation().GetText());
    EXPECT_EQ(300, info->GetResourceID());
    EXPECT_TRUE(IsEqualGUID(CLSID_TestComponent, info->GetClassID())) << "the class id comes first";
    TExternalComponent* instance = registry->NewComponent('lite', 'test');
    ASSERT_NE(nullptr, instance);
    // The number comes from the module's own object, so the class id read from the image led to
    // the right class.
    EXPECT_EQ(4242, static_cast<ITestComponent*>(instance->GetPlugInObject())->GetAnswer());
    // The component goes before the registry: its plug-in object comes from the module the
    // registry has adopted.
    delete instance;
    DeleteComponentRegistry();
    SetExtensionInterfaceHooks({});
}

// Each text has 300 letters and is cut to 63, 63, 31 or 255. The reader must still step over all
// 301 bytes of each, so that the API version is read at byte 8 + 4 * 301 = 1212.
TEST(ComponentRecordTest, LongerTextsAreCutAtTheirFields) {
    const std::string longText(300, 'x');
    TCOMPRecord record;
    ASSERT_TRUE(ReadCOMPRecord(Code("tfam") + Code("abcd") + Text(longText) + Text(longText) + Text(longText) +
                                   Text(longText) + Little32(7),
                               record));
    EXPECT_EQ(63, record.name.GetByteLength());
    EXPECT_EQ(63, record.secondName.GetByteLength());
    EXPECT_EQ(31, record.version.GetByteLength());
    EXPECT_EQ(255, record.comment.GetByteLength());
    EXPECT_EQ(7, record.apiVersion) << "the fields after a cut text are read in place";
}

// A map starts with a two-byte count, low byte first, then the entries: key, type, flags, name,
// minimum, maximum. Unlike a damaged component record, a damaged map raises -5.
TEST(ComponentRecordTest, DamagedParameterMapsRaiseAndLongNamesAreCut) {
    const Bytes entry = Code("radi") + Code("qfix") + Little32(1) + Text("Radius") + Little32(-5) + Little32(10);
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"count past the bytes", Bytes{2, 0} + entry},
        {"name without its NUL", Bytes{1, 0} + Code("radi") + Code("qfix") + Little32(1) + Text("Radius", false)},
        {"maximum cut short", Bytes{1, 0} + Code("radi") + Code("qfix") + Little32(1) + Text("R") + Little32(-5)},
        {"count cut short", Bytes{1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FAILURE(ReadPMAPRecord(c.bytes), -5);
    }

    // Forty letters are cut to 31, and the right minimum and maximum show that the rest of the
    // name was skipped.
    std::unique_ptr<TDynamicArray> map = ReadPMAPRecord(Bytes{1, 0} + Code("radi") + Code("qfix") + Little32(3) +
                                                        Text(std::string(40, 'n')) + Little32(-5) + Little32(10));
    ASSERT_EQ(1, map->Count());
    const auto* read1 = reinterpret_cast<const TParamEntry*>(map->Get(1));
    EXPECT_EQ(std::string(31, 'n'), read1->name);
    EXPECT_EQ(3u, read1->flags);
    EXPECT_EQ(-5, read1->minimum);
    EXPECT_EQ(10, read1->maximum);
}

} // namespace

} // namespace ComponentResourcesTestFile
