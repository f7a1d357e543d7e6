/*
 * Builds view descriptions in memory, writes them as view resources into a resource chain or a
 * loose file, and checks the trees and windows the view server makes from them. The logging view
 * records its document and finishing calls in a shared log, which a test that reads it clears
 * first, and keeps the chain and server file it saw while being finished. Failing, missing and
 * wrongly typed descriptions check which failure is raised and what state is left behind. Roots
 * made without a superview belong to the caller, so the tests hold them in unique_ptrs.
 */
#include "framework/KViewServer.h"

#include "foundation/AppContext.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KView.h"
#include "framework/KWindow.h"
#include "framework/tests/ResourceChain.h"
#include "framework/tests/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace KViewServerTestFile {

using namespace view_test;

namespace {

// What the views of the tests were told, in order.
std::vector<std::string> gLog;

// The highest byte comes first, so 'a1  ' gives "a1  ", and the padding blanks stay in the text
// that the expected logs are compared with.
std::string IdText(OSType id) {
    return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

// A view that logs when it takes its document and when it is finished, with what the view
// server had set up for the call.
class TLoggingView final : public KView {
public:
    void SetDocument(KContentHandler* owner) override {
        gLog.push_back("document " + IdText(fId));
        KView::SetDocument(owner);
    }
    // Both pointers are taken during the call, because the FromFile functions put the chain and
    // the server's file back before they return, when a test could no longer see them.
    void DoPostCreate(KContentHandler*) override {
        gLog.push_back("finished " + IdText(fId));
        fChainSeen = GetAppContext()->GetCurrentChain();
        fServerFileSeen = GetViewServer().GetResourceFile();
    }
    KResourceFile* fChainSeen = nullptr;
    KResourceFile* fServerFileSeen = nullptr;
};
TRegisteredClass<TLoggingView> gLoggingViewClass("TLoggingView");

// A view whose finishing fails.
class TFailingView final : public KView {
public:
    void DoPostCreate(KContentHandler*) override { Failure(1234, 0); }
};
TRegisteredClass<TFailingView> gFailingViewClass("TFailingView");

ViewDescription Logging(OSType id, std::vector<ViewDescription> subviews = {}) {
    ViewDescription description;
    description.className = "TLoggingView";
    description.id = id;
    description.subviews = std::move(subviews);
    return description;
}

ViewDescription Window(OSType targetViewId, std::vector<ViewDescription> subviews) {
    ViewDescription description;
    description.className = "KWindow";
    description.size = {100, 200};
    description.targetViewId = targetViewId;
    description.subviews = std::move(subviews);
    return description;
}

// A resource file outside the current chain, closed at the end of the scope.
class TLooseFile {
public:
    explicit TLooseFile(const std::vector<resource_test::Resource>& resources) {
        // The serial gives each file of the run a path of its own, so two loose files alive
        // together do not overwrite each other.
        static int serial = 0;
        fPath = resource_test::WriteTempFile(resource_test::BuildResourceFile(resources),
                                             "loose" + std::to_string(++serial) + ".DTA");
        fFile = OpenResourceFile(fPath.c_str());
    }
    ~TLooseFile() {
        CloseResourceFile(fFile);
        std::remove(fPath.c_str());
    }
    // A copy would close the same file and remove the same path a second time.
    TLooseFile(const TLooseFile&) = delete;
    TLooseFile& operator=(const TLooseFile&) = delete;
    KResourceFile* File() const { return fFile; }

private:
    std::string fPath;
    KResourceFile* fFile;
};

} // namespace

TEST(KViewServer, WindowTakesTheResourceNumberAndItsNamedTarget) {
    ViewDescription field;
    field.id = 'fld ';
    ViewDescription panel;
    panel.id = 'pane';
    panel.subviews = {field};
    struct Case {
        OSType targetViewId;
        OSType expectedTarget; // '    ': none
    };
    // 'gone' names no view in the tree and kBlankId asks for none; both leave the window without a
    // target and raise no failure.
    const Case kCases[] = {{'fld ', 'fld '}, {'pane', 'pane'}, {'gone', kBlankId}, {kBlankId, kBlankId}};
    for (const Case& c : kCases) {
        TResourceChain chain({{kViewResourceType, 1000, ViewResource(Window(c.targetViewId, {panel}))}});
        std::unique_ptr<KWindow> window(GetViewServer().MakeWindow(1000, nullptr));
        ASSERT_TRUE(window);
        EXPECT_EQ(OSType{1000}, window->GetWindowID());
        KView* expected = c.expectedTarget == kBlankId ? nullptr : window->FindSubView(c.expectedTarget);
        EXPECT_EQ(expected, window->GetTarget()) << IdText(c.targetViewId);
    }
}

TEST(KViewServer, MissingDescriptionsFailOnlyWhenDemanded) {
    TResourceChain chain({{kViewResourceType, 1, ViewResource(ViewDescription{})}});
    EXPECT_EQ(nullptr, GetViewServer().MakeViewTree(nullptr, nullptr, 2, {}, false));
    EXPECT_FAILURE(GetViewServer().MakeViewTree(nullptr, nullptr, 2, {}, true), -5);
    EXPECT_FAILURE(GetViewServer().MakeWindow(2, nullptr), -5);
    EXPECT_EQ(nullptr, GetViewServer().GetViewStream(2));
    EXPECT_TRUE(GetViewServer().GetViewStream(1));
}

TEST(KViewServer, WithoutAResourceChainThereIsNoStream) {
    // Nothing here sets up a chain, so the call fails, whereas with a chain in place an absent
    // number gives null.
    EXPECT_FAILURE(GetViewServer().GetViewStream(1), -5);
}

TEST(KViewServer, RootJoinsTheSuperviewAndMovesByTheOffset) {
    ViewDescription description;
    description.location = {10, 20};
    description.size = {30, 40};
    TResourceChain chain({{kViewResourceType, 5, ViewResource(description)}});
    std::unique_ptr<KView> host(new KView);
    // The host owns this root. The offset moves both corners: top 10 + 3 = 13 and left 20 - 4 =
    // 16, so with a size of 30 by 40 the bottom is 43 and the right 56.
    KView* moved = GetViewServer().ReadViewTree(host.get(), 5, {3, -4});
    ASSERT_TRUE(moved);
    EXPECT_EQ(host.get(), moved->GetSuperView());
    EXPECT_EQ((Rect32{13, 16, 43, 56}), moved->GetFrame());
    std::unique_ptr<KView> kept(GetViewServer().ReadViewTree(nullptr, 5, {}));
    ASSERT_TRUE(kept);
    EXPECT_EQ((Rect32{10, 20, 40, 60}), kept->GetFrame()); // a zero offset leaves it
}

TEST(KViewServer, FinishingGivesDocumentsParentsFirstAndFinishesChildrenFirst) {
    const ViewDescription tree = Logging('root', {Logging('a   ', {Logging('a1  ')}), Logging('b   ')});
    TResourceChain chain({{kViewResourceType, 7, ViewResource(tree)}});
    KView document;
    gLog.clear();
    std::unique_ptr<KView> root(GetViewServer().MakeViewTree(&document, nullptr, 7, {}, true));
    ASSERT_TRUE(root);
    // Each view gets its document just before its own subviews are dealt with, so b gets its
    // document after the whole subtree of a is finished, not in one pass ahead of all finishing.
    const std::vector<std::string> expected = {"document root", "document a   ", "document a1  ",
                                               "finished a1  ", "finished a   ", "document b   ",
                                               "finished b   ", "finished root"};
    EXPECT_EQ(expected, gLog);
    EXPECT_EQ(static_cast<KContentHandler*>(&document), root->GetDocument());
    gLog.clear();
}

TEST(KViewServer, AFailureWhileFinishingDeletesTheTree) {
    ViewDescription failing;
    failing.className = "TFailingView";
    TResourceChain chain({{kViewResourceType, 8, ViewResource(failing)}});
    std::unique_ptr<KView> host(new KView);
    EXPECT_FAILURE(GetViewServer().MakeViewTree(nullptr, host.get(), 8, {}, true), 1234);
    // The host outlives the failure, so a failed view left among its subviews would show in this
    // count.
    EXPECT_EQ(0, host->CountSubViews()); // the leak checker sees the rest
}

TEST(KViewServer, AWindowDescriptionMustHoldAWindow) {
    TResourceChain chain({{kViewResourceType, 9, ViewResource(ViewDescription{})}});
    // The resource is found and read, so the failure is not the -5 of a missing number: the object
    // is a view, but not a window.
    EXPECT_FAILURE(GetViewServer().MakeWindow(9, nullptr), kStreamOutOfRange);
}

TEST(KViewServer, FromFileReadsThatFileAndPutsServerAndChainBack) {
    // Number 1 is in the chain alone, and 2000 and 2001 are in the loose file alone, so what is
    // found under a number shows which of the two was read.
    TResourceChain chain({{kViewResourceType, 1, ViewResource(ViewDescription{})}});
    TLooseFile loose({{kViewResourceType, 2000, ViewResource(Window(kBlankId, {Logging('look')}))},
                      {kViewResourceType, 2001, ViewResource(Logging('look'))}});
    KResourceFile* current = chain.File();

    std::unique_ptr<KWindow> window(GetViewServer().MakeWindowFromFile(loose.File(), 2000, nullptr));
    ASSERT_TRUE(window);
    auto* looking = static_cast<TLoggingView*>(window->FindSubView('look'));
    EXPECT_EQ(loose.File(), looking->fChainSeen);
    EXPECT_EQ(loose.File(), looking->fServerFileSeen);
    EXPECT_EQ(current, GetAppContext()->GetCurrentChain());
    EXPECT_EQ(nullptr, GetViewServer().GetResourceFile());

    std::unique_ptr<KView> tree(
        GetViewServer().MakeViewTreeFromFile(loose.File(), nullptr, nullptr, 2001, {}));
    ASSERT_TRUE(tree);
    EXPECT_EQ(loose.File(), static_cast<TLoggingView*>(tree.get())->fChainSeen);

    // A failure passes through and leaves both as they were.
    EXPECT_FAILURE(GetViewServer().MakeWindowFromFile(loose.File(), 1, nullptr), -5);
    // Number 1 exists in the current chain, but a null file is refused and does not fall back to
    // that chain.
    EXPECT_FAILURE(GetViewServer().MakeViewTreeFromFile(nullptr, nullptr, nullptr, 1, {}), kNoResourceFile);
    EXPECT_EQ(current, GetAppContext()->GetCurrentChain());
    EXPECT_EQ(nullptr, GetViewServer().GetResourceFile());
    // The current chain itself still answers.
    std::unique_ptr<KView> plain(GetViewServer().MakeViewTree(nullptr, nullptr, 1, {}, true));
    EXPECT_TRUE(plain);
    gLog.clear();
}

}  // namespace KViewServerTestFile
