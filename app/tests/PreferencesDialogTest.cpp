// The preferences dialog on the virtual screen: the panes its popup lists, switching panes,
// what Cancel and OK keep, the controls dimmed by the scene wizard and by the platform, the
// palette's transform page told of new units, and the general pane as the user sees it.
#include "app/PreferencesDialog.h"
#include "app/ShellRegistrations.h"
#include "app/TDocumentManager.h"
#include "app/TPropPalPage.h"
#include "app/TSceneApplication.h"
#include "app/TSceneDocument.h"
#include "app/TShellWindow.h"
#include "app/TransformPage.h"
#include "app/WizardLauncher.h"
#include "app/tests/SceneApplicationSupport.h"
#include "components/tests/ParamTestSupport.h"
#include "controls/BusyCursor.h"
#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/SmallControls.h"
#include "controls/TFixedNumberText.h"
#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/tests/ResourceFileBuilder.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFontSpec.h"
#include "framework/KMenu.h"
#include "framework/KPlatform.h"
#include "framework/KUIDefaults.h"
#include "framework/KWindowPeer.h"
#include "framework/tests/MenuTestSupport.h"
#include "platform/win32/WinPlatformState.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/SceneWizardHooks.h"
#include "scene/SceneWizardResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace PreferencesDialogTestFile {

namespace {

/// The program-wide values the dialog edits, put back after each test.
class TSavedPreferences {
public:
    // As a member of the fixture this object is built before the fixture's constructor body runs,
    // so it records the values found at the start and not the known ones that body sets.
    TSavedPreferences()
        : fUndoDepth(GetUndoDepth()), fUnit2D(GetDefaultUnit2D()), fUnit3D(GetDefaultUnit3D()),
          fBusyCursor(GetAnimatedCursor()), fSysM(gSysMPreference) {}
    // Runs after the fixture's destructor body and before its base class is torn down. It writes
    // the copies back whatever the test did, so a test that presses OK leaves these five values as
    // it found them.
    ~TSavedPreferences() {
        SetUndoDepth(fUndoDepth);
        SetDefaultUnit2D(fUnit2D);
        SetDefaultUnit3D(fUnit3D);
        SetAnimatedCursor(fBusyCursor);
        gSysMPreference = fSysM;
    }
    // Not copyable: a second copy would write the same values back again at the end of its own
    // life, perhaps over later changes.
    TSavedPreferences(const TSavedPreferences&) = delete;
    TSavedPreferences& operator=(const TSavedPreferences&) = delete;

private:
    int32_t fUndoDepth;
    int16_t fUnit2D, fUnit3D;
    bool fBusyCursor;
    uint8_t fSysM;
};

/// A module record of family `id` named `name`, with a preference map and pane view as given.
std::vector<uint8_t> FamilyRecord(OSType id, const char* name, int16_t mapId, int16_t viewId) {
    // Starts from a generic module record that already carries the map id, then overwrites single
    // bytes at fixed offsets for the tool bar, the view and the name.
    std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', id, '****', 0, 0, mapId);
    record[140] = record[141] = 0; // no tool bar
    // The view id is stored with its high byte first: 7001 is 0x1B59, so byte 144 gets 0x1B and
    // byte 145 gets 0x59. The cast to unsigned keeps the shift free of sign bits.
    record[144] = uint8_t(uint16_t(viewId) >> 8);
    record[145] = uint8_t(viewId);
    const size_t length = std::char_traits<char>::length(name);
    // The name is stored as a length byte at 8 followed by its characters from 9 on, without a
    // terminating zero: "Gamma" gives 5 and then five letters. A name longer than 131 characters
    // would run into the bytes set above at 140.
    record[8] = uint8_t(length);
    std::copy_n(name, length, record.begin() + 9);
    return record;
}

/// A window module that fails (out of memory) when told that the preferences changed.
class TFailingModule final : public ModuleBase {
public:
    TFailingModule() : ModuleBase(GetDocumentManager()->NewModuleNumber(true)) {}
    void AttachObject(TSceneNode*) override {}
    void InstallViews(KView*) override {}
    // Other messages are answered with 0, so the module opens like a working one. The failure
    // comes up only in the course of an OK that announces the change, and reaches the caller as a
    // TFailure with number -108.
    intptr_t HandleMessage(OSType message, intptr_t) override {
        if (message == kPreferencesChangedMessage) Failure(-108, 0);
        return 0;
    }
};
// A plain function, so that its address can be given to AddModuleFromRecord as the creator of the
// family's modules.
TExternalComponent* NewFailingModule(TComponentInfo*) {
    return new TFailingModule;
}

/// In front of the program's resources while it lives: the maps of the family 'Gamm' (7100) and
/// the entry 'EntC' (7203), both `map`, and their pane views 7003 and 7204, copies of the general
/// pane (a plain view of check boxes, a number field and popups) renamed 'Gamm' and 'EntC'.
class TPaneResources {
public:
    // Remembers the current chain before putting the overlay on it, since the destructor has to
    // set that same chain again. When a step fails the constructor returns early with fOverlay
    // null, so a test must ask Installed() before relying on the panes.
    explicit TPaneResources(const resource_test::Bytes& map) : fProgram(GetAppContext()->GetCurrentChain()) {
        KResourceRef general = fProgram->GetResource('View', kGeneralPrefsPaneView);
        if (!general.Get()) return;
        // Copies the general pane's bytes and overwrites the first "GenP" in them with `id`. The
        // replacement has the same four characters in length, so sizes and offsets inside the view
        // stay valid; `id` must therefore have at least four characters.
        const auto paneView = [&](const char* id) {
            resource_test::Bytes bytes(general->GetData(), general->GetData() + general->GetSize());
            const std::string from = "GenP";
            auto at = std::search(bytes.begin(), bytes.end(), from.begin(), from.end());
            if (at != bytes.end()) std::copy_n(id, 4, at);
            return bytes;
        };
        // The path is kept before the file is opened, so the destructor removes the file even when
        // opening it fails.
        fPath =
            resource_test::WriteTempFile(resource_test::BuildResourceFile({{'pMAP', 7100, map},
                                                                           {'pMAP', 7203, map},
                                                                           {'View', 7003, paneView("Gamm")},
                                                                           {'View', 7204, paneView("EntC")}}),
                                         "prefspanes.OVR");
        fOverlay = OpenResourceFile(fPath.c_str());
        if (!fOverlay) return;
        // The program's file is linked behind the overlay before the overlay becomes the head of
        // the chain. Resources that the overlay lacks, such as the dialog's own views, are then
        // still found in the program's file.
        fOverlay->SetNextFile(fProgram);
        GetAppContext()->SetCurrentChain(fOverlay);
    }
    // Undoes the constructor in reverse: the program's file becomes the head again, the overlay is
    // unlinked and closed, and then the temporary file is removed. Closing it while it was still
    // the head would leave the chain pointing to a closed file.
    ~TPaneResources() {
        if (fOverlay) {
            GetAppContext()->SetCurrentChain(fProgram);
            fOverlay->SetNextFile(nullptr);
            CloseResourceFile(fOverlay);
        }
        if (!fPath.empty()) std::remove(fPath.c_str());
    }
    TPaneResources(const TPaneResources&) = delete;
    TPaneResources& operator=(const TPaneResources&) = delete;

    bool Installed() const { return fOverlay != nullptr; }

private:
    KResourceFile* fProgram;
    KResourceFile* fOverlay = nullptr;
    std::string fPath;
};

/// The installed scene wizard the lookup finds, when there is one.
TWizardInfo* gSceneWizard = nullptr;
// The hook is a plain function pointer and can't carry the fixture with it, so the answer comes
// from the global gSceneWizard. Another category or kind gets null even when a wizard is set.
TWizardInfo* FindTestWizard(OSType category, OSType kind) {
    return category == kSceneWizardCategory && kind == kSceneWizardKind ? gSceneWizard : nullptr;
}

/// The application on the screen with the listening modules' families 'hier' and 'test', three
/// families with preferences ('Alph' and 'Gamm' with a pane view, 'Beta' without) and three
/// preference entries ('EntA' and 'EntC' with a map and a pane view, 'EntB' without a map); no
/// scene wizard; the Win32 look ('WINr').
class PreferencesDialog : public app_test::SceneApplicationWindows {
protected:
    // Families and entries are added in a fixed order because the pane popup lists each group
    // newest first; the item numbers used in the tests depend on it. The hook is set before
    // UseSceneWizard, and the known values are set last, after fSavedPreferences has recorded the
    // old ones.
    PreferencesDialog() {
        for (auto [id, name, view] : {std::tuple{'Alph', "Alpha", 7001}, {'Beta', "Beta", 0}, {'Gamm', "Gamma", 7003}})
            fManager->AddModuleFamily(AddModuleFromRecord(FamilyRecord(id, name, 7100, int16_t(view)),
                                                          &app_test::NewListeningModule, nullptr, 300, nullptr,
                                                          nullptr, nullptr, 0));
        // This family has neither a map nor a pane view, so it doesn't show in the popup. Its
        // module is harmless until a test opens one, as the failure needs an open module that
        // receives the message.
        fManager->AddModuleFamily(AddModuleFromRecord(FamilyRecord('fail', "Failing", 0, 0), &NewFailingModule,
                                                      nullptr, 300, nullptr, nullptr, nullptr, 0));
        // The third and fourth arguments of interest differ by entry: 'EntB' has map id 0 but a
        // view id, which shows that a view alone isn't enough to be listed.
        fManager->AddPreference('EntA', 7200, 7201, 0, fEntryValues, "Entry A");
        fManager->AddPreference('EntB', 0, 7202, 0, fEntryValues, "Entry B");
        fManager->AddPreference('EntC', 7203, 7204, 0, fEntryValues, "Entry C");
        // The whole set of hooks is saved and a copy is changed in one place, so the other hooks
        // keep working during the test.
        fSavedHooks = GetSceneWizardHooks();
        TSceneWizardHooks hooks = fSavedHooks;
        hooks.findWizard = &FindTestWizard;
        SetSceneWizardHooks(hooks);
        UseSceneWizard(false);
        // Known values, so that the dialog's start is the same in every test.
        SetUndoDepth(5);
        SetDefaultUnit2D(3);
        SetDefaultUnit3D(2);
        SetAnimatedCursor(true);
        gSysMPreference = 1;
        GetUIDefaults().clickPreference = 0;
        Application().SetToolTipsOn(true);
        Application().SetNamingDisabled(true); // as on Win32: no naming alert
        // The image module scans its plug-ins again when its pane is confirmed: the built
        // program's, beside it.
        WinState().programFileSpec = NewFileSpec();
        // The file spec is allocated here and belongs to the fixture, whose destructor deletes it
        // and clears the pointer in the program-wide state.
        WinState().programFileSpec->SetPath(TESSERA_PROGRAM_FOLDER "/tessera", false);
    }
    // gSceneWizard points to fWizard, a member that dies right after this body, so it is cleared
    // here. The wizard is forgotten after the old hooks are back, so that nothing found through
    // the test's hook outlasts the test.
    ~PreferencesDialog() override {
        delete WinState().programFileSpec;
        WinState().programFileSpec = nullptr;
        gSceneWizard = nullptr;
        SetSceneWizardHooks(fSavedHooks);
        ForgetSceneWizard();
    }

    // Changes what FindTestWizard answers and then drops the result of an earlier lookup. Without
    // the second step a change made between two openings of the dialog might not be noticed.
    void UseSceneWizard(bool installed) {
        gSceneWizard = installed ? &fWizard : nullptr;
        ForgetSceneWizard();
    }

    /// Runs the preferences command with `body` acting in the dialog; the body ends it.
    void WithTheDialog(std::function<void(KWindow& dialog)> body) {
        // The checks in `body` run inside a callback. If the dialog never came up they would be
        // skipped without a word, and this flag turns that into a failure.
        bool ran = false;
        // The callback has to be registered before DoPreferences, which runs the dialog and comes
        // back after it has ended. A body that pressed neither OK nor Cancel would leave the
        // dialog waiting.
        WhenTheDialogIsUp([&](KWindow& dialog) {
            ran = true;
            // Lets the work pending from the opening finish, so the body acts on a dialog that is
            // fully up.
            winapi::testing::RunUntilIdle();
            body(dialog);
        });
        Application().DoPreferences();
        EXPECT_TRUE(ran) << "the dialog was not shown";
        EXPECT_EQ(nullptr, fManager->GetGeneralPane()) << "the panes go with the dialog";
        EXPECT_EQ(nullptr, fManager->GetImagePane());
    }

    static KPopupView& Panes(KWindow& dialog) {
        auto* popup = dynamic_cast<KPopupView*>(dialog.FindSubView(kPanePopupId));
        EXPECT_NE(nullptr, popup);
        return *popup;
    }
    static std::vector<std::string> PaneNames(KWindow& dialog) {
        std::vector<std::string> names;
        KPopupView& popup = Panes(dialog);
        // Popup items count from 1, so the name at index 0 of the result belongs to item 1. Tests
        // that look a pane up by name add 1 to its index.
        for (int16_t item = 1; item <= popup.CountItems(); ++item) {
            TString255 text;
            popup.GetItemText(item, text);
            names.push_back(text.GetText());
        }
        return names;
    }
    static std::string ShownPaneName(KWindow& dialog) {
        KPopupView& popup = Panes(dialog);
        TString255 text;
        popup.GetItemText(int16_t(popup.GetCurrentItem()), text);
        return text.GetText();
    }
    /// The ids of the client view's subviews.
    static std::vector<OSType> ClientContents(KWindow& dialog) {
        std::vector<OSType> ids;
        KView* client = dialog.FindSubView(kPaneClientViewId);
        EXPECT_NE(nullptr, client);
        // Subviews count from 1 as well. The test for `client` is needed because the expectation
        // above records a failure but doesn't leave the function.
        for (int32_t index = 1; client && index <= client->CountSubViews(); ++index)
            ids.push_back(ViewId(client->GetSubView(index)));
        return ids;
    }
    /// The user chooses item `item` of a popup.
    static void Choose(KWindow& dialog, OSType popupId, int32_t item) {
        auto* popup = dynamic_cast<KPopupView*>(dialog.FindSubView(popupId));
        ASSERT_NE(nullptr, popup) << std::hex << popupId;
        // Setting the item changes the popup but isn't taken as the user's choice by itself. The
        // popup's own message is then sent with the popup as its source, after the item is set, so
        // the handler reads the new item.
        popup->SetCurrentItem(item, true);
        popup->HandleEvent(popup->GetMessage(), popup, nullptr);
        winapi::testing::RunUntilIdle();
    }
    /// The user clicks the control `id` and the click is handled.
    static void Press(KWindow& dialog, OSType id) {
        // Waits for the click to be handled, so the caller can check the control at once. OK and
        // Cancel are clicked with ClickOn directly, since they end the dialog.
        ClickOn(dialog, id);
        winapi::testing::RunUntilIdle();
    }
    static KCheckBox* Box(KWindow& dialog, OSType id) {
        auto* box = dynamic_cast<KCheckBox*>(dialog.FindSubView(id));
        // A missing box or a view of another class is reported here, but the test goes on and null
        // is returned, so callers that can't go on without the box assert on it.
        EXPECT_NE(nullptr, box) << std::hex << id;
        return box;
    }
    /// The user enters `value` in the number field `id`.
    static void Enter(KWindow& dialog, OSType id, int32_t value) {
        // The number is put into the field directly, without keystrokes. ASSERT leaves just this
        // helper, not the test that called it.
        auto* field = dynamic_cast<KEditNumber*>(dialog.FindSubView(id));
        ASSERT_NE(nullptr, field) << std::hex << id;
        field->SetNumber(value, true);
    }
    /// The module opened in a new window of `family`.
    ModuleBase* OpenModule(OSType family) {
        // Opens the window through the document manager, as a request for a family, and hands it
        // to the fixture's Keep. The module is the window's owner; null comes back when no window
        // was made.
        TModuleRequest request;
        request.family = family;
        KWindow* window = Keep(fManager->OpenModuleWindow(request));
        EXPECT_NE(nullptr, window);
        return window ? dynamic_cast<TShellWindow*>(window)->GetOwner() : nullptr;
    }
    app_test::TListeningModule* OpenListeningModule() {
        // The cast isn't checked at run time; it holds because the family 'test' is registered
        // with listening modules.
        return static_cast<app_test::TListeningModule*>(OpenModule('test'));
    }
    /// Whether a preferences dialog is among the windows.
    static bool DialogListed() {
        // Looks through the program's window list, which counts from 1, by window id. After a
        // failed dialog this shows whether the window was really taken off the list.
        TPointerList& windows = GetWindowList();
        for (int32_t index = 1; index <= windows.Count(); ++index)
            if (static_cast<KWindow*>(windows.At(index))->GetWindowID() == OSType(kPreferencesDialogView)) return true;
        return false;
    }
    static int Heard(const app_test::TListeningModule* module, OSType message) {
        int count = 0;
        // Each comparison adds 1 when it matches and 0 otherwise, so messages of other kinds don't
        // count.
        for (const auto& [heard, data] : module->fMessages) count += heard == message;
        return count;
    }

    // Declared first among the fixture's members, so it is destroyed last of them.
    TSavedPreferences fSavedPreferences;
    uint8_t fEntryValues[16] = {};
    TSceneWizardHooks fSavedHooks;
    // The path leads nowhere on purpose: the tests need a wizard that can be found, not one that
    // can be run.
    TWizardInfo fWizard{kSceneWizardKind, 128, TString31("Scene"), TString255("/nowhere/scene.vtw")};
};

TEST_F(PreferencesDialog, OpensOnTheGeneralPaneWithThePanesListedNewestFirst) {
    WithTheDialog([&](KWindow& dialog) {
        // General and Image come first, then the families, then the entries. Beta has no view,
        // Failing has neither map nor view, and Entry B has no map. This gives the item numbers
        // used below: 2 for Image, 3 for Gamma and 5 for Entry C.
        const std::vector<std::string> expected = {"General", "Image", "Gamma", "Alpha", "Entry C", "Entry A"};
        EXPECT_EQ(expected, PaneNames(dialog)) << "families and entries without a pane are left out";
        EXPECT_EQ("General", ShownPaneName(dialog));
        EXPECT_EQ(std::vector<OSType>{'GenP'}, ClientContents(dialog));
        ClickOn(dialog, kCancelItem);
    });
}

TEST_F(PreferencesDialog, TheUnitMenusAreEmptiedBeforeTheGeneralPaneIsMade) {
    // The log is declared before the menu bar that is given it, so it outlives the bar.
    std::vector<std::string> log;
    menu_test::TRecordingMenu bar{"bar", log};
    InitMenus();
    SetMenuActive(&bar, true);
    // Both unit menus start with items, so a count of 0 in the dialog proves that they were
    // emptied. Menu 1802 is the control: it must still have its one item.
    bar.AddMenu(kUnitMenuId, {1, 2});
    bar.AddMenu(k3DUnitMenuId, {3});
    bar.AddMenu(1802, {4});
    WithTheDialog([&](KWindow& dialog) {
        EXPECT_EQ(0, CountMenuItems(kUnitMenuId));
        EXPECT_EQ(0, CountMenuItems(k3DUnitMenuId));
        EXPECT_EQ(1, CountMenuItems(1802)) << "another menu keeps its items";
        ClickOn(dialog, kCancelItem);
    });
    // `bar` is a local object, so it is taken out of use before it goes out of scope.
    SetMenuActive(&bar, false);
    delete GetMenuBar(); // as the application frees them
    delete GetPopupMenus();
}

TEST_F(PreferencesDialog, ChoosingAPaneReplacesTheClientViewAndTheImagePaneKeepsItsEdits) {
    // The starting value is read and not assumed; the checks below compare with it, so they hold
    // whether dithering was on or off.
    const bool dithering = Application().GetDithering();
    WithTheDialog([&](KWindow& dialog) {
        Choose(dialog, kPanePopupId, 2);
        EXPECT_EQ(std::vector<OSType>{kImagePrefsPaneId}, ClientContents(dialog));
        EXPECT_EQ("Image", ShownPaneName(dialog));
        KCheckBox* box = Box(dialog, 'DITH');
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(dithering, box->IsChecked()) << "the image pane shows the image module's value";
        Press(dialog, 'DITH');
        EXPECT_NE(dithering, box->IsChecked()) << "the click reached the box";
        // The first pass goes from Image back to General, the second chooses General while it
        // already shows. Both must end with one view in the client area, not two.
        for (int pass = 1; pass <= 2; ++pass) { // the same pane chosen again is built again
            Choose(dialog, kPanePopupId, 1);
            EXPECT_EQ(std::vector<OSType>{'GenP'}, ClientContents(dialog)) << pass;
            EXPECT_EQ("General", ShownPaneName(dialog)) << pass;
        }
        ClickOn(dialog, kOKItem);
    });
    EXPECT_NE(dithering, Application().GetDithering()) << "the image pane's edit is kept while another pane shows";
}

TEST_F(PreferencesDialog, AFamilysAndAnEntrysPanesAreBuiltFromTheirViewsAndClosedAtTheEnd) {
    // Built before the dialog and destroyed after it, so the panes' maps and views can be found
    // for as long as the dialog is open. One parameter is enough here, as this test looks at the
    // views and not at values.
    const TPaneResources resources(param_test::PMapBytes({{'numb', 'long'}}));
    ASSERT_TRUE(resources.Installed());
    TModuleInfo* gamma = fManager->FindModuleFamily('Gamm');
    TPreferenceEntry* entry = fManager->FindPreferenceEntry('EntC');
    ASSERT_TRUE(gamma && entry);
    WithTheDialog([&](KWindow& dialog) {
        // Items 3 and 5 are Gamma and Entry C in the order checked by the first test.
        Choose(dialog, kPanePopupId, 3);
        EXPECT_EQ(std::vector<OSType>{'Gamm'}, ClientContents(dialog));
        EXPECT_EQ("Gamma", ShownPaneName(dialog));
        Choose(dialog, kPanePopupId, 5);
        EXPECT_EQ(std::vector<OSType>{'EntC'}, ClientContents(dialog));
        EXPECT_EQ("Entry C", ShownPaneName(dialog));
        // By now Entry C is showing, so this checks that leaving a pane doesn't close its view;
        // the checks after the dialog show that ending it does.
        EXPECT_NE(nullptr, gamma->GetPreferences().GetPrefsView()) << "kept while the dialog is open";
        ClickOn(dialog, kCancelItem);
    });
    EXPECT_EQ(nullptr, gamma->GetPreferences().GetPrefsView()) << "closed with the dialog";
    EXPECT_EQ(nullptr, entry->GetPrefsView());
}

TEST_F(PreferencesDialog, FamilyAndEntryPanesShowTheirValuesAndOKAloneWritesTheChangesBack) {
    // Panes of plain views: a check box, a number field and a popup carry the parameters' keys.
    const TPaneResources resources(
        param_test::PMapBytes({{kZoomRectsBox, 'bool'}, {kUndoDepthField, 'long'}, {kUnit3DPopup, 'shrt'}}));
    ASSERT_TRUE(resources.Installed());
    TModuleInfo* gamma = fManager->FindModuleFamily('Gamm');
    TPreferenceEntry* entry = fManager->FindPreferenceEntry('EntC');
    ASSERT_TRUE(gamma && entry);
    struct Values {
        uint8_t box;
        int32_t number;
        int16_t item;
        bool operator==(const Values&) const = default;
    };
    // The block is given addresses of fields, so each field must be as wide as the map's type for
    // its key: one, four and two bytes.
    const auto write = [](TParamBlock& block, Values v) {
        block.SetParam(kZoomRectsBox, &v.box);
        block.SetParam(kUndoDepthField, &v.number);
        block.SetParam(kUnit3DPopup, &v.item);
    };
    const auto read = [](TParamBlock& block) {
        // Starts from zeros, so a parameter that GetParam didn't fill in shows up as 0 and not as
        // a leftover.
        Values v{};
        block.GetParam(kZoomRectsBox, &v.box);
        block.GetParam(kUndoDepthField, &v.number);
        block.GetParam(kUnit3DPopup, &v.item);
        return v;
    };
    // The two sets differ in all three fields, so a single value that was wrongly kept or lost
    // makes the comparison at the end fail.
    const Values kStart{1, 17, 4}, kEdited{0, 33, 2};
    // Holds the block as its common base TParamBlock, so a family's preferences and a preference
    // entry go through the same steps.
    struct Case {
        const char* pane;
        int32_t item; ///< in the pane popup
        TParamBlock& block;
        bool confirm;
    };
    const Case kCases[] = {{"Gamma", 3, gamma->GetPreferences(), true},
                           {"Gamma", 3, gamma->GetPreferences(), false},
                           {"Entry C", 5, *entry, true},
                           {"Entry C", 5, *entry, false}};
    for (const Case& c : kCases) {
        const std::string what = std::string(c.pane) + (c.confirm ? " OK" : " Cancel");
        // Each case starts from kStart again; otherwise the edits confirmed in the OK case would
        // be the starting values of the Cancel case after it.
        write(c.block, kStart);
        WithTheDialog([&](KWindow& dialog) {
            Choose(dialog, kPanePopupId, c.item);
            ASSERT_EQ(c.pane, ShownPaneName(dialog));
            KCheckBox* box = Box(dialog, kZoomRectsBox);
            auto* number = dynamic_cast<KEditNumber*>(dialog.FindSubView(kUndoDepthField));
            auto* popup = dynamic_cast<KPopupView*>(dialog.FindSubView(kUnit3DPopup));
            ASSERT_TRUE(box && number && popup) << what;
            EXPECT_TRUE(box->IsChecked()) << what << ": the pane shows the block's values";
            EXPECT_EQ(kStart.number, number->GetNumber()) << what;
            EXPECT_EQ(kStart.item, popup->GetCurrentItem()) << what;
            // The box starts at 1, so one click brings it to 0, the edited value. The number goes
            // from 17 to 33 and the popup from item 4 to item 2.
            Press(dialog, kZoomRectsBox);
            Enter(dialog, kUndoDepthField, kEdited.number);
            Choose(dialog, kUnit3DPopup, kEdited.item);
            EXPECT_FALSE(box->IsChecked()) << what << ": the click reached the box";
            ClickOn(dialog, c.confirm ? kOKItem : kCancelItem);
        });
        // After OK the block must read {0, 33, 2}; after Cancel it must still read {1, 17, 4}.
        EXPECT_TRUE((c.confirm ? kEdited : kStart) == read(c.block)) << what;
    }
    // The panes borrow the general pane's control ids, so a mix-up would show here: the 33 entered
    // under kUndoDepthField must not become the undo depth, which stays at the 5 set by the
    // fixture.
    EXPECT_EQ(2, GetDefaultUnit3D()) << "the general pane's own values are not the panes'";
    EXPECT_EQ(5, GetUndoDepth());
}

TEST_F(PreferencesDialog, TheDragAndDropPaneShowsTheSkipFlagsAndOKAloneKeepsItsTicks) {
    // The scene document's entry with the program's own pane: its boxes carry the parameters' keys.
    RegisterDragPreference();
    // A reference to the program-wide record, not a copy: the test sets its start through it,
    // reads the dialog's result from it and puts the saved copy back at the end.
    TDragPreference& drag = GetDragPreference();
    const TDragPreference saved = drag;
    for (bool confirm : {false, true}) {
        // Reset on each pass, so both start with only the first flag set. Cancel goes first, then
        // OK repeats the same click with the other outcome.
        drag = {1, 0, 0};
        WithTheDialog([&](KWindow& dialog) {
            const std::vector<std::string> names = PaneNames(dialog);
            const auto at = std::find(names.begin(), names.end(), "Drag and Drop");
            ASSERT_NE(names.end(), at) << "the entry with a map and a pane is listed";
            // The pane is found by name, so the test doesn't depend on where the new entry is
            // listed. The index counts from 0 and the popup from 1, hence the added 1.
            Choose(dialog, kPanePopupId, int32_t(at - names.begin()) + 1);
            EXPECT_EQ("Drag and Drop", ShownPaneName(dialog));
            const struct {
                OSType box;
                bool ticked;
            } kShown[] = {{'skgr', true}, {'skdl', false}, {'skrp', false}};
            for (const auto& shown : kShown) {
                KCheckBox* box = Box(dialog, shown.box);
                ASSERT_NE(nullptr, box);
                EXPECT_EQ(shown.ticked, box->IsChecked()) << "the box shows the record's word";
            }
            Press(dialog, 'skdl');
            EXPECT_TRUE(Box(dialog, 'skdl')->IsChecked()) << "the click reached the box";
            ClickOn(dialog, confirm ? kOKItem : kCancelItem);
        });
        // The two flags that weren't clicked must come through both endings unchanged, which shows
        // that OK doesn't disturb the neighbouring words.
        EXPECT_EQ(1, drag.skipApplyToGroup) << confirm;
        EXPECT_EQ(confirm ? 1 : 0, drag.skipDialog9319)
            << (confirm ? "OK keeps the tick" : "Cancel drops it");
        EXPECT_EQ(0, drag.skipReplace) << confirm;
    }
    drag = saved;
}

TEST_F(PreferencesDialog, CancelKeepsEveryPreferenceAndTheNextOpeningShowsTheCurrentValues) {
    // Opened before the dialog, so that it would hear a message sent when the dialog ends.
    app_test::TListeningModule* module = OpenListeningModule();
    ASSERT_NE(nullptr, module);
    fManager->SetZoomFlag(0);
    WithTheDialog([&](KWindow& dialog) {
        EXPECT_FALSE(Box(dialog, kZoomRectsBox)->IsChecked());
        // Edits a control of each kind, boxes, a number and popups, each to a value other than the
        // one it starts with, so that Cancel has something to drop.
        Press(dialog, kZoomRectsBox);
        Press(dialog, kBusyCursorBox);
        Enter(dialog, kUndoDepthField, 12);
        Choose(dialog, kUnit3DPopup, 4);
        Choose(dialog, kUnit2DPopup, 1);
        EXPECT_TRUE(Box(dialog, kZoomRectsBox)->IsChecked()) << "the click reached the box";
        ClickOn(dialog, kCancelItem);
    });
    EXPECT_EQ(0, fManager->GetZoomFlag());
    EXPECT_TRUE(GetAnimatedCursor());
    EXPECT_EQ(5, GetUndoDepth());
    EXPECT_EQ(2, GetDefaultUnit3D());
    EXPECT_EQ(3, GetDefaultUnit2D());
    EXPECT_EQ(0, Heard(module, kPreferencesChangedMessage)) << "nothing changed";

    // Values changed since are what the next opening shows.
    fManager->SetZoomFlag(1);
    // 9 and 5 differ both from the values at the first opening (5 and 2) and from the cancelled
    // edits (12 and 4). A pane that kept either set would be caught.
    SetUndoDepth(9);
    SetDefaultUnit3D(5);
    WithTheDialog([&](KWindow& dialog) {
        EXPECT_TRUE(Box(dialog, kZoomRectsBox)->IsChecked());
        auto* depth = dynamic_cast<KEditNumber*>(dialog.FindSubView(kUndoDepthField));
        ASSERT_NE(nullptr, depth);
        EXPECT_EQ(9, depth->GetNumber());
        EXPECT_EQ(5, dynamic_cast<KPopupView*>(dialog.FindSubView(kUnit3DPopup))->GetCurrentItem());
        ClickOn(dialog, kCancelItem);
    });
}

TEST_F(PreferencesDialog, OKTakesTheValuesRedrawsTheUnitsAndTellsEveryOpenModuleOnce) {
    app_test::TListeningModule* first = OpenListeningModule();
    app_test::TListeningModule* second = OpenListeningModule();
    ASSERT_TRUE(first && second);
    // The properties palette with its transform page (8610) showing an object 254 cm wide, and a
    // 3D unit field of the program elsewhere in the palette.
    RegisterTransformPage();
    // The cache is made after the transform page is registered and before GetPropertyPage asks for
    // it.
    MakePropertyPageCache();
    KWindow* palette = fManager->MakeFloatingWindow(kPropertiesPaletteCommand);
    ASSERT_NE(nullptr, palette);
    auto* page = dynamic_cast<TTransformPage*>(GetPropertyPage(kTransformPageView));
    ASSERT_NE(nullptr, page);
    palette->AddSubView(page);
    // Frees the page cache on leaving the test, also when one of the assertions below returns
    // early.
    struct FreePages {
        ~FreePages() { FreePropertyPageCache(); }
    } freePages;
    SetDefaultUnit3D(2);
    // Brings the page in line with the unit set just above, centimetres, so the lengths below
    // start out in a known unit.
    ShowTransformPageUnits(*palette);
    KPopupView* unit = page->GetUnitPopup();
    TFixedNumberText* length =
        dynamic_cast<TFixedNumberText*>(page->FindSubView('POS ')->FindSubView('XCEN'));
    TFixedNumberText* scale = dynamic_cast<TFixedNumberText*>(page->FindSubView('SZSC')->FindSubView('XSCL'));
    ASSERT_TRUE(length && scale);
    length->SetValue(254.0f, false);
    // Gets the same number as the length, so the two can be told apart after the change of unit by
    // their text alone.
    scale->SetValue(254.0f, false);
    auto* unitField = new T3DUnitNumberText;
    unitField->InitWith(palette, {40, 0}, {20, 60}, 0, -32767 * 65536, 32767 * 65536, false);
    // The limits are fixed-point numbers with 65536 to the whole, that is -32767 to 32767. 32767 *
    // 65536 is 2147418112, which still fits a 32-bit integer.
    unitField->SetId('unit');
    unitField->SetValue(254.0f, false);
    // Reads the text as drawn and not the stored value: a change of unit must alter what is shown
    // while the value of 254 stays the same.
    const auto shown = [](TFixedNumberText* shownField) {
        TString255 text;
        shownField->GetText(text);
        return std::string(text.GetText());
    };
    ASSERT_EQ("254.00", shown(length)) << "in centimetres";

    WithTheDialog([&](KWindow& dialog) {
        Enter(dialog, kUndoDepthField, 12);
        Choose(dialog, kUnit3DPopup, 4);
        ClickOn(dialog, kOKItem);
    });
    EXPECT_EQ(12, GetUndoDepth());
    EXPECT_EQ(4, GetDefaultUnit3D());
    // Unit 4 is the inch.
    EXPECT_EQ("100.00", shown(unitField)) << "every unit field shows the new unit";
    EXPECT_EQ(4, unit->GetCurrentItem()) << "the transform page shows the new unit";
    EXPECT_EQ("100.00", shown(length));
    EXPECT_EQ("254.00", shown(scale)) << "scales are no lengths";
    // Two values were changed, the undo depth and the unit, yet each module hears a single message
    // for the whole OK.
    EXPECT_EQ(1, Heard(first, kPreferencesChangedMessage));
    EXPECT_EQ(1, Heard(second, kPreferencesChangedMessage));
}

TEST_F(PreferencesDialog, WithoutASceneWizardTheNewSceneChoicesAreDimmedAndKeepTheirValues) {
    struct Case {
        bool wizard, scen, srml;
    };
    // Without a wizard the two flags are tried in opposite states, so a dimmed box must show its
    // own value and not a fixed one. The last case has the wizard and both flags on.
    const Case kCases[] = {{false, true, false}, {false, false, true}, {true, true, true}};
    for (const Case& c : kCases) {
        UseSceneWizard(c.wizard);
        Application().SetShowNewSceneDialog(c.scen);
        Application().SetSrmlFlag(c.srml);
        // Names the case in failure messages by its three flags in order: the first case reads
        // "010".
        const std::string which = std::to_string(c.wizard) + std::to_string(c.scen) + std::to_string(c.srml);
        WithTheDialog([&](KWindow& dialog) {
            for (auto [id, on] : {std::pair{kNewSceneDialogBox, c.scen}, {kSrmlBox, c.srml}}) {
                KCheckBox* box = Box(dialog, id);
                ASSERT_NE(nullptr, box) << which;
                EXPECT_EQ(!c.wizard, box->IsDimmed()) << which << " " << std::hex << id;
                EXPECT_EQ(on, box->IsChecked()) << which << " " << std::hex << id;
            }
            // Ends with OK and not Cancel, because the point is that writing back a dimmed box
            // leaves its value alone.
            ClickOn(dialog, kOKItem);
        });
        EXPECT_EQ(c.scen, Application().GetShowNewSceneDialog()) << which;
        EXPECT_EQ(c.srml, Application().GetSrmlFlag()) << which;
    }
}

TEST_F(PreferencesDialog, ThePlatformDecidesWhichOfSystemMemoryClicksAndTipsAreLive) {
    // `macLive` tells whether the system memory and first click boxes can be used; the tips box is
    // the opposite. `tipsShown` is the state of the tips box in the dialog, `tipsAfter` the
    // setting once OK is pressed.
    struct Case {
        OSType platform;
        bool macLive, tipsShown, tipsAfter;
    };
    // Tool tips are off before each opening.
    const Case kCases[] = {{'WINr', false, false, false}, {kMacPlatformCode, true, false, true}};
    for (const Case& c : kCases) {
        // Set before the dialog opens, since the boxes are checked as soon as it is up.
        GetUIDefaults().platformCode = c.platform;
        Application().SetToolTipsOn(false);
        WithTheDialog([&](KWindow& dialog) {
            EXPECT_EQ(!c.macLive, Box(dialog, kSysMBox)->IsDimmed()) << std::hex << c.platform;
            EXPECT_EQ(!c.macLive, Box(dialog, kFirstClickBox)->IsDimmed()) << std::hex << c.platform;
            EXPECT_EQ(c.macLive, Box(dialog, kToolTipsBox)->IsDimmed()) << std::hex << c.platform;
            EXPECT_EQ(c.tipsShown, Box(dialog, kToolTipsBox)->IsChecked()) << std::hex << c.platform;
            ClickOn(dialog, kOKItem);
        });
        EXPECT_EQ(c.tipsAfter, Application().AreToolTipsOn()) << std::hex << c.platform;
    }
    // Live on the Win32 look, the tips box turns the tips on.
    GetUIDefaults().platformCode = 'WINr';
    Application().SetToolTipsOn(false);
    WithTheDialog([&](KWindow& dialog) {
        Press(dialog, kToolTipsBox);
        ClickOn(dialog, kOKItem);
    });
    EXPECT_TRUE(Application().AreToolTipsOn());
}

TEST_F(PreferencesDialog, AFailureWhileThePanesCloseDeletesTheWindowAndPassesOn) {
    // The failure needs a module that is open when OK announces the change; having the family
    // registered isn't enough.
    ASSERT_NE(nullptr, OpenModule('fail'));
    bool failed = false;
    try {
        // WithTheDialog isn't used here, because the exception leaves DoPreferences and would skip
        // the checks that follow it there.
        WhenTheDialogIsUp([&](KWindow& dialog) { ClickOn(dialog, kOKItem); });
        Application().DoPreferences();
    } catch (const TFailure& failure) {
        failed = true;
        // The number is the one TFailingModule raised, so the failure passed through the dialog's
        // clean-up unchanged.
        EXPECT_EQ(-108, failure.Number());
    }
    // Catches the case where DoPreferences returns normally and the failure was swallowed on the
    // way.
    EXPECT_TRUE(failed);
    EXPECT_FALSE(DialogListed()) << "the dialog window is deleted";
    EXPECT_EQ(nullptr, fManager->GetGeneralPane());
}

/// The general pane as the user sees it (PreferencesGeneralPane.png beside the tests' sources).
TEST_F(PreferencesDialog, TheGeneralPaneOnTheScreen) {
    WithTheDialog([&](KWindow& dialog) {
        HWND native = static_cast<HWND>(dialog.GetWindowPeer()->GetNativeWindowData());
        // Has the native window paint what is still outstanding before the screen is read;
        // otherwise the picture could be compared half drawn.
        UpdateWindow(native);
        winapi::testing::RunUntilIdle();
        RECT rect{};
        // Takes the whole window in screen coordinates, frame included, so the comparison follows
        // the dialog wherever it opens. The contents are repeatable because the fixture's
        // constructor sets the values the pane shows.
        GetWindowRect(native, &rect);
        EXPECT_TRUE(winapi::testing::ScreenMatchesGolden(TESSERA_APP_GOLDEN_DIR "/PreferencesGeneralPane.png",
                                                         {int(rect.left), int(rect.top), int(rect.right),
                                                          int(rect.bottom)}));
        ClickOn(dialog, kCancelItem);
    });
}

} // namespace

} // namespace PreferencesDialogTestFile
