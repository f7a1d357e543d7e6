#include "components/TPlugInFunctionTable.h"

#include "components/TPlugInModule.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace TPlugInFunctionTableTestFile {

namespace {

void First() {}
void Second() {}

class TCameraTable final : public TPlugInFunctionTable {
public:
    TCameraTable() : TPlugInFunctionTable(nullptr) {}
    void Resolve() override {
        TPlugInFunctionTable::Resolve();
        fUVToRay = Lookup("XCameraUVToRay");
    }
    void Dispose() override {
        DisposeFunction(fUVToRay);
        TPlugInFunctionTable::Dispose();
    }
    PlugInFunction fUVToRay = &MissingCallbackStub;
};

TEST(TPlugInFunctionTable, NewTableHasStubsAndIsNotResolved) {
    TPlugInFunctionTable table(nullptr);
    EXPECT_FALSE(table.IsResolved());
    EXPECT_EQ(&MissingCallbackStub, table.GetInitialize());
    EXPECT_EQ(&MissingCallbackStub, table.GetTerminate());
    EXPECT_EQ(&MissingCallbackStub, table.Lookup("Initialize"));
}

TEST(TPlugInFunctionTable, LookupAnswersTheLastRegistrationOfAName) {
    TPlugInFunctionTable table(nullptr);
    EXPECT_EQ(0, table.AddFunction(&First, "Initialize"));
    EXPECT_EQ(0, table.AddFunction(&Second, "Initialize"));
    EXPECT_EQ(&Second, table.Lookup("Initialize"));
}

TEST(TPlugInFunctionTable, LookupIsCaseSensitive) {
    TPlugInFunctionTable table(nullptr);
    table.AddFunction(&First, "XCameraUVToRay");
    EXPECT_EQ(&MissingCallbackStub, table.Lookup("xcamerauvtoray"));
    EXPECT_EQ(&First, table.Lookup("XCameraUVToRay"));
}

TEST(TPlugInFunctionTable, ResolveFillsEntriesAndDisposeClearsThem) {
    TCameraTable table;
    table.AddFunction(&First, "XCameraUVToRay");
    table.AddFunction(&Second, "Terminate");
    table.Resolve();
    EXPECT_TRUE(table.IsResolved());
    EXPECT_EQ(&First, table.fUVToRay);
    EXPECT_EQ(&Second, table.GetTerminate());
    EXPECT_EQ(&MissingCallbackStub, table.GetInitialize());
    table.Dispose();
    EXPECT_FALSE(table.IsResolved());
    EXPECT_EQ(&MissingCallbackStub, table.fUVToRay);
    EXPECT_EQ(&MissingCallbackStub, table.GetTerminate());
}

TEST(TPlugInFunctionTable, MissingFunctionRaises1637) {
    TCameraTable table;
    table.Resolve();
    EXPECT_FAILURE(table.fUVToRay(), kMissingPlugInFunctionFailure);
}

TEST(TPlugInFunctionTable, HostLookupFindsCallbacksByRecordName) {
    InstallPlugInCallbacks();
    TPlugInFunctionTable table(nullptr);
    struct {
        uint32_t reserved;
        char name[32];
    } record = {0, "VTDLLStackSpace"};
    PlugInFunction found = table.GetHostLookup()(reinterpret_cast<TCallbackNameRecord*>(&record));
    ASSERT_NE(&MissingCallbackStub, found);
    EXPECT_EQ(4096, reinterpret_cast<int32_t (*)()>(found)());
    std::snprintf(record.name, sizeof record.name, "vtdllstackspace");
    EXPECT_EQ(&MissingCallbackStub, table.GetHostLookup()(reinterpret_cast<TCallbackNameRecord*>(&record)));
    RemovePlugInCallbacks();
    FreeComponentLock();
}

} // namespace

}  // namespace TPlugInFunctionTableTestFile
