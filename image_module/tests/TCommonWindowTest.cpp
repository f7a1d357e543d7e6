// Tests of the image module's window class: a window of a busy document stays open and says why
// (alert 6305 for a batch document, 6303 for another) or lets a set handler answer; a window of
// an idle document closes as any window does.
#include "image_module/TCommonWindow.h"

#include "foundation/KObject.h"
#include "framework/KApplication.h"
#include "framework/THeadlessSystem.h"
#include "image_module/TTessikApplication.h"
#include "imaging/tests/PlugInTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace TCommonWindowTestFile {

namespace {

using imaging_test::PlugInTest;

/// Counts its calls; `data` is the counter.
bool CountingHandler(void* data) {
    ++*static_cast<int*>(data);
    return true;
}

class TCommonWindowTest : public PlugInTest {
protected:
    void SetUp() override {
        PlugInTest::SetUp();
        fPlatform = std::make_unique<THeadlessPlatform>((fFolderPath + "tessera").c_str());
        fApplication = std::make_unique<TTessikApplication>("WindowTest");
        InitWindowClasses();
    }
    void TearDown() override {
        fApplication.reset();
        fPlatform.reset();
        PlugInTest::TearDown();
    }
    /// A shown main window of `document`; `*gone` becomes null when the window is deleted.
    TCommonWindow* NewWindow(TImageDocument& document, KView** gone) {
        auto* window = new TCommonWindow;
        window->SetFrame({10, 10, 110, 210}, false, false);
        window->SetTitle(TString255("image"));
        AddToWindowList(window);
        window->PostCreate(&document);
        window->Open();
        *gone = window;
        window->AddWeakReference(gone);
        return window;
    }
    int Dialogs(const char* prefix) const { return int(fPlatform->CallsStartingWith(prefix).size()); }

    std::unique_ptr<THeadlessPlatform> fPlatform;
    std::unique_ptr<TTessikApplication> fApplication;
};

TEST_F(TCommonWindowTest, TheClassIsRegisteredByName) {
    std::unique_ptr<KObject> made = NewObjectByKeyOrName(0, "TCommonWindow");
    EXPECT_NE(dynamic_cast<TCommonWindow*>(made.get()), nullptr);
}

TEST_F(TCommonWindowTest, AWindowOfABusyDocumentStaysOpenAndSaysWhy) {
    struct Case {
        const char* name;
        bool batch;
        bool handler;
        int alerts6303, alerts6305, handled;
    };
    const Case kCases[] = {
        {"batch", true, false, 0, 1, 0},
        {"other", false, false, 1, 0, 0},
        {"handler", false, true, 0, 0, 1},
        {"batch with handler", true, true, 0, 0, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto* document = new TImageDocument(nullptr, c.batch);
        KView* gone = nullptr;
        TCommonWindow* window = NewWindow(*document, &gone);
        int handled = 0;
        if (c.handler) document->SetBusyCloseHandler(&CountingHandler, &handled);
        EXPECT_EQ(window->GetBusyCloseHandler(), c.handler ? &CountingHandler : nullptr)
            << "the document hands its handler to its windows";
        document->SetActivity(TImageDocument::kActivityRendering);
        const int before6303 = Dialogs("DialogRun 6303"), before6305 = Dialogs("DialogRun 6305");
        window->CloseRequest();
        EXPECT_EQ(Dialogs("DialogRun 6303") - before6303, c.alerts6303);
        EXPECT_EQ(Dialogs("DialogRun 6305") - before6305, c.alerts6305);
        EXPECT_EQ(handled, c.handled);
        if (c.alerts6305) EXPECT_NE(fPlatform->CallsStartingWith("DialogRun 6305").back().find("batch queue"), std::string::npos);
        if (c.alerts6303) EXPECT_NE(fPlatform->CallsStartingWith("DialogRun 6303").back().find("still being processed"), std::string::npos);
        ASSERT_NE(gone, nullptr) << "the window stays open";
        EXPECT_TRUE(window->IsVisible());
        EXPECT_EQ(document->GetWindows().Count(), 1);

        // Idle again: the window closes, and as the main window it closes and frees the document.
        document->SetActivity(TImageDocument::kActivityIdle);
        const int32_t documents = fApplication->GetDocuments().Count();
        window->CloseRequest();
        EXPECT_EQ(gone, nullptr);
        EXPECT_EQ(fApplication->GetDocuments().Count(), documents - 1);
    }
}

} // namespace

} // namespace TCommonWindowTestFile
