// The render settings dialog: the placement of its pane trees in both layouts, its title, saving
// and loading presets from the shown panes, and Cancel leaving the posed settings untouched.
#include "render_windows/TRenderSettingsDialog.h"

#include "components/TComponentRegistry.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "extension_views/TComponentChooserView.h"
#include "framework/KDialogBehavior.h"
#include "framework/KViewServer.h"
#include "framework/tests/WindowTestSupport.h"
#include "render_windows/RenderPresetDialogs.h"
#include "render_windows/tests/RenderWindowsTestSupport.h"
#include "rendering/RenderEffectFamilies.h"
#include "rendering/RenderFeaturePrefs.h"
#include "rendering/TRenderSession.h"
#include "rendering/TRendererComponent.h"
#include "rendering/tests/QuietRenderer.h"

#include <functional>
#include <memory>
#include <string>

namespace TRenderSettingsDialogTestFile {

namespace {

using namespace render_windows_test;
using window_test::TTestEvent;

// Both ids are registered with the same factory, so the tests can tell the two renderers apart
// only by component id, not by behaviour.
constexpr OSType kTestRenderer = 'tstR';
constexpr OSType kOtherRenderer = 'tstS';

/// A renderer that does nothing.
class TTestRenderer final : public render_test::TQuietRenderer<TTestRenderer> {
public:
    TTestRenderer() = default;
    TTestRenderer(const TTestRenderer& other) : TQuietRenderer(other) {}
    /// Any small view of the program's resources stands for the renderer's own.
    int16_t GetViewResourceID() override { return 2626; }
};

TExternalComponent* NewTestRenderer(TComponentInfo*) {
    auto* renderer = new TRendererComponent;
    renderer->SetPlugInObject(static_cast<IRendererMain*>(new TTestRenderer));
    return renderer;
}

/// The render windows' environment with a registry of two renderers, the first preferred.
class RenderSettingsDialogTest : public RenderWindowsTest {
protected:
    RenderSettingsDialogTest() {
        fRegistry = CreateComponentRegistry();
        RegisterRenderEffectFamilies(*fRegistry);
        fRegistry->AddBuiltInComponent(kRendererFamily, "Test", kTestRenderer, &NewTestRenderer, nullptr,
                                       nullptr, 0);
        fRegistry->AddBuiltInComponent(kRendererFamily, "Other", kOtherRenderer, &NewTestRenderer, nullptr,
                                       nullptr, 0);
        // The preferred renderer outlives the fixture, so the old id is kept here and put back in
        // the destructor.
        fPreviousRenderer = GetPreferredRendererID();
        SetPreferredRendererID(kTestRenderer);
    }
    ~RenderSettingsDialogTest() override {
        SetPreferredRendererID(fPreviousRenderer);
        DeleteComponentRegistry();
    }

    /// Runs `body` once the front window is up, then dismisses it with `item`.
    void WhenUp(OSType item, std::function<void(KWindow&)> body = {}) {
        // Posted ahead of time because Pose returns only when its dialog is dismissed; the event
        // runs inside that dialog's loop. `item` and `body` are captured by value, since WhenUp
        // has returned by then.
        fApplication->PostEvent(new TTestEvent([this, item, body] {
            // Looked up when the event runs and not when it is posted, so a nested WhenUp gets the
            // dialog that its outer body has just opened.
            KWindow* window = fPlatform.GetFrontWindow();
            ASSERT_NE(nullptr, window);
            if (body) body(*window);
            // Comes after the body. If the body opens a further dialog, that one is already closed
            // here, so the dismissal goes to the window the body was given.
            window->DismissDialog(item, false);
        }));
    }
    static KEditNumber& Number(KWindow& window, OSType id) {
        auto* field = dynamic_cast<KEditNumber*>(window.FindSubView(id));
        EXPECT_NE(nullptr, field);
        return *field;
    }
    // Delivers the button's message directly to the window. When the button opens a dialog, the
    // call returns only after that dialog is closed, so callers can read the result on the next
    // line.
    static void Press(KWindow& window, OSType id) {
        window.DoEvent(kPushButtonMessage, window.FindSubView(id), nullptr);
    }
    static std::string Title(KWindow& window) {
        TString255 title;
        window.GetTitle(title);
        return title.GetText();
    }
    /// The standard buttons' size, measured as the dialog measures it.
    static Point32 StandardButtons() {
        // The view id comes from metric0 of the UI defaults. The tree is built only to be measured
        // and is freed on return; if it cannot be made, the size is zero.
        std::unique_ptr<KView> buttons(
            GetViewServer().MakeViewTree(nullptr, nullptr, int16_t(GetUIDefaults().metric0), {}, true));
        EXPECT_NE(nullptr, buttons);
        return buttons ? buttons->GetSize() : Point32{};
    }

    // Borrowed: DeleteComponentRegistry ends the registry, not this pointer.
    TComponentRegistry* fRegistry = nullptr;
    OSType fPreviousRenderer = 0;
};

} // namespace

TEST_F(RenderSettingsDialogTest, PaneTreesStandBelowEachOtherOrSideBySide) {
    for (int16_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // Set before the buttons are measured and the window is made, so both use the same layout.
        GetUIDefaults().style = kind;
        const Point32 buttons = StandardButtons();
        KWindow* window = GetViewServer().MakeWindow(kRenderSettingsDialogView, nullptr);
        ASSERT_NE(nullptr, dynamic_cast<TRenderSettingsDialog*>(window));
        const Point32 size = window->GetSize();
        KView* first = window->FindSubView('PNS1');
        KView* second = window->FindSubView('PNS2');
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        if (kind == 2) {
            // Style 2 puts the trees side by side, the second starting where the first one's width
            // ends. Each is centred vertically together with the buttons' height: a window 400
            // high with a pane of 300 and buttons of 40 gives (400 - 340) >> 1 = 30.
            EXPECT_EQ((Point32{(size.v - (first->GetSize().v + buttons.v)) >> 1, 0}), first->GetLocation());
            EXPECT_EQ((Point32{(size.v - (second->GetSize().v + buttons.v)) >> 1, first->GetSize().h}),
                      second->GetLocation());
        } else {
            // Style 1 stacks the trees below a strip as high as the buttons, each centred across
            // together with the buttons' width: a window 500 wide with a pane of 380 and buttons
            // of 80 gives (500 - 460) >> 1 = 20.
            EXPECT_EQ((Point32{buttons.v, (size.h - (first->GetSize().h + buttons.h)) >> 1}),
                      first->GetLocation());
            EXPECT_EQ(
                (Point32{buttons.v + first->GetSize().v, (size.h - (second->GetSize().h + buttons.h)) >> 1}),
                second->GetLocation());
        }
        // The table is empty until the panes are linked; then each pane has its slot.
        auto* dialog = static_cast<TRenderSettingsDialog*>(window);
        for (TRenderSettingsPane* pane : dialog->GetPanes()) EXPECT_EQ(nullptr, pane);
        // Fills the table from the panes in the window. Until this call every slot is null, so
        // code that uses the table has to run after it.
        dialog->LinkPanes(nullptr, nullptr);
        for (int16_t index :
             {kImageSizePaneIndex, kRendererPaneIndex, kOutputFilePaneIndex, kCameraPaneIndex}) {
            ASSERT_NE(nullptr, dialog->GetPanes()[size_t(index)]) << index;
            // Each pane reports its own index, which must equal the slot it was put in; a mismatch
            // would make the dialog address the wrong pane.
            EXPECT_EQ(index, dialog->GetPanes()[size_t(index)]->GetPaneIndex());
        }
        window->Close();
    }
}

TEST_F(RenderSettingsDialogTest, TheTitleNamesThePresetOrUntitled) {
    KWindow* window = GetViewServer().MakeWindow(kRenderSettingsDialogView, nullptr);
    auto* dialog = dynamic_cast<TRenderSettingsDialog*>(window);
    ASSERT_NE(nullptr, dialog);
    dialog->SetPresetTitle(TString255("Night"));
    EXPECT_EQ(Item(kRenderSettingsTextsList, 1) + "Night", Title(*window));
    dialog->SetPresetTitle(TString255(""));
    // An empty name is replaced by item 2 of the text list, after the same prefix that stands
    // before a real name.
    EXPECT_EQ(Item(kRenderSettingsTextsList, 1) + Item(kRenderSettingsTextsList, 2), Title(*window));
    window->Close();
}

TEST_F(RenderSettingsDialogTest, SaveWritesTheShownValuesAndCancelLeavesTheSettings) {
    TRenderSettings settings;
    settings.SetSize(216, 144);
    std::string title;
    // The steps nest: Pose opens the dialog, this body changes the width to 640, queues the
    // handler for the save dialog and presses Save. That dialog is named and closed, the title is
    // read, and only then is the outer dialog cancelled.
    WhenUp(kCancelItem, [&](KWindow& window) {
        EXPECT_EQ(216, Number(window, 'WIDT').GetNumber());
        Number(window, 'WIDT').SetNumber(640, false);
        // The preset's name is typed into the save dialog.
        WhenUp(kOKItem, [](KWindow& save) {
            dynamic_cast<KEditText*>(save.FindSubView('NAME'))->SetText(TString255("Wide"), false);
        });
        Press(window, 'SAVE');
        title = Title(window);
    });
    EXPECT_EQ(kCancelItem, TRenderSettingsDialog::Pose(settings, nullptr, nullptr));
    EXPECT_EQ(Item(kRenderSettingsTextsList, 1) + "Wide", title);
    // The posed record keeps 216 although the pane showed 640 and the preset below holds 640:
    // saving a preset reads the panes and does not pass through the posed settings.
    EXPECT_EQ(216.0f, settings.GetWidth());
    TRenderSettings preset;
    ASSERT_TRUE(TRenderSettingsLibrary::LoadPreset(1, preset));
    EXPECT_STREQ("Wide", preset.GetName().GetText());
    EXPECT_EQ(640.0f, preset.GetWidth());
}

TEST_F(RenderSettingsDialogTest, LoadFillsThePanesAndOKStoresThem) {
    {
        // The preset lives in a block of its own and is gone before the dialog opens, so the
        // values seen later can come only from the library.
        TRenderSettings preset;
        preset.SetSize(800, 600);
        preset.SetResolution(150);
        preset.SetOutputOption(kOutputToChosenFile);
        preset.SetOutputFile(TString255((fRoot / "preset.bmp").c_str()));
        WhenUp(kOKItem, [](KWindow& save) {
            dynamic_cast<KEditText*>(save.FindSubView('NAME'))->SetText(TString255("Big"), false);
        });
        ASSERT_TRUE(SaveRenderSettingsPreset(preset));
    }
    TRenderSettings settings;
    std::string title;
    WhenUp(kOKItem, [&](KWindow& window) {
        // Queued before Load is pressed, because Press does not return until the load dialog is
        // closed. Row 1 is the preset saved above.
        WhenUp(kOKItem, [](KWindow& load) {
            dynamic_cast<KRSettingsListView*>(load.FindSubView('LIST'))->SelectRow(1, false, false, true);
        });
        Press(window, 'LOAD');
        title = Title(window);
        EXPECT_EQ(800, Number(window, 'WIDT').GetNumber());
        // This id ends in a space, unlike the 'DPI_' field in the details of the queue window.
        EXPECT_EQ(150, Number(window, 'DPI ').GetNumber());
    });
    EXPECT_EQ(kOKItem, TRenderSettingsDialog::Pose(settings, nullptr, nullptr));
    EXPECT_EQ(Item(kRenderSettingsTextsList, 1) + "Big", title);
    EXPECT_EQ(800.0f, settings.GetWidth());
    // With OK the loaded values reach the posed record, including the output option and file,
    // which the dialog's body did not check. In the Cancel test the record stays as it was.
    EXPECT_EQ(600.0f, settings.GetHeight());
    EXPECT_EQ(150.0f, settings.GetResolution());
    EXPECT_EQ(kOutputToChosenFile, settings.GetOutputOption());
    EXPECT_EQ((fRoot / "preset.bmp").string(), settings.GetOutputFile().GetText());
}

TEST_F(RenderSettingsDialogTest, TheRendererPaneShowsTheSettingsRendererAndStoresACloneOfTheChosenOne) {
    // The pane tree is built without the dialog around it. The unique_ptr owns it, and `pane` and
    // `chooser` only point into it.
    std::unique_ptr<KView> tree(GetViewServer().MakeViewTree(nullptr, nullptr, kSecondPaneTree, {}, true));
    auto* pane = dynamic_cast<TOptionsView*>(tree ? tree->FindSubView('OPTV') : nullptr);
    ASSERT_NE(nullptr, pane);
    EXPECT_EQ(kRendererPaneIndex, pane->GetPaneIndex());
    auto* chooser = dynamic_cast<TComponentChooserView*>(tree->FindSubView('COCH'));
    ASSERT_NE(nullptr, chooser);

    TRenderSettings settings;
    TExternalComponent* other = fRegistry->NewComponent(kRendererFamily, kOtherRenderer);
    settings.SetRenderer(static_cast<TRendererComponent*>(other));
    // Gives up the reference from NewComponent. The renderer is still read through the settings
    // below, so they hold on to one themselves.
    other->Release();
    pane->LoadFromSettings(settings);
    TExternalComponent* shown = nullptr;
    chooser->GetComponent(shown);
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(kOtherRenderer, shown->GetComponentID());
    EXPECT_NE(static_cast<TExternalComponent*>(settings.GetRenderer()), shown) << "the pane edits a clone";
    EXPECT_EQ(1, chooser->GetPopup()->GetCurrentItem()); // "Other", "Test" by name

    // The user chooses "Test": the settings keep a clone of it.
    chooser->GetPopup()->SetCurrentItem(2, false);
    // The popup's message is sent by hand because no user click produces it here; the chooser
    // reacts by switching to the chosen component.
    chooser->DoEvent(kPopupMessage, chooser->GetPopup(), nullptr);
    TExternalComponent* chosen = nullptr;
    chooser->GetComponent(chosen);
    ASSERT_NE(nullptr, chosen);
    EXPECT_TRUE(pane->SaveToSettings(settings));
    EXPECT_EQ(kTestRenderer, settings.GetRenderer()->GetComponentID());
    // Different pointers mean that later changes to the pane's component do not reach the settings
    // already stored.
    EXPECT_NE(static_cast<TExternalComponent*>(settings.GetRenderer()), chosen);

    // A record without a renderer shows the preferred one.
    TRenderSettings fresh;
    // `fresh` has no renderer, so the id expected below is the preferred one that the fixture's
    // constructor set.
    pane->LoadFromSettings(fresh);
    chooser->GetComponent(shown);
    EXPECT_EQ(kTestRenderer, shown->GetComponentID());
}

} // namespace TRenderSettingsDialogTestFile
