// Tests of the user list of shared objects: adding, releasing, copy-on-write.
#include "foundation/TSharedObjectUsers.h"

#include <gtest/gtest.h>

#include <vector>

namespace TSharedObjectUsersTestFile {

namespace {

/// A shared object that records what the user list asked of it.
class TSharedThing final : public TSharedObjectUsers {
public:
    explicit TSharedThing(int* deleted) : fDeleted(deleted) {}
    void* CloneForUser() override { return new TSharedThing(fDeleted); }
    void* TakeOver() override {
        ++fTakenOver;
        return this;
    }
    void* GetSharedObject() override { return this; }
    void DeleteShared() override {
        ++*fDeleted;
        delete this;
    }
    int fTakenOver = 0;

private:
    int* fDeleted;
};

std::vector<void*> gForgotten;
void RecordForget(void* object) {
    gForgotten.push_back(object);
}

/// Installs a registry stand-in that records what it was told to forget.
class SharedObjectUsersTest : public testing::Test {
protected:
    void SetUp() override {
        gForgotten.clear();
        SetForgetSharedObject(&RecordForget);
    }
    void TearDown() override { SetForgetSharedObject(nullptr); }
    int fDeleted = 0;
    int fUserA = 0, fUserB = 0;
};

TEST_F(SharedObjectUsersTest, AddingAUserTwiceKeepsOneEntryAndAnswersItsIndex) {
    TSharedThing* thing = new TSharedThing(&fDeleted);
    EXPECT_EQ(1, thing->AddUser(&fUserA));
    EXPECT_EQ(2, thing->AddUser(&fUserB));
    EXPECT_EQ(1, thing->AddUser(&fUserA));
    EXPECT_EQ(2, thing->CountUsers());
    thing->ReleaseUser(&fUserA);
    EXPECT_EQ(0, fDeleted);
    EXPECT_EQ(&fUserB, thing->GetUser(1));
    thing->ReleaseUser(&fUserB);
    EXPECT_EQ(1, fDeleted);
    EXPECT_EQ(std::vector<void*>{thing}, gForgotten);
}

TEST_F(SharedObjectUsersTest, ReleasingAStrangerOfAnEmptyListStillForgetsAndDeletes) {
    TSharedThing* thing = new TSharedThing(&fDeleted);
    thing->ReleaseUser(&fUserA);
    EXPECT_EQ(1, fDeleted);
    EXPECT_EQ(std::vector<void*>{thing}, gForgotten);
}

TEST_F(SharedObjectUsersTest, ReleasingAStrangerLeavesTheOtherUsers) {
    TSharedThing* thing = new TSharedThing(&fDeleted);
    thing->AddUser(&fUserA);
    thing->ReleaseUser(&fUserB);
    EXPECT_EQ(0, fDeleted);
    EXPECT_EQ(1, thing->CountUsers());
    EXPECT_TRUE(gForgotten.empty());
    thing->ReleaseUser(&fUserA);
}

TEST_F(SharedObjectUsersTest, ExclusiveWithTwoUsersCopiesAndKeepsBothOnTheShared) {
    TSharedThing* thing = new TSharedThing(&fDeleted);
    thing->AddUser(&fUserA);
    thing->AddUser(&fUserB);
    auto* copy = static_cast<TSharedThing*>(thing->GetExclusive());
    EXPECT_NE(thing, copy);
    EXPECT_EQ(0, copy->CountUsers());
    EXPECT_EQ(2, thing->CountUsers());
    EXPECT_TRUE(gForgotten.empty());
    copy->ReleaseUser(&fUserA);
    thing->ReleaseUser(&fUserA);
    thing->ReleaseUser(&fUserB);
    EXPECT_EQ(2, fDeleted);
}

TEST_F(SharedObjectUsersTest, ExclusiveWithOneUserHandsTheObjectOverAndForgetsIt) {
    TSharedThing* thing = new TSharedThing(&fDeleted);
    thing->AddUser(&fUserA);
    EXPECT_EQ(thing, thing->GetExclusive());
    EXPECT_EQ(1, thing->fTakenOver);
    EXPECT_EQ(std::vector<void*>{thing}, gForgotten);
    EXPECT_EQ(0, fDeleted);
    thing->ReleaseUser(&fUserA);
}

} // namespace

}  // namespace TSharedObjectUsersTestFile
