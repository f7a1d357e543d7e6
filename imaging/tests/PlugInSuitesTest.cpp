// The handle and buffer suites and the suite records handed to plug-ins.
#include "imaging/PlugInSuites.h"

#include "platform/winapi/WinApi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace PlugInSuitesTestFile {

namespace {

// Checks the memory services offered to plug-ins, first called directly and then through the
// procedure tables a plug-in receives. Handles are followed from creation through size queries and
// duplication to disposal, both for the suite's own kind and for global memory blocks passed in
// their place. Pointers the suite did not make must come through the same calls unharmed.
// Fixed-size buffers and the suite records complete the checks.
TEST(PlugInSuites, HandlesCarryTheirSizeAndData) {
    PlugInHandle handle = NewPlugInHandle(10);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetPlugInHandleSize(handle), 10);
    EXPECT_EQ(*handle, reinterpret_cast<char*>(handle) + kPlugInHandleHeadSize);
    std::memcpy(*handle, "0123456789", 10);
    EXPECT_EQ(SetPlugInHandleSize(handle, 20), -108);
    EXPECT_EQ(GetPlugInHandleSize(handle), 10);
    EXPECT_EQ(std::memcmp(*handle, "0123456789", 10), 0);
    DisposePlugInHandle(handle);
    EXPECT_FALSE(IsHostPlugInHandle(handle));
    EXPECT_EQ(GetPlugInHandleSize(handle), 0);
}

TEST(PlugInSuites, ValuesTheSuiteDidNotMakeAreLeftAlone) {
    // A stack address, a block of another allocator whose bytes look like a head, a handle
    // disposed twice, and null: none is freed, none faults.
    char onStack[32] = {};
    void* foreign = std::malloc(32);
    auto* fake = static_cast<char**>(foreign);
    // Imitates a head by pointing the first word at the block's own data and placing the marker
    // below, so looking at the bytes alone would take it for a handle of the suite.
    fake[0] = static_cast<char*>(foreign) + kPlugInHandleHeadSize;
    std::memcpy(static_cast<char*>(foreign) + sizeof(void*) + 4, "HLTV", 4);
    PlugInHandle twice = NewPlugInHandle(4);
    DisposePlugInHandle(twice);
    for (PlugInHandle value :
         {reinterpret_cast<PlugInHandle>(onStack), reinterpret_cast<PlugInHandle>(foreign), twice,
          static_cast<PlugInHandle>(nullptr)}) {
        DisposePlugInHandle(value);
        EXPECT_EQ(GetPlugInHandleSize(value), 0);
        EXPECT_FALSE(IsHostPlugInHandle(value));
    }
    std::free(foreign); // still ours to free
}

TEST(PlugInSuites, GlobalBlocksAreMeasuredAndFreed) {
    // The address of a fixed block is also its handle, so it can be passed where a plug-in handle
    // is expected.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 24);
    ASSERT_NE(block, nullptr);
    auto handle = reinterpret_cast<PlugInHandle>(block);
    EXPECT_EQ(GetPlugInHandleSize(handle), 24);
    DisposePlugInHandle(handle);
    // The lookup finds no block at this address any more, which shows that it was freed.
    EXPECT_EQ(GlobalHandle(block), nullptr);
}

TEST(PlugInSuites, DuplicatesCopyTheData) {
    PlugInHandle host = NewPlugInHandle(3);
    std::memcpy(*host, "abc", 3);
    PlugInHandle cell = host;
    // The argument is replaced in place: `cell` goes in as the original and comes out as the copy.
    // `host` keeps the original, and both need disposing.
    DuplicatePlugInHandle(cell);
    ASSERT_TRUE(IsHostPlugInHandle(cell));
    EXPECT_NE(cell, host);
    EXPECT_EQ(GetPlugInHandleSize(cell), 3);
    EXPECT_EQ(std::memcmp(*cell, "abc", 3), 0);
    DisposePlugInHandle(cell);
    DisposePlugInHandle(host);

    HGLOBAL block = GlobalAlloc(GMEM_FIXED, 5);
    std::memcpy(block, "hello", 5);
    auto global = reinterpret_cast<PlugInHandle>(block);
    PlugInHandle copy = global;
    DuplicatePlugInHandle(copy);
    ASSERT_NE(copy, global);
    ASSERT_NE(GlobalHandle(copy), nullptr);
    // The copy is reached by its data address, so its handle is looked up first, both for the size
    // and for freeing it.
    EXPECT_EQ(GlobalSize(GlobalHandle(copy)), 5u);
    EXPECT_EQ(std::memcmp(copy, "hello", 5), 0);
    GlobalFree(GlobalHandle(copy));
    GlobalFree(block);

    PlugInHandle none = nullptr;
    DuplicatePlugInHandle(none);
    EXPECT_EQ(none, nullptr);
}

TEST(PlugInSuites, BuffersStayPutAndSpaceIsFixed) {
    PlugInBufferID buffer = nullptr;
    ASSERT_EQ(AllocatePlugInBuffer(100, &buffer), 0);
    ASSERT_NE(buffer, nullptr);
    char* data = LockPlugInBuffer(buffer, 1);
    // The ID is the data address itself, so locking hands back the same pointer.
    EXPECT_EQ(data, reinterpret_cast<char*>(buffer));
    std::memset(data, 1, 100);
    UnlockPlugInBuffer(buffer);
    FreePlugInBuffer(buffer);
    // `buffer` still holds the address just freed. A failed allocation must overwrite it with
    // null, or the caller would keep a stale pointer.
    EXPECT_EQ(AllocatePlugInBuffer(-1, &buffer), -108);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(GetPlugInBufferSpace(), 1000000);
}

TEST(PlugInSuites, SuiteRecordsHoldTheirVersionsAndProcedures) {
    TPlugInSuites suites;
    const PlugInBufferProcs& buffers = *suites.GetBufferProcs();
    EXPECT_EQ(buffers.bufferProcsVersion, 2);
    EXPECT_EQ(buffers.numBufferProcs, 5);
    EXPECT_EQ(buffers.spaceProc(), 1000000);
    const PlugInHandleProcs& handles = *suites.GetHandleProcs();
    EXPECT_EQ(handles.handleProcsVersion, 1);
    EXPECT_EQ(handles.numHandleProcs, 4);
    // Lock and unlock are left null although the table counts four procedures, so a plug-in has to
    // test them before calling.
    EXPECT_EQ(handles.lockProc, nullptr);
    EXPECT_EQ(handles.unlockProc, nullptr);
    PlugInHandle handle = handles.newProc(8);
    EXPECT_EQ(handles.getSizeProc(handle), 8);
    handles.disposeProc(handle);
    PlugInAboutRecord about;
    FillPlugInAboutRecord(about);
    EXPECT_EQ(about.platformData, RefreshPlugInPlatformData());
}

} // namespace

}  // namespace PlugInSuitesTestFile
