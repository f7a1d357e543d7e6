/*
 * Checks how a failure number and message become the texts and number of an alert, and when a
 * quick repeat becomes a beep. The lookups run against a fake that keeps its resources in maps,
 * records what is asked and shown, and moves its own clock. Range tables are built in their binary
 * form, so parser and lookups read the same kind of bytes. Repeat tests carry a local history from
 * call to call, while one test installs the fake for the whole process and must take it out again.
 */
#include "foundation/FailureAlert.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "platform/win32/base/SystemServices.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace FailureAlertTestFile {

namespace {

struct RerrEntry {
    int16_t low, high, index;
};

// Writes a 16-bit count and then three 16-bit values per entry, high byte first, so two entries
// take 2 + 2 * 6 = 14 bytes. For example, -39 is 0xFFD9 and is stored as FF D9.
std::vector<uint8_t> MakeRerr(std::initializer_list<RerrEntry> entries) {
    std::vector<uint8_t> bytes;
    auto put = [&](int16_t value) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    };
    put(static_cast<int16_t>(entries.size()));
    for (const RerrEntry& e : entries) {
        put(e.low);
        put(e.high);
        put(e.index);
    }
    return bytes;
}

struct ShownAlert {
    int16_t id;
    std::string text0, text1, text2;
    bool operator==(const ShownAlert&) const = default;
};

// GoogleTest finds this through the namespace of its argument and uses it to print mismatches as
// text, so it has to stay beside ShownAlert.
std::ostream& operator<<(std::ostream& out, const ShownAlert& a) {
    return out << "alert " << a.id << " [" << a.text0 << "|" << a.text1 << "|" << a.text2 << "]";
}

// A resource file and a user interface in memory; the clock moves only when told to or while an
// alert is up.
class FakeAlertServices : public KFailureAlertServices {
public:
    std::map<int16_t, std::vector<uint8_t>> rerr;
    std::map<std::pair<int16_t, int16_t>, std::string> strings;
    std::map<int16_t, std::string> commands;
    std::vector<int16_t> rangesAsked;
    std::vector<ShownAlert> shown;
    int beeps = 0;
    uint32_t now = 5000;
    uint32_t alertTicks = 50; // how long the user looks at an alert
    int16_t failInAlert = 0;

    bool GetErrorRanges(int16_t id, std::span<const uint8_t>& bytes) override {
        rangesAsked.push_back(id);
        auto found = rerr.find(id);
        if (found == rerr.end()) return false;
        // The span points into the map's own vector, so the entry must not be replaced while a
        // caller still reads it.
        bytes = found->second;
        return true;
    }
    bool GetIndexedString(int16_t listId, int16_t index, TErrorText& text) override {
        auto found = strings.find({listId, index});
        if (found == strings.end()) return false;
        text.SetText(found->second.c_str());
        return true;
    }
    bool GetCommandText(int16_t command, TErrorText& text) override {
        auto found = commands.find(command);
        if (found == commands.end()) return false;
        text.SetText(found->second.c_str());
        return true;
    }
    void ShowAlert(int16_t id, const TErrorText& t0, const TErrorText& t1, const TErrorText& t2) override {
        if (failInAlert) Failure(failInAlert, 0);
        shown.push_back({id, t0.GetText(), t1.GetText(), t2.GetText()});
        now += alertTicks;
    }
    uint32_t GetTicks() override { return now; }
    void Beep() override { ++beeps; }
};

// Error texts for every list the alert reads, with overlaps that show which entry wins.
class FailureAlertResources : public testing::Test {
protected:
    FakeAlertServices fServices;

    // List 128 gives the code text, 129 the detail and 130 a text for the message. List 1128 is
    // 128 + 1000 and is asked before 128, so it decides the text for -108. Number 7 has different
    // texts in 129 and 130, which shows where a message was looked up.
    void SetUp() override {
        fServices.rerr[128] = MakeRerr({{-50, -30, 1}, {-39, -39, 2}, {-200, -100, 3}});
        fServices.strings[{128, 1}] = "Disk trouble";
        fServices.strings[{128, 2}] = "never chosen: an earlier range holds -39";
        fServices.strings[{128, 3}] = "never chosen: 1128 holds -108";
        fServices.rerr[1128] = MakeRerr({{-108, -108, 1}});
        fServices.strings[{1128, 1}] = "Out of memory";
        fServices.rerr[129] = MakeRerr({{-39, -39, 1}, {7, 7, 2}});
        fServices.strings[{129, 1}] = "The file ended early.";
        fServices.strings[{129, 2}] = "Step seven";
        fServices.rerr[130] = MakeRerr({{7, 7, 1}});
        fServices.strings[{130, 1}] = "Saving failed";
        fServices.strings[{2000, 3}] = "Custom message";
        fServices.commands[5] = "Open...";
        fServices.commands[0] = "never chosen: message 0 has no text";
    }
};

TEST_F(FailureAlertResources, ComposeChoosesAlertAndTexts) {
    struct Case {
        int16_t number;
        uint32_t message;
        ShownAlert expected;
    };
    // The message is read as two halves. With a high half of 0 the low half is a command; with
    // 2000 (0x07D0) it is an index into that string list. With -2 (0xFFFE) it is looked up in list
    // 130, and with -3 (0xFFFD) in 129 as well, for the detail. With -1 (0xFFFF) it is the alert
    // number itself, and the failure number becomes the text. Otherwise the texts found decide the
    // alert: -36 has a code text but no detail and gets 185, or 181 when a message text joins it.
    const Case kCases[] = {
        {-39, 0, {184, "Disk trouble", "The file ended early.", ""}},
        {-36, 0, {185, "Disk trouble", "", ""}},
        {1234, 0, {183, "", "", ""}},
        {1234, 0x00000005, {182, "", "", "Open..."}},
        {-39, 0x07D00003, {180, "Disk trouble", "The file ended early.", "Custom message"}},
        {-36, 0xFFFE0007, {181, "Disk trouble", "", "Saving failed"}},
        {-36, 0xFFFD0007, {180, "Disk trouble", "Step seven", "Saving failed"}},
        {-39, 0xFFFF0005, {5, "-39", "", ""}},
        {-108, 0, {185, "Out of memory", "", ""}},
        {-36, 0x07D00009, {185, "Disk trouble", "", ""}}, // missing item: no message text
    };
    for (const Case& c : kCases) {
        TFailureAlert alert = ComposeFailureAlert(fServices, c.number, static_cast<int32_t>(c.message));
        ShownAlert got{alert.alertId, alert.codeText.GetText(), alert.detailText.GetText(),
                       alert.messageText.GetText()};
        EXPECT_EQ(got, c.expected) << c.number << " message 0x" << std::hex << c.message;
    }
}

TEST_F(FailureAlertResources, OwnListWinsAndBaseListIsNotRead) {
    TErrorText text;
    EXPECT_TRUE(GetErrorText(fServices, -108, 128, text));
    EXPECT_STREQ(text.GetText(), "Out of memory");
    EXPECT_EQ(fServices.rangesAsked, std::vector<int16_t>{1128});
}

TEST_F(FailureAlertResources, LookupMissesLeaveTextEmpty) {
    TErrorText text("stale");
    EXPECT_FALSE(LookupErrorText(fServices, 999, 128, text)); // no range holds it
    EXPECT_STREQ(text.GetText(), "");
    text.SetText("stale");
    EXPECT_FALSE(LookupErrorText(fServices, -39, 131, text)); // no such resource
    EXPECT_STREQ(text.GetText(), "");
    // A range whose string is missing is no hit, so the base list still gets its turn.
    fServices.rerr[1129] = MakeRerr({{-39, -39, 4}});
    EXPECT_FALSE(LookupErrorText(fServices, -39, 1129, text));
    EXPECT_STREQ(text.GetText(), "");
    EXPECT_TRUE(GetErrorText(fServices, -39, 129, text));
    EXPECT_STREQ(text.GetText(), "The file ended early.");
}

// Both ends of a range belong to it, and the first range that holds the number wins: -5 lies in
// -32768 to -1 and in -20 to 10 and gives 4, while 0 is held by the last range and gives 7.
TEST(FailureAlert, ErrorRangesAreReadAsSignedBigEndian) {
    const std::vector<uint8_t> rerr = MakeRerr({{-32768, -1, 4}, {5, 5, 6}, {-20, 10, 7}});
    struct Case {
        int16_t number;
        std::optional<int16_t> index;
    };
    const Case kCases[] = {
        {-5, 4}, {-32768, 4}, {5, 6}, {0, 7}, {10, 7}, {11, std::nullopt}, {32767, std::nullopt}};
    for (const Case& c : kCases) EXPECT_EQ(FindErrorTextIndex(rerr, c.number), c.index) << c.number;
}

TEST(FailureAlert, ErrorRangesCheckTheCount) {
    std::vector<uint8_t> rerr = MakeRerr({{1, 2, 3}, {4, 5, 6}});
    EXPECT_NO_FAILURE(EXPECT_EQ(FindErrorTextIndex(rerr, 4), 6));
    rerr.push_back(0); // spare bytes behind the entries are allowed
    EXPECT_NO_FAILURE(FindErrorTextIndex(rerr, 4));
    // Leaves 12 bytes where two entries need 14. Number 1 would match the first, complete entry,
    // so the failure shows that the count is checked before the search.
    const std::vector<uint8_t> shortBy1(rerr.begin(), rerr.end() - 2);
    EXPECT_FAILURE(FindErrorTextIndex(shortBy1, 1), -1);
    const std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0, 1, 0, 2, 0, 3};
    EXPECT_FAILURE(FindErrorTextIndex(hugeCount, 1), -1);
    EXPECT_FAILURE(FindErrorTextIndex(std::vector<uint8_t>{0}, 1), -1);
    EXPECT_NO_FAILURE(EXPECT_EQ(FindErrorTextIndex(std::vector<uint8_t>{0, 0}, 1), std::nullopt));
}

// The window of 180 ticks runs from the end of the latest alert, whatever its number: 1234 came
// down at 1460, yet it beeps at 1700 because -36 came down at 1520. A beep also makes its number
// the more recent of the two remembered, so after the beep for -39 at 1400 the alert for 1234
// pushes out -36, not -39.
TEST_F(FailureAlertResources, RepeatWithinTheWindowOnlyBeeps) {
    TFailureAlertHistory history;
    auto show = [&](int16_t number, uint32_t at) {
        fServices.now = at;
        ShowFailureAlert(fServices, history, number, 0);
    };
    show(-39, 1000);  // shown, dismissed at 1050
    show(-39, 1230);  // 180 ticks after dismissal: beep (the clock stays at 1230)
    show(-36, 1300);  // different: shown, dismissed at 1350
    show(-39, 1400);  // still one of the last two: beep
    show(1234, 1410); // shown: last two are now -39 and 1234
    show(-36, 1470);  // no longer among them: shown
    show(1234, 1700); // 1520 + 180 = 1700: beep
    show(1234, 2000); // long after: shown
    std::vector<int16_t> ids;
    for (const ShownAlert& a : fServices.shown) ids.push_back(a.id);
    EXPECT_EQ(ids, (std::vector<int16_t>{184, 185, 183, 185, 183}));
    EXPECT_EQ(fServices.beeps, 3);
}

TEST_F(FailureAlertResources, WindowStartsWhenTheAlertEnds) {
    TFailureAlertHistory history;
    fServices.alertTicks = 1000; // the user took a while
    fServices.now = 0;
    ShowFailureAlert(fServices, history, -39, 0);
    fServices.now = 1181; // 181 ticks after dismissal
    ShowFailureAlert(fServices, history, -39, 0);
    EXPECT_EQ(fServices.shown.size(), 2u);
    EXPECT_EQ(fServices.beeps, 0);
}

// The caller gets -1 both when showing the alert raises -108 and when composing it meets a broken
// range table. Neither attempt may enter the history, or the next alert for -39 would be reduced
// to a beep.
TEST_F(FailureAlertResources, FailureInsideTheAlertRaisesMinus1) {
    TFailureAlertHistory history;
    fServices.failInAlert = -108;
    EXPECT_FAILURE(ShowFailureAlert(fServices, history, -39, 0), -1);
    fServices.rerr[1128] = {0, 9}; // claims nine entries, holds none
    fServices.failInAlert = 0;
    EXPECT_FAILURE(ShowFailureAlert(fServices, history, -39, 0), -1);
    EXPECT_TRUE(fServices.shown.empty());
    EXPECT_FALSE(history.IsRecentRepeat(-39, fServices.now)); // nothing was shown
}

TEST(FailureAlert, ProcessWideAlertNeedsInstalledServices) {
    FakeAlertServices services;
    const int16_t kNumber = 4321; // used by no other test of the process-wide history
    ASSERT_EQ(GetFailureAlertServices(), nullptr);
    EXPECT_NO_FAILURE(ShowFailureAlert(kNumber, 0)); // nothing to show it with, nothing kept
    TErrorText text("stale");
    EXPECT_FALSE(GetErrorText(-39, 128, text));
    EXPECT_STREQ(text.GetText(), "");

    services.now = TickCount(); // a history kept by mistake above would make this a repeat
    services.rerr[128] = MakeRerr({{4321, 4321, 1}});
    services.strings[{128, 1}] = "Four three two one";
    EXPECT_EQ(SetFailureAlertServices(&services), nullptr);
    // List 128 has a text for 4321 and there is no detail, hence alert 185. Showing it moves the
    // fake clock by 50 ticks, well inside the window for the next call.
    ShowFailureAlert(kNumber, 0);
    ShowFailureAlert(kNumber, 0); // repeat: beep
    EXPECT_TRUE(GetErrorText(kNumber, 128, text));
    // Comes before the assertion below, which can leave the test early: `services` is a local, and
    // the process-wide pointer would outlive it.
    EXPECT_EQ(SetFailureAlertServices(nullptr), &services);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0], (ShownAlert{185, "Four three two one", "", ""}));
    EXPECT_EQ(services.beeps, 1);
    EXPECT_STREQ(text.GetText(), "Four three two one");
}

TEST(FailureAlert, ParamTextHolds63Bytes) {
    const std::string fits(63, 'x');
    FailureParamText().SetText(fits.c_str());
    EXPECT_EQ(FailureParamText().GetText(), fits);
    EXPECT_FAILURE(FailureParamText().SetText((fits + "y").c_str()), -7);
    EXPECT_EQ(FailureParamText().GetText(), fits); // unchanged by the refused text
    // The text is shared by the whole process, so it is emptied for later tests.
    FailureParamText().SetText("");
}

} // namespace

}  // namespace FailureAlertTestFile
