// Tests of the application context: the file table, file numbers, the current chain and the
// scope that switches it.
#include "foundation/AppContext.h"

#include "foundation/tests/ResourceFileBuilder.h"
#include "foundation/tests/support/ExpectFailure.h"

#include <gtest/gtest.h>

namespace AppContextTestFile {

namespace {

using namespace resource_test;

class AppContextTest : public ::testing::Test {
protected:
    // Installs a new context for each test and writes a temporary file with one resource, type
    // 'TEST', id 1, whose only byte is 7; the chain test reads that 7 back.
    void SetUp() override {
        fContext = new KAppContext;
        InitAppContext(fContext);
        fPath = WriteTempFile(BuildResourceFile({{'TEST', 1, {7}}}), "context.DTA");
    }
    // Goes through the global function, so a test that installs another context, as the deletion
    // test does, has that one freed.
    void TearDown() override { FreeAppContext(); }

    KAppContext* fContext = nullptr;
    std::string fPath;
};

TEST_F(AppContextTest, FilesRegisterUnderTheirNumbers) {
    KResourceFile* a = OpenResourceFile(fPath.c_str());
    // The same path opened twice gives two file objects with numbers of their own, so the lookup
    // tells them apart although the path is equal.
    KResourceFile* b = OpenResourceFile(fPath.c_str());
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->GetFileNumber(), b->GetFileNumber());
    EXPECT_EQ(a, FindResourceFileByNumber(a->GetFileNumber()));
    EXPECT_EQ(b, FindResourceFileByNumber(b->GetFileNumber()));
    // Taken before the close, since the file object may be gone afterwards.
    const int16_t number = a->GetFileNumber();
    CloseResourceFile(a);
    EXPECT_EQ(nullptr, FindResourceFileByNumber(number));
    CloseResourceFile(b);
}

TEST_F(AppContextTest, SetFileNumberGivesOneNumberBack) {
    KResourceFile* file = OpenResourceFile(fPath.c_str());
    ASSERT_NE(nullptr, file);
    // Read while the file still has the number it was opened with. Moving it to 40 must lower the
    // counter by exactly one and drop the old number from the lookup.
    const int16_t counter = fContext->GetFileNumberCounter();
    const int16_t old = file->GetFileNumber();
    file->SetFileNumber(40);
    EXPECT_EQ(40, file->GetFileNumber());
    EXPECT_EQ(counter - 1, fContext->GetFileNumberCounter());
    EXPECT_EQ(file, FindResourceFileByNumber(40));
    EXPECT_EQ(nullptr, FindResourceFileByNumber(old));
    CloseResourceFile(file);
}

TEST_F(AppContextTest, ScopeSwitchesAndRestoresTheChain) {
    KResourceFile* outer = OpenResourceFile(fPath.c_str());
    KResourceFile* inner = OpenResourceFile(fPath.c_str());
    fContext->SetCurrentChain(outer);
    {
        KResourceFileScope scope(inner);
        EXPECT_EQ(inner, fContext->GetCurrentChain());
        scope.Switch(nullptr); // leaves the chain as it is
        EXPECT_EQ(inner, fContext->GetCurrentChain());
    }
    EXPECT_EQ(outer, fContext->GetCurrentChain());
    // Unlike `Switch(nullptr)` above, a scope cannot start from null: the constructor fails, and
    // the chain must still be `outer` afterwards.
    EXPECT_FAILURE(KResourceFileScope scope(nullptr), kNoResourceFile);
    EXPECT_EQ(outer, fContext->GetCurrentChain());
    // Detaches the chain first, so that neither close below acts on the current chain.
    fContext->SetCurrentChain(nullptr);
    CloseResourceFile(inner);
    CloseResourceFile(outer);
}

TEST_F(AppContextTest, ClosingTheFirstFileEmptiesTheChain) {
    KResourceFile* file = OpenResourceFile(fPath.c_str());
    fContext->SetCurrentChain(file);
    // The lookup goes through the current chain; once its first file is closed, the same call must
    // find nothing.
    EXPECT_EQ(7, GetResource('TEST', 1)->GetData()[0]);
    CloseResourceFile(file);
    EXPECT_EQ(nullptr, fContext->GetCurrentChain());
    EXPECT_FALSE(GetResource('TEST', 1));
}

TEST_F(AppContextTest, DeletingTheContextClosesItsChain) {
    KResourceFile* overlay = OpenResourceFile(fPath.c_str());
    KResourceFile* main = OpenResourceFile(fPath.c_str());
    KResourceFile* other = OpenResourceFile(fPath.c_str()); // open, not in the chain
    overlay->SetNextFile(main);
    main->AddRef(); // a second holder: released as well
    fContext->SetCurrentChain(overlay);
    const int16_t otherNumber = other->GetFileNumber();
    // Releases `overlay` and `main`, with the extra reference on `main`, so the test must not
    // close those two itself. Only `other` is still its to close.
    FreeAppContext();
    // A new context; the file left open no longer reaches the old one.
    fContext = new KAppContext;
    InitAppContext(fContext);
    EXPECT_EQ(nullptr, FindResourceFileByNumber(otherNumber));
    CloseResourceFile(other); // must not touch the deleted context (AddressSanitizer watches)
}

// After the switch, this thread must still see the context that SetUp installed, and opening,
// finding and closing a file must work through it.
TEST_F(AppContextTest, ThreadLocalContextKeepsTheCallersContext) {
    MakeAppContextThreadLocal();
    EXPECT_EQ(fContext, GetAppContext());
    KResourceFile* file = OpenResourceFile(fPath.c_str());
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(file, FindResourceFileByNumber(file->GetFileNumber()));
    CloseResourceFile(file);
}

} // namespace

}  // namespace AppContextTestFile
