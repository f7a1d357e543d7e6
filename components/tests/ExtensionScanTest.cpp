/*
 * Feeds component records to LoadModuleComponents and checks what reaches the registry. The
 * records come from memory, either built field by field or unpacked from the test module's
 * descriptions, so the scan needs no resource file for the module. A scan context carries the
 * registry, the level table, the host version and an optional filter; refused records show up as
 * recorded alerts. Two tests go on to make an instance, which loads the module, and delete the
 * registry to see it unloaded.
 */
#include "components/ExtensionScan.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "components/TPlugInModule.h"
#include "foundation/tests/support/AlertRecorder.h"
#include "components/tests/ComponentRecords.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestModuleFixture.h"
#include "extensions/testmodule/TestObject.h"
#include "foundation/FailureAlert.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ExtensionScanTestFile {

namespace {

/// Resources held in memory, by type and id, in insertion order.
class TFakeResources final : public KComponentResources {
public:
    void Add(uint32_t type, int16_t id, std::vector<uint8_t> bytes) {
        fEntries.push_back({type, id, std::move(bytes)});
    }
    int32_t CountResources(uint32_t type) override {
        int32_t count = 0;
        for (const Entry& e : fEntries) count += e.type == type;
        return count;
    }
    // The index counts from 1 within one type. It is lowered only on entries of the right type,
    // because the type is compared first: index 2 becomes 1 at the first match and 0 at the
    // second. An index of 0 or past the end finds nothing.
    bool GetIndexedResource(uint32_t type, int32_t index, std::span<const uint8_t>& bytes,
                            int16_t& id) override {
        for (const Entry& e : fEntries)
            if (e.type == type && --index == 0) {
                // Lends the stored bytes without copying them; they stay valid as long as this
                // object, which never removes an entry.
                bytes = e.bytes;
                id = e.id;
                return true;
            }
        return false;
    }
    // If a type and id were added twice, the first one added is returned.
    bool GetResource(uint32_t type, int16_t id, std::span<const uint8_t>& bytes) override {
        for (const Entry& e : fEntries)
            if (e.type == type && e.id == id) {
                bytes = e.bytes;
                return true;
            }
        return false;
    }

private:
    struct Entry {
        uint32_t type;
        int16_t id;
        std::vector<uint8_t> bytes;
    };
    std::vector<Entry> fEntries;
};

class TTestInstance final : public TExternalComponent {};
TExternalComponent* NewTestInstance() {
    return new TTestInstance;
}

class ExtensionScanTest : public testing::Test {
protected:
    // With these levels and host version 5, a 'lite' component is accepted at levels 2 to 5.
    void SetUp() override {
        fRegistry = CreateComponentRegistry();
        fRegistry->RegisterFamily("Lights", 'lite', nullptr, &NewTestInstance, 'spot', nullptr);
        fContext.registry = fRegistry;
        fContext.levels = fLevels;
        fContext.hostVersion = 5;
        fModule = new TPlugInModule(TESSERA_TEST_MODULE);
        // From here on the registry owns the module, so deleting the registry also frees it and no
        // test deletes it directly.
        fRegistry->AdoptModule(fModule);
    }
    void TearDown() override { DeleteComponentRegistry(); }

    // As a member it is constructed before SetUp runs and destroyed after TearDown, so the
    // program's resources are there for the registry's whole life.
    component_test::TProgramResources fProgram;
    const TApiLevel fLevels[1] = {{'lite', 2}};
    TComponentRegistry* fRegistry = nullptr;
    TPlugInModule* fModule = nullptr;
    TScanContext fContext;
    TFakeResources fResources;
    TAlertRecorder fAlerts;
};

TEST_F(ExtensionScanTest, ComRecordRegistersWithItsTextsAndMakesTheModuleComponent) {
    // The shared id 300 ties the three resources together: the record describes the component,
    // 'GUID' makes it a COM component, and the three bytes of 'Cmpp' become its private data.
    fResources.Add('COMP', 300, MakeRecord('lite', 'test', "Test light", "", 0x42, "2.0", "Lights tests", 5));
    fResources.Add('GUID', 300, MakeGuids(IID_ITestComponent, CLSID_TestComponent));
    fResources.Add('Cmpp', 300, {9, 8, 7});
    EXPECT_EQ(1, LoadModuleComponents(fResources, fModule, 'COMP', fContext));
    EXPECT_TRUE(fAlerts.shown.empty());

    TComponentInfo* info = fRegistry->FindComponent('lite', 'test');
    ASSERT_NE(nullptr, info);
    EXPECT_STREQ("Test light", info->GetName().GetText());
    EXPECT_STREQ("Lights tests", info->GetInformation().GetText());
    EXPECT_STREQ("2.0", info->GetVersion().GetText());
    EXPECT_EQ(0x42u, info->GetFlags());
    EXPECT_EQ(300, info->GetResourceID());
    EXPECT_EQ(3u, info->GetPrivateDataSize());
    EXPECT_EQ(TComponentInfo::Kind::COM, info->GetStorageKind());
    EXPECT_FALSE(IsModuleLoaded(TESSERA_TEST_MODULE)); // registering loads nothing

    // Making the instance is what loads the module.
    TExternalComponent* instance = fRegistry->NewComponent('lite', 'test');
    ASSERT_NE(nullptr, instance);
    auto* object = static_cast<ITestComponent*>(instance->GetPlugInObject());
    EXPECT_EQ(4242, object->GetAnswer());
    // The new object was told the module file it came from.
    EXPECT_STREQ(info->GetModule()->GetPath().GetText(), object->GetToldModulePath());
    EXPECT_EQ('/', object->GetToldModulePath()[0]);
    delete instance;
    // The instance is gone by now, so the registry can unload the module. fModule must not be used
    // after this.
    DeleteComponentRegistry();
    EXPECT_FALSE(IsModuleLoaded(TESSERA_TEST_MODULE));
    // Gives TearDown a registry to delete again.
    fRegistry = CreateComponentRegistry();
}

// Host level 5 and minimum 2 decide each case: 6 is too new and 1 too old, while 'gel ' has no
// entry in the table and counts as too new even at 5. A refusal shows its alert and the scan goes
// on to the next record.
TEST_F(ExtensionScanTest, LevelCheckRefusesWithAlertsAndGoesOn) {
    fResources.Add('COMP', 1, MakeRecord('lite', 'high', "One above", "", 0, "", "", 6));
    fResources.Add('COMP', 2, MakeRecord('lite', 'low ', "Too old", "", 0, "", "", 1));
    fResources.Add('COMP', 3, MakeRecord('gel ', 'unls', "Unlisted", "", 0, "", "", 5));
    fResources.Add('COMP', 4, MakeRecord('lite', 'ok  ', "At host", "", 0, "", "", 5));
    // The level field says 5, yet under the type 'Comp' the record is refused as too old, so that
    // field is not what counts for this type.
    fResources.Add('Comp', 5, MakeRecord('lite', 'lvl0', "Level zero", "", 0, "", "", 5));
    LoadModuleComponents(fResources, fModule, 'COMP', fContext);
    LoadModuleComponents(fResources, fModule, 'Comp', fContext);
    const std::vector<std::pair<int16_t, std::string>> expected = {
        {1004, "One above"}, {1003, "Too old"}, {1004, "Unlisted"}, {1003, "Level zero"}};
    EXPECT_EQ(expected, fAlerts.IdsAndFirstTexts());
    EXPECT_NE(nullptr, fRegistry->FindComponent('lite', 'ok  '));
    EXPECT_EQ(nullptr, fRegistry->FindComponent('lite', 'high'));
    EXPECT_EQ(nullptr, fRegistry->FindComponent('lite', 'lvl0'));
}

TEST_F(ExtensionScanTest, FilterRegistersOnlyRequiredComponents) {
    fResources.Add('COMP', 1, MakeRecord('lite', 'want', "Wanted", "", 0, "", "", 5));
    fResources.Add('COMP', 2, MakeRecord('lite', 'skip', "Skipped", "", 0, "", "", 5));
    const TRequiredComponent filter[] = {{'lite', 'want', 1}};
    fContext.filter = filter;
    fContext.hasFilter = true;
    // Both records pass the level check, but the result counts only the one that was registered.
    EXPECT_EQ(1, LoadModuleComponents(fResources, fModule, 'COMP', fContext));
    EXPECT_NE(nullptr, fRegistry->FindComponent('lite', 'want'));
    EXPECT_EQ(nullptr, fRegistry->FindComponent('lite', 'skip'));
    EXPECT_EQ(TComponentInfo::Kind::BuiltIn,
              fRegistry->FindComponent('lite', 'want')->GetStorageKind()); // no table, no GUID
}

/// The module's exported resource image, walked by its map (classic layout) into fake
/// resources: the image the module hands the host holds the records the scan registers.
void AddImageResources(const uint8_t* image, uint32_t size, TFakeResources& resources) {
    // The image is big-endian, whatever the machine, so numbers are put together byte by byte.
    auto get32 = [&](uint32_t at) {
        EXPECT_LE(at + 4, size);
        return uint32_t(image[at]) << 24 | uint32_t(image[at + 1]) << 16 | uint32_t(image[at + 2]) << 8 |
               image[at + 3];
    };
    // Takes the upper half of a four-byte read, so two more bytes have to follow the number: 00 1C
    // 00 05 gives 0x001C.
    auto get16 = [&](uint32_t at) { return uint16_t(get32(at) >> 16); };
    uint32_t dataStart = get32(0), mapStart = get32(4);
    // The map is the last part of the image, so its start and length must add up to the whole
    // size.
    ASSERT_EQ(size, mapStart + get32(12));
    uint32_t typeList = mapStart + get16(mapStart + 24);
    // Counts are stored less one, here and for the references below, hence the <=: a stored 0
    // means one type.
    for (uint32_t t = 0; t <= get16(typeList); ++t) {
        uint32_t type = get32(typeList + 2 + 8 * t);
        // The offset in a type's eight-byte entry is counted from the start of the type list, not
        // from the map.
        uint32_t refs = typeList + get16(typeList + 2 + 8 * t + 6);
        for (uint32_t r = 0; r <= get16(typeList + 2 + 8 * t + 4); ++r) {
            uint32_t ref = refs + 12 * r;
            // The top byte of this long is not part of the offset and is masked off: 0x20000100
            // gives 0x100 from the start of the data.
            uint32_t at = dataStart + (get32(ref + 4) & 0xFFFFFF);
            uint32_t length = get32(at);
            ASSERT_LE(at + 4 + length, mapStart);
            // The data begins with its own four-byte length, which is skipped; the bytes are
            // copied, so the image need not outlive the call.
            resources.Add(type, int16_t(get16(ref)),
                          std::vector<uint8_t>(image + at + 4, image + at + 4 + length));
        }
    }
}

TEST_F(ExtensionScanTest, ModuleDescriptionsInTheDtaLayoutRegisterItsComponent) {
    ASSERT_TRUE(fModule->Load());
    // The module's exported image holds other records: the host's reader gets its ".DTA" form.
    const std::vector<uint8_t> descriptions = TestModuleDescriptions();
    ASSERT_FALSE(descriptions.empty());
    AddImageResources(descriptions.data(), uint32_t(descriptions.size()), fResources);
    EXPECT_EQ(1, LoadModuleComponents(fResources, fModule, 'COMP', fContext));
    // Balances the Load above. The module is then unloaded although its component stays
    // registered, since the descriptor does not need the module in memory.
    fModule->Release();
    EXPECT_FALSE(IsModuleLoaded(TESSERA_TEST_MODULE));

    TComponentInfo* info = fRegistry->FindComponent('lite', 'test');
    ASSERT_NE(nullptr, info);
    EXPECT_STREQ("A light of the test module", info->GetInformation().GetText());
    EXPECT_TRUE(IsEqualGUID(CLSID_TestComponent, info->GetClassID()));
    // Loads the module again, this time through the descriptor's class and interface ids.
    TExternalComponent* instance = fRegistry->NewComponent('lite', 'test');
    ASSERT_NE(nullptr, instance);
    EXPECT_EQ(4242, static_cast<ITestComponent*>(instance->GetPlugInObject())->GetAnswer());
    delete instance;
    DeleteComponentRegistry();
    EXPECT_FALSE(IsModuleLoaded(TESSERA_TEST_MODULE));
    fRegistry = CreateComponentRegistry();
}

} // namespace

}  // namespace ExtensionScanTestFile
