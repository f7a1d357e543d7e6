#include "scene/ParameterName.h"

#include "foundation/tests/support/ExpectFailure.h"
#include "scene/tests/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace ParameterNameTestFile {

namespace {

using namespace anim_test;

TEST(ParameterName, IndexIsOneBelowTheStringNumber) {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    const std::vector<std::string> names = ParameterNames();
    const int32_t count = static_cast<int32_t>(names.size());
    struct Case {
        int32_t index;
        std::string expected;
    };
    const Case cases[] = {{0, names[0]},        {1, names[1]},     {count - 1, names.back()},
                          {count, "Parameter"}, {-1, "Parameter"}, {1000, "Parameter"}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, ParameterName(c.index)) << c.index;
}

TEST(ParameterName, TextsStayValidAfterTheResourcesAreGone) {
    const char* name = nullptr;
    {
        AnimationEnvironment environment(AnimationEnvironment::Engine::None);
        name = ParameterName(-5);
    }
    EXPECT_STREQ("Parameter", name);
    EXPECT_STREQ("Position", ParameterName(1));
}

// Asks for a name under each damaged list in turn, then under the good lists. Answers 0 when
// every damaged list raised the damage failure and the good lists then gave their names, else
// the number of the step that went wrong.
int AskUnderDamagedListsThenGoodOnes() {
    using resource_test::Bytes;
    using resource_test::StringList;
    Bytes countPastTheStrings = StringList(ParameterNames());
    countPastTheStrings[1] = static_cast<uint8_t>(ParameterNames().size() + 1);
    Bytes lengthPastTheEnd = StringList(ParameterNames());
    lengthPastTheEnd.pop_back();
    Bytes unnamedCut = StringList({"Parameter"});
    unnamedCut.resize(4);
    const resource_test::Resource kDamaged[] = {
        {'STR#', 9341, countPastTheStrings}, {'STR#', 9341, lengthPastTheEnd}, {'STR#', 9343, unnamedCut}};
    int step = 1;
    for (const resource_test::Resource& damaged : kDamaged) {
        AnimationEnvironment environment(AnimationEnvironment::Engine::None, {damaged});
        std::optional<TFailure> raised = CatchRaisedFailure([] { ParameterName(1); });
        if (!raised || raised->Number() != kResourceFileDamaged) return step;
        ++step;
    }
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    if (std::string(ParameterName(1)) != "Position" || std::string(ParameterName(-1)) != "Parameter")
        return step;
    return 0;
}

TEST(ParameterName, DamagedListRaisesAndLeavesNothingBehind) {
    // In a process of its own, where no earlier test has built the table; the leak check of a
    // sanitizer build runs when it exits and fails it on any block left behind.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(AskUnderDamagedListsThenGoodOnes()), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// Eight threads ask for a name at the same moment while no table is built. Answers 0 when they
// all got the text of one table.
int AskFromEightThreadsAtOnce() {
    AnimationEnvironment environment(AnimationEnvironment::Engine::None);
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::vector<const char*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            ++ready;
            while (ready.load() < kThreads) std::this_thread::yield();
            got[i] = ParameterName(1);
        });
    for (std::thread& thread : threads) thread.join();
    for (const char* name : got)
        if (name != got[0] || std::string(name) != "Position") return 1;
    return 0;
}

TEST(ParameterName, ThreadsAskingAtOnceShareTheOneTableBuilt) {
    // In a process of its own, where no earlier test has built the table; a second table built
    // beside the first would answer other addresses and be left behind for the leak check.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(AskFromEightThreadsAtOnce()), testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace

}  // namespace ParameterNameTestFile
