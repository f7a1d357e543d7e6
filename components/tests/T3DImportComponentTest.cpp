// Tests of the 3D import and export instances: the answers without plug-in object, the calls
// reaching the plug-in, failures passing on unchanged, and the two families.
#include "components/T3DImportComponent.h"

#include "components/TComponentRegistry.h"
#include "components/tests/ProgramResourcesFixture.h"
#include "components/tests/TestPlugInObject.h"
#include "foundation/Failure.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace T3DImportComponentTestFile {

namespace {

using resource_test::StringList;

/// An importer that records its calls; `fFailure` makes every call raise it.
class TRecordingImporter final
    : public component_test::TTestPlugInObject<TRecordingImporter, I3DImporter, 8> {
public:
    // The node is recorded only as present or absent. The answers of this class are the reverse of
    // those the instance gives without a plug-in object (0 for Prepare and the option dialog, 1
    // for the top scene), so they also prove that the call arrived.
    uint8_t Prepare(const char* path, IUnknown*, IUnknown* node) override {
        Record(std::string("prepare ") + path + (node ? " node" : ""));
        return 0;
    }
    uint8_t WantsOptionDialog() override {
        Record("option dialog");
        return 0;
    }
    void Import(const char* path, IUnknown*, IUnknown*) override { Record(std::string("import ") + path); }
    uint8_t WantsTopScene() override {
        Record("top scene");
        return 1;
    }

    // One text for each call, in the order of arrival, so a test can check sequence and arguments
    // together.
    std::vector<std::string> fCalls;
    int16_t fFailure = 0;

private:
    void Record(const std::string& call) {
        // Recorded before the failure is raised, so a failing call is in the list too.
        fCalls.push_back(call);
        if (fFailure) Failure(fFailure, 0x10000);
    }
};

/// An exporter whose preview size and disk space are set by the test (-1: writes nothing).
class TSizedExporter final : public component_test::TTestPlugInObject<TSizedExporter, I3DExporter, 8> {
public:
    uint8_t WantsOptionDialog(IUnknown*, IUnknown*) override { return 0; }
    HRESULT Reserved() override { return E_NOTIMPL; }
    void NeedDiskSpace(const char*, IUnknown*, IUnknown*, int32_t* size) override {
        // 0 counts as a size to write; only a negative value leaves the caller's variable as it
        // was.
        if (fSpace >= 0) *size = fSpace;
    }
    void Export(const char* path, IUnknown*, IUnknown*) override { fExported = path; }
    uint8_t WantsPreview() override { return 1; }
    void PreviewSize(int16_t* width, int16_t* height) override {
        // Only the width decides, and both values are written or neither. A test that sets fWidth
        // has to set fHeight as well, or -1 goes out as the height.
        if (fWidth < 0) return;
        *width = fWidth;
        *height = fHeight;
    }
    void SetPreview(IUnknown* image) override { fPreview = image; }

    int16_t fWidth = -1, fHeight = -1;
    int32_t fSpace = -1;
    std::string fExported;
    // Starts as a marker that is compared but not dereferenced. Were it null from the start, a
    // SetPreview(nullptr) that never arrived would go unnoticed.
    IUnknown* fPreview = reinterpret_cast<IUnknown*>(1);
};

// No plug-in object is set here, so the instance has to give these answers by itself.
TEST(T3DImportComponent, WithoutPlugInObjectItPreparesAsksForItsDialogAndImportsNothing) {
    T3DImportComponent importer;
    EXPECT_TRUE(importer.Prepare("/no/file", nullptr, nullptr));
    EXPECT_TRUE(importer.WantsOptionDialog());
    EXPECT_NO_FAILURE(importer.Import("/no/file", nullptr, nullptr));
    EXPECT_FALSE(importer.WantsTopScene());
}

TEST(T3DExportComponent, WithoutPlugInObjectItAsksForItsDialogAndWantsNoPreview) {
    T3DExportComponent exporter;
    EXPECT_TRUE(exporter.WantsOptionDialog(nullptr, nullptr));
    EXPECT_FALSE(exporter.WantsPreview());
    // Start values other than 0 show the difference between the two calls: GetPreviewSize clears
    // both of its arguments, while NeedDiskSpace leaves its own alone, so 77 stays 77.
    int16_t width = 5, height = 6;
    exporter.GetPreviewSize(width, height);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
    int32_t size = 77;
    exporter.NeedDiskSpace("/x", nullptr, nullptr, size);
    EXPECT_EQ(77, size);
}

TEST(T3DImportComponent, CallsReachThePlugInWithTheirArguments) {
    T3DImportComponent importer;
    auto* plugIn = new TRecordingImporter;
    // The test keeps the raw pointer to read the records later, but does not delete the object,
    // which is now held by the importer.
    importer.SetPlugInObject(static_cast<I3DImporter*>(plugIn));
    // Any pointer other than null will do as the node, since the recorder only tests it; the
    // plug-in itself is at hand.
    IUnknown* node = static_cast<I3DImporter*>(plugIn);
    EXPECT_FALSE(importer.Prepare("/a.tsc", nullptr, node));
    EXPECT_FALSE(importer.WantsOptionDialog());
    importer.Import("/a.tsc", nullptr, nullptr);
    EXPECT_TRUE(importer.WantsTopScene());
    EXPECT_EQ((std::vector<std::string>{"prepare /a.tsc node", "option dialog", "import /a.tsc", "top scene"}),
              plugIn->fCalls);
}

TEST(T3DImportComponent, AFailureOfThePlugInPassesOnUnchanged) {
    T3DImportComponent importer;
    auto* plugIn = new TRecordingImporter;
    importer.SetPlugInObject(static_cast<I3DImporter*>(plugIn));
    plugIn->fFailure = 1009;
    EXPECT_FAILURE(importer.Import("/a.tsc", nullptr, nullptr), 1009);
    // Prepare has an answer to give and could turn the failure into false. The number has to come
    // through instead, just as it does for Import.
    EXPECT_FAILURE(importer.Prepare("/a.tsc", nullptr, nullptr), 1009);
    // Nothing was left installed: a later call runs normally.
    plugIn->fFailure = 0;
    // False is the plug-in's answer; without a plug-in object Prepare would be true. So this also
    // shows that the two failures did not detach the plug-in.
    EXPECT_FALSE(importer.Prepare("/a.tsc", nullptr, nullptr));
}

TEST(T3DExportComponent, PreviewSizeIsZeroWhenThePlugInWritesNothing) {
    T3DExportComponent exporter;
    auto* plugIn = new TSizedExporter;
    exporter.SetPlugInObject(static_cast<I3DExporter*>(plugIn));
    int16_t width = 9, height = 9;
    // fWidth is still -1, so the plug-in writes nothing and the change from 9 to 0 can only be the
    // work of the instance.
    exporter.GetPreviewSize(width, height);
    EXPECT_EQ(0, width);
    EXPECT_EQ(0, height);
    plugIn->fWidth = 64;
    plugIn->fHeight = 48;
    exporter.GetPreviewSize(width, height);
    EXPECT_EQ(64, width);
    EXPECT_EQ(48, height);
    plugIn->fSpace = 1234;
    int32_t size = 0;
    exporter.NeedDiskSpace("/b", nullptr, nullptr, size);
    EXPECT_EQ(1234, size);
    exporter.SetPreview(nullptr);
    EXPECT_EQ(nullptr, plugIn->fPreview);
    exporter.Export("/b.tsc", nullptr, nullptr);
    EXPECT_EQ("/b.tsc", plugIn->fExported);
}

TEST(ImportExportFamilies, RegisterWithTheirNamesTablesAndNoDefault) {
    // The family names are the ninth and tenth strings of the list. The eight before them are
    // filler that spells its own position, so a wrong index would show up as a digit in a family
    // name.
    component_test::TProgramResources program{component_test::ProgramResourcesWith(
        {{'STR#', 5110, StringList({"1", "2", "3", "4", "5", "6", "7", "8", "Importers", "Exporters"})}})};
    TComponentRegistry* registry = CreateComponentRegistry();
    RegisterImportExportFamilies(*registry);
    struct Case {
        OSType family;
        const char* name;
        TExternalComponent* (*makes)();
        TPlugInFunctionTable* (*tables)(TPlugInModule*);
    };
    const Case kCases[] = {{'3Din', "Importers", &New3DImportComponent, &New3DImportFunctionTable},
                           {'3Dou', "Exporters", &New3DExportComponent, &New3DExportFunctionTable}};
    for (const Case& c : kCases) {
        TComponentFamily* family = registry->FindFamily(c.family);
        ASSERT_NE(nullptr, family);
        EXPECT_STREQ(c.name, family->name);
        // Comparing the addresses of the factories shows what each family will make without
        // creating anything.
        EXPECT_EQ(c.makes, family->instanceFactory);
        EXPECT_EQ(c.tables, family->functionTableFactory);
        EXPECT_EQ(kNoComponent, family->defaultID);
        EXPECT_EQ(nullptr, family->adapter);
    }
    TExternalComponent* made = New3DExportComponent();
    EXPECT_NE(nullptr, dynamic_cast<T3DExportComponent*>(made));
    made->Release();
    std::unique_ptr<TPlugInFunctionTable> table(New3DImportFunctionTable(nullptr));
    // No function was added, so Resolve finds nothing and has to put the stub into the entry.
    table->Resolve();
    EXPECT_EQ(&MissingCallbackStub,
              static_cast<T3DImportFunctionTable*>(table.get())->GetEntry(T3DImportFunctionTable::kDoImport));
    DeleteComponentRegistry();
}

// The bodies of these three functions do not matter, as the test only compares addresses. They
// have to be separate functions, or an entry that took the wrong one would go unnoticed.
void ImporterDoImport() {}
void ExporterSetPreview() {}
void CodeHandleEvent() {}

TEST(ImportExportFamilies, TheFamiliesTablesAreCodeComponentTablesResolvingTheCodeEntriesFirst) {
    struct Case {
        TPlugInFunctionTable* (*make)(TPlugInModule*);
        const char* ownName;
        void (*own)();
        PlugInFunction (*ownEntry)(TPlugInFunctionTable&);
    };
    // The two tables have their own entry numbers and are cast to different types, so each row
    // brings a small function that reads its entry from the right table.
    const Case kCases[] = {
        {&New3DImportFunctionTable, "X3DIOImporterDoImport", &ImporterDoImport,
         [](TPlugInFunctionTable& t) {
             return static_cast<T3DImportFunctionTable&>(t).GetEntry(T3DImportFunctionTable::kDoImport);
         }},
        {&New3DExportFunctionTable, "X3DIOExporterSetPreview", &ExporterSetPreview,
         [](TPlugInFunctionTable& t) {
             return static_cast<T3DExportFunctionTable&>(t).GetEntry(T3DExportFunctionTable::kSetPreview);
         }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.ownName);
        std::unique_ptr<TPlugInFunctionTable> table(c.make(nullptr));
        // The cast succeeds only when the family's table is derived from the code component table.
        // `code` is a second view of the object that `table` owns, so it must not be deleted.
        auto* code = dynamic_cast<TXCodeFunctionTable*>(table.get());
        ASSERT_NE(nullptr, code);
        // The functions go in by name before Resolve, which fills the entries from those names.
        // GetResID is left out on purpose to show what becomes of a name that was not added.
        table->AddFunction(&CodeHandleEvent, "XCodeHandleEvent");
        table->AddFunction(c.own, c.ownName);
        table->Resolve();
        EXPECT_EQ(&CodeHandleEvent, code->GetHandleEvent());
        EXPECT_EQ(c.own, c.ownEntry(*table));
        EXPECT_EQ(&MissingCallbackStub, code->GetGetResID()) << "a name the module left out";
        // Dispose puts the stub back in place of the functions found before, but the table object
        // lives on, so its entries can still be read through `code` and ownEntry.
        table->Dispose();
        EXPECT_EQ(&MissingCallbackStub, code->GetHandleEvent());
        EXPECT_EQ(&MissingCallbackStub, c.ownEntry(*table));
    }
}

} // namespace

}  // namespace T3DImportComponentTestFile
