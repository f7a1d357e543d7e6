/*
 * Checks how the file chooser collects entries. A path given to AddFile is compared with the
 * entries already held, then handed to the maker function, whose entry joins the chooser's own
 * list or a list lent by the caller. The maker here follows a global script, which the fixture
 * resets before each test, and it records the copy flag of each call. A recorder replaces the
 * failure alerts so that a failing maker can be observed. The last test covers the skip-all mark
 * that file requests share.
 */
#include "framework/KMultiFileChooser.h"

#include "foundation/FailureAlert.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KFileSpec.h"
#include "framework/ModifierKeys.h"
#include "framework/THeadlessSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KMultiFileChooserTestFile {

namespace {

std::string Text(const TString& text) {
    return text.GetText();
}

std::string PathOf(const KFileEntry* entry) {
    TString1023 path;
    entry->GetFileSpec()->GetPathString(path);
    return path.GetText();
}

// What the entry maker was asked, and what it answers next.
struct TMakerScript {
    enum class Answer { Entry, Null, Fail };
    Answer answer = Answer::Entry;
    std::vector<bool> copyFlags;
};
// Global because the chooser gets the maker as a plain function, which has no object to carry this
// state.
TMakerScript gMaker;

KFileEntry* MakeEntry(KFileSpec* file, bool copy) {
    // Recorded before the answer is chosen, so the size of copyFlags counts refused and failing
    // calls too.
    gMaker.copyFlags.push_back(copy);
    switch (gMaker.answer) {
    case TMakerScript::Answer::Null:
        return nullptr;
    case TMakerScript::Answer::Fail:
        Failure(-4711, 0);
        return nullptr;
    case TMakerScript::Answer::Entry:
        break;
    }
    TString255 name;
    file->GetName(name);
    // The entry takes over the file spec here. With the null and failing answers nobody keeps it,
    // and the chooser has to free it.
    return new KFileEntry(name, file);
}

// Records the alerts instead of showing them.
class TAlertRecorder final : public KFailureAlertServices {
public:
    // Installing the recorder returns the services it replaces, and the destructor puts them back.
    // Recorders must therefore end in the reverse order of their creation.
    TAlertRecorder() : fPrevious(SetFailureAlertServices(this)) {}
    ~TAlertRecorder() { SetFailureAlertServices(fPrevious); }

    bool GetErrorRanges(int16_t, std::span<const uint8_t>&) override { return false; }
    bool GetIndexedString(int16_t, int16_t, TErrorText&) override { return false; }
    bool GetCommandText(int16_t, TErrorText&) override { return false; }
    void ShowAlert(int16_t alertId, const TErrorText& code, const TErrorText&, const TErrorText&) override {
        fAlerts.push_back(std::to_string(alertId) + " " + code.GetText());
    }
    // Two calls in a row lie 1000 ticks apart, so time seems to pass without any waiting.
    uint32_t GetTicks() override { return fTicks += 1000; }
    void Beep() override {}

    std::vector<std::string> fAlerts;

private:
    KFailureAlertServices* fPrevious;
    uint32_t fTicks = 0;
};

// The platform's dialog: nothing to show.
class TTestChooser final : public KMultiFileChooser {
public:
    using KMultiFileChooser::KMultiFileChooser;
    // Empties whichever list the chooser collects into, a lent one included. A test must look at a
    // lent list before the chooser goes.
    ~TTestChooser() override { DeleteEntries(); }
    bool Run() override { return true; }
    void ReservedSlot() override {}
    void AllowDuplicates() { fAllowDuplicates = true; }
};

class KMultiFileChooserTest : public ::testing::Test {
protected:
    void SetUp() override { gMaker = {}; }

    KFileEntry* NewEntry(const char* path) {
        KFileSpec* file = NewFileSpec();
        file->SetPath(path, false);
        // The name has nothing to do with the path, so a match found in these tests must come from
        // the path.
        return new KFileEntry(TString255("given"), file);
    }

    THeadlessPlatform fPlatform{"/nowhere/tessera"};
};

TEST_F(KMultiFileChooserTest, EntryMatchesItsFullPathExactly) {
    std::unique_ptr<KFileEntry> entry(NewEntry("/data/scenes/a.scn"));
    struct Case {
        const char* path;
        bool matches;
    };
    const Case kCases[] = {{"/data/scenes/a.scn", true}, {"/data/scenes/A.scn", false},
                           {"/data/scenes/a.sc", false}, {"a.scn", false}};
    for (const Case& c : kCases) EXPECT_EQ(entry->Matches(TString255(c.path)), c.matches) << c.path;
    // An entry without a file spec must answer false and not reach for the missing file.
    KFileEntry nameless(TString255("none"), nullptr);
    EXPECT_FALSE(nameless.Matches(TString255("")));
}

TEST_F(KMultiFileChooserTest, AddFileSkipsWhatEitherListHolds) {
    TPointerList given;
    given.Append(NewEntry("/given/one.tga"));
    // With false as the last argument the chooser collects into a list of its own and uses the
    // given one just for comparison, which is why given still counts 1 after the additions.
    TTestChooser chooser(&given, nullptr, MakeEntry, false);

    KFileEntry* added = chooser.AddFile(TString255("/picked/two.tga"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(PathOf(added), "/picked/two.tga");
    EXPECT_EQ(chooser.GetEntries()->Count(), 1);

    EXPECT_EQ(chooser.AddFile(TString255("/given/one.tga")), nullptr);  // in the given list
    EXPECT_EQ(chooser.AddFile(TString255("/picked/two.tga")), nullptr); // chosen already
    EXPECT_EQ(chooser.GetEntries()->Count(), 1);
    // Three calls were made so far, but the maker saw just the first.
    EXPECT_EQ(gMaker.copyFlags.size(), 1u) << "skipped paths never reach the maker";
    EXPECT_EQ(given.Count(), 1);

    chooser.AllowDuplicates();
    EXPECT_NE(chooser.AddFile(TString255("/given/one.tga")), nullptr);
    EXPECT_EQ(chooser.GetEntries()->Count(), 2);
    // The chooser deletes its own entries but not these, and the list holds plain pointers, so the
    // test must delete them itself.
    given.FreeAll([](void* entry) { delete static_cast<KFileEntry*>(entry); });
}

TEST_F(KMultiFileChooserTest, TheAltKeyTurnsTheCopyFlagOff) {
    TTestChooser chooser(nullptr, nullptr, MakeEntry, false);
    chooser.AddFile(TString255("/a.tga"));
    // The key is read at each AddFile, not when the chooser is built: the first file gets true,
    // the second false.
    fPlatform.SetModifierKeys(kAltKeyMask);
    chooser.AddFile(TString255("/b.tga"));
    EXPECT_EQ(gMaker.copyFlags, (std::vector<bool>{true, false}));
}

TEST_F(KMultiFileChooserTest, AFailingOrRefusingMakerAddsNothing) {
    TAlertRecorder alerts;
    TTestChooser chooser(nullptr, nullptr, MakeEntry, false);
    gMaker.answer = TMakerScript::Answer::Fail;
    KFileEntry* added = nullptr;
    // AddFile must catch the maker's failure itself, show it and return null, so that nothing
    // reaches its caller.
    EXPECT_NO_FAILURE(added = chooser.AddFile(TString255("/a.tga")));
    EXPECT_EQ(added, nullptr);
    EXPECT_EQ(alerts.fAlerts.size(), 1u) << "the failure is shown";

    gMaker.answer = TMakerScript::Answer::Null;
    EXPECT_EQ(chooser.AddFile(TString255("/a.tga")), nullptr);
    EXPECT_EQ(chooser.GetEntries()->Count(), 0);
    // Still the one alert from the failing maker: a null answer is a quiet refusal.
    EXPECT_EQ(alerts.fAlerts.size(), 1u);
    // The file specs the maker did not keep are freed (the leak check sees them).
}

TEST_F(KMultiFileChooserTest, ALentListReceivesTheChosenEntries) {
    TPointerList given;
    {
        TTestChooser chooser(&given, nullptr, MakeEntry, true);
        chooser.AddFile(TString255("/a.tga"));
        chooser.AddFile(TString255("/b.tga"));
        EXPECT_EQ(chooser.GetEntries(), &given);
        EXPECT_EQ(given.Count(), 2);
        EXPECT_TRUE(chooser.RemoveMatching(TString255("/a.tga")));
        // The first call took the entry out, so the same path finds nothing now.
        EXPECT_FALSE(chooser.RemoveMatching(TString255("/a.tga")));
        EXPECT_EQ(given.Count(), 1);
        // List positions start at 1, so this is the first entry and the sole one left.
        EXPECT_EQ(PathOf(static_cast<KFileEntry*>(given.At(1))), "/b.tga");
    } // the test chooser deletes its entries: here those of the lent list
    EXPECT_EQ(given.Count(), 0);
}

TEST_F(KMultiFileChooserTest, DeleteEntryAtChecksTheIndex) {
    TTestChooser chooser(nullptr, nullptr, MakeEntry, false);
    chooser.AddFile(TString255("/a.tga"));
    chooser.AddFile(TString255("/b.tga"));
    // With two entries the valid positions are 1 and 2, so 0, 3 and -1 must be refused without
    // deleting anything.
    for (int32_t index : {0, 3, -1}) EXPECT_FALSE(chooser.DeleteEntryAt(index)) << index;
    EXPECT_TRUE(chooser.DeleteEntryAt(1));
    ASSERT_EQ(chooser.GetEntries()->Count(), 1);
    EXPECT_EQ(PathOf(static_cast<KFileEntry*>(chooser.GetEntries()->At(1))), "/b.tga");
    EXPECT_FALSE(chooser.Contains(TString255("/a.tga")));
    EXPECT_TRUE(chooser.Contains(TString255("/b.tga")));
}

TEST(KFindFileRequest, SkipAllMarksEveryRequestUntilCleared) {
    KFindFileRequest first(nullptr, TString255("Where is wood.tga?"));
    EXPECT_EQ(Text(first.GetPrompt()), "Where is wood.tga?");
    EXPECT_FALSE(first.ShouldSkip());
    EXPECT_FALSE(first.WasSkipped());

    // The mark is shared by all requests and not kept in one of them, so a request made afterwards
    // finds it set.
    SetSkipAll();
    KFindFileRequest second(nullptr, TString255("Where is stone.tga?"));
    EXPECT_TRUE(second.ShouldSkip());
    EXPECT_TRUE(second.WasSkipped());

    // Must be cleared before the test ends, or requests made later in the same process would be
    // skipped too.
    ClearSkipAll();
    KFindFileRequest third(nullptr, TString255("Where is sky.tga?"));
    EXPECT_FALSE(third.ShouldSkip());
    EXPECT_FALSE(third.WasSkipped());
}

} // namespace

}  // namespace KMultiFileChooserTestFile
