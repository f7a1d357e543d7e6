/*
 * Checks how a plug-in function table turns registered names into callable entries and back.
 * Functions go in by name with AddFunction, Resolve looks the names up into entries, and Dispose
 * sets the entries back to MissingCallbackStub. A name without a registration gives that stub and
 * not null, so a missing function shows when it is called, not when the table is resolved. Two
 * small derived tables add an entry of their own, which has to be filled and cleared together with
 * the inherited ones.
 */
#include "components/TPlugInFunctionTable.h"

#include "components/TPlugInModule.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>

namespace TPlugInFunctionTableTestFile {

namespace {

void First() {}
void Second() {}

class TCameraTable final : public TPlugInFunctionTable {
public:
    TCameraTable() : TPlugInFunctionTable(nullptr) {}
    // The base resolves first and Dispose below runs the other way round, so the inherited entries
    // are in place for as long as this table's own entry is.
    void Resolve() override {
        TPlugInFunctionTable::Resolve();
        fUVToRay = Lookup("XCameraUVToRay");
    }
    void Dispose() override {
        DisposeFunction(fUVToRay);
        TPlugInFunctionTable::Dispose();
    }
    // Starts as the stub, so a call before Resolve raises the missing-function failure instead of
    // jumping through null.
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
    // A second registration of a name is no error: it answers 0 too, and the later function wins.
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
    // Terminate is registered and Initialize is not, so one Resolve shows both a filled inherited
    // entry and one that keeps the stub.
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

/// A kind table of code components with one entry of its own.
class TKindTable final : public TNamedEntryTable<1, TXCodeFunctionTable> {
public:
    TKindTable() : TNamedEntryTable(nullptr, kNames) {}
    // The index is the position in kNames, so 0 stands for "XKindEntry" and both must change
    // together.
    PlugInFunction GetOwn() const { return EntryAt(0); }
    static constexpr const char* kNames[1] = {"XKindEntry"};
};

/// Functions with bodies of their own, so that no linker folds two into one address.
template <int N>
void Numbered() {
    // Each N has its own counter, and volatile forces the read and write even for N = 0, so the
    // bodies stay different.
    static volatile int calls = 0;
    calls = calls + N;
}

TEST(TXCodeFunctionTable, AKindTableResolvesTheInstanceAndCodeEntriesWithItsOwnAndDisposesThemAll) {
    TKindTable table;
    // Lambdas without captures convert to plain function pointers, which lets the loops below
    // reach each getter through one type.
    struct Entry {
        const char* name;
        PlugInFunction (*get)(const TKindTable&);
    };
    const Entry kEntries[] = {
        {"ExternComponentNew", [](const TKindTable& t) { return t.GetNew(); }},
        {"ExternComponentClone", [](const TKindTable& t) { return t.GetClone(); }},
        {"ExternComponentDelete", [](const TKindTable& t) { return t.GetDelete(); }},
        {"XCodeGetResID", [](const TKindTable& t) { return t.GetGetResID(); }},
        {"XCodeGetParamsBuffer", [](const TKindTable& t) { return t.GetGetParamsBuffer(); }},
        {"XCodeInval", [](const TKindTable& t) { return t.GetInval(); }},
        {"XCodeHandleEvent", [](const TKindTable& t) { return t.GetHandleEvent(); }},
        {"XCodeSetTimeBased", [](const TKindTable& t) { return t.GetSetTimeBased(); }},
        {"XKindEntry", [](const TKindTable& t) { return t.GetOwn(); }},
        {"Initialize", [](const TKindTable& t) { return t.GetInitialize(); }},
    };
    // Each name gets a function of its own, so that an entry that looked up another name shows.
    void (*const kFunctions[])() = {&Numbered<0>, &Numbered<1>, &Numbered<2>, &Numbered<3>, &Numbered<4>,
                                    &Numbered<5>, &Numbered<6>, &Numbered<7>, &Numbered<8>, &Numbered<9>};
    // The loops index both arrays with the same i, so a mismatch has to stop the test here.
    ASSERT_EQ(std::size(kFunctions), std::size(kEntries));
    for (const Entry& entry : kEntries) EXPECT_EQ(&MissingCallbackStub, entry.get(table)) << entry.name;
    // Pairs by position: kFunctions[8], which is Numbered<8>, goes in as "XKindEntry" and must
    // come back from GetOwn.
    for (size_t i = 0; i < std::size(kEntries); ++i) table.AddFunction(kFunctions[i], kEntries[i].name);
    table.Resolve();
    for (size_t i = 0; i < std::size(kEntries); ++i)
        EXPECT_EQ(kFunctions[i], kEntries[i].get(table)) << kEntries[i].name;
    EXPECT_TRUE(table.IsResolved());
    table.Dispose();
    EXPECT_FALSE(table.IsResolved());
    for (const Entry& entry : kEntries) EXPECT_EQ(&MissingCallbackStub, entry.get(table)) << entry.name;
}

TEST(TXCodeFunctionTable, ACodeEntryTheModuleLeftOutRaises1637WhenCalled) {
    TKindTable table;
    table.AddFunction(&First, "XKindEntry");
    table.Resolve();
    EXPECT_EQ(&First, table.GetOwn());
    EXPECT_FAILURE(table.GetHandleEvent()(), kMissingPlugInFunctionFailure);
    EXPECT_FAILURE(table.GetNew()(), kMissingPlugInFunctionFailure);
}

TEST(TPlugInFunctionTable, HostLookupFindsCallbacksByRecordName) {
    InstallPlugInCallbacks();
    TPlugInFunctionTable table(nullptr);
    // Laid out for the cast below: four bytes, then the name as zero-terminated text at offset 4.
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
