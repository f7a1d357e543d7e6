// The component information window on the Win32 platform over the virtual screen, with the
// program's resource file, the image module's application holding the program's format
// plug-ins, and a registry of test families: which families and components are listed, what the
// chosen entry shows, the plug-in about button (also with a plug-in whose about call fails), and
// the window posed modally by `OpenExtensionsAboutWindow`, dumped as ExtensionsAbout.png in the
// test's temporary folder.
#include "extension_views/TAboutXWindow.h"

#include "components/TComponentRegistry.h"
#include "controls/KScrollView.h"
#include "controls/KStaticText.h"
#include "controls/StandardControls.h"
#include "extension_views/TCompListView.h"
#include "foundation/AppContext.h"
#include "foundation/KBehavior.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/tests/SavedUIDefaults.h"
#include "framework/tests/WindowTestSupport.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/PlugInInterface.h"
#include "platform/win32/KWinPlatform.h"
#include "platform/win32/NativeControlHosting.h"
#include "platform/win32/NativeControls.h"
#include "platform/win32/tests/ProcedureWorld.h"
#include "platform/winapi/ModuleTable.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TAboutXWindowTestFile {

namespace {

namespace harness = winapi::testing;

constexpr uint32_t kShaders = 'tsh1';
constexpr uint32_t kLights = 'tli1';

/// What the about entry of the built-in test plug-in saw, and whether it fails.
struct AboutCalls {
    std::vector<int16_t> selectors;
    bool fail = false;
};
AboutCalls gAbout;
constexpr int16_t kAboutFailure = 1234;

void AboutEntry(int16_t selector, void*, intptr_t*, PlugInResult* result) {
    gAbout.selectors.push_back(selector);
    *result = 0;
    if (gAbout.fail) Failure(kAboutFailure, 0);
}

/// A plug-in library the stand-in answers by name from the system folder: entry 1 is
/// `AboutEntry`, and the stand-in counts its loads.
constexpr const char* kAboutModule = "ABOUTXTEST.DLL";
const winapi::ModuleExport kAboutExports[] = {{"ENTRYPOINT1", winapi::AsEntry(&AboutEntry)}};

std::string AboutModulePath() {
    char folder[260] = {};
    GetSystemDirectory(folder, sizeof folder);
    return std::string(folder) + "/" + kAboutModule;
}

/// A 16-bit colour from a system colour.
RGBColor16 SystemColor(int index) {
    const COLORREF color = GetSysColor(index);
    return {uint16_t(GetRValue(color) * 257), uint16_t(GetGValue(color) * 257), uint16_t(GetBValue(color) * 257)};
}

/// The system's face, text and selection colours in the UI defaults, as the program's start-up
/// puts them there.
void UseSystemColors() {
    KUIDefaults& defaults = GetUIDefaults();
    defaults.look3D = 1;
    defaults.buttonFace = SystemColor(COLOR_BTNFACE);
    defaults.highlight = SystemColor(COLOR_BTNHIGHLIGHT);
    defaults.shadow = SystemColor(COLOR_BTNSHADOW);
    defaults.darkShadow = SystemColor(COLOR_3DDKSHADOW);
    defaults.light = SystemColor(COLOR_3DLIGHT);
    defaults.greyText = SystemColor(COLOR_GRAYTEXT);
    defaults.buttonText = SystemColor(COLOR_BTNTEXT);
    defaults.selection = SystemColor(COLOR_HIGHLIGHT);
    defaults.selectionText = SystemColor(COLOR_HIGHLIGHTTEXT);
}

std::string Text(const TString& text) {
    return text.GetText();
}

/// The program's frame on the virtual screen, its resource file, the image module's application
/// with the program's format plug-ins, and a registry with the test families:
///   'temp' ""          listed flag (no name: not listed)
///   'tbla' " Blank"    listed flag (begins with a blank: not listed)
///   'tunl' "Unlisted"  no listed flag
///   'tsh1' "Shaders"   listed: Alpha, Beta~~, Gamma (second name "Hidden"), an alias of
///                      Alpha, a component without a name, Delta (second name "hidden")
///   'tli1' "Lights"    listed: only a hidden component
class AboutXWindow : public ::testing::Test {
protected:
    AboutXWindow() {
        RegisterStandardControls();
        WinState().instance = procedure_test::TProcedureWorld::Instance();
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
        // The application takes the Win32 system object, so that a modal loop reads the scripted
        // input from the message queue.
        fWorld = std::make_unique<procedure_test::TProcedureWorld>([] {
            KWinPlatform system;
            return new TTessikApplication("AboutX");
        });
        fPlatform = std::make_unique<KWinPlatform>();
        fWorld->Application().GetSystem()->GetUIMetrics(GetUIDefaults());
        UseSystemColors();
        RegisterControlClasses();
        RegisterAboutXClasses();
        fApplication = GetTessikApplication();
        // The program's folder holds "Plug-Ins" with the format plug-ins the build made.
        const std::string plugIns = TESSERA_PLUGIN_FOLDER;
        TString255 folder;
        folder.SetText(plugIns.substr(0, plugIns.rfind('/') + 1).c_str());
        fApplication->SetProgramFolder(folder);
        fApplication->ScanPlugIns(TString15(""));
        fWorld->Application().SetActive(true, false);
        harness::RunUntilIdle();

        TComponentRegistry& registry = *CreateComponentRegistry();
        registry.RegisterFamily("", 'temp', nullptr, nullptr, kNoDefaultComponent, nullptr, 1);
        registry.RegisterFamily(" Blank", 'tbla', nullptr, nullptr, kNoDefaultComponent, nullptr, 1);
        registry.RegisterFamily("Unlisted", 'tunl', nullptr, nullptr, kNoDefaultComponent, nullptr, 0);
        registry.RegisterFamily("Shaders", kShaders, nullptr, nullptr, kNoDefaultComponent, nullptr, 1);
        registry.RegisterFamily("Lights", kLights, nullptr, nullptr, kNoDefaultComponent, nullptr, 1);
        for (uint32_t family : {uint32_t('temp'), uint32_t('tbla'), uint32_t('tunl')})
            registry.AddBuiltInComponent(family, "Listed Elsewhere", 'lste', nullptr, nullptr, nullptr, 0);
        registry.AddBuiltInComponent(kShaders, "Alpha", 'alph', nullptr, nullptr, nullptr, 0);
        registry.AddBuiltInComponent(kShaders, "Beta~~", 'beta', nullptr, nullptr, nullptr, 0);
        registry.AddBuiltInComponent(kShaders, "Gamma", 'gamm', nullptr, "Hidden", nullptr, 0);
        registry.AddAlias(kShaders, 'alpx', 'alph');
        registry.AddBuiltInComponent(kShaders, "", 'none', nullptr, nullptr, nullptr, 0);
        registry.AddBuiltInComponent(kShaders, "Delta", 'delt', nullptr, "hidden", nullptr, 0);
        registry.AddBuiltInComponent(kLights, "Spot", 'spot', nullptr, "Hidden", nullptr, 0);

        gAbout = {};
        winapi::RegisterBuiltinModule(kAboutModule, kAboutExports, 1);
    }
    ~AboutXWindow() override {
        delete fWindow;
        harness::RunUntilIdle();
        FreePlugInList(fTestPlugIns);
        DeleteComponentRegistry();
        fWorld->Application().SetTarget(nullptr);
        fPlatform.reset();
        fWorld.reset();
        FreeAppContext();
        UnregisterControlClasses();
        ResetNativeControlHosting();
    }

    /// Window 2650 made as `OpenExtensionsAboutWindow` makes it, filled and shown as a dialog whose
    /// modal loop the test stands in for.
    void MakeWindow() {
        fWindow = GetViewServer().MakeWindow(kExtensionsAboutView, nullptr);
        ASSERT_NE(nullptr, fWindow);
        fWindow->SetFreeOnClose(false);
        fFamilies = dynamic_cast<TCompFamilyListView*>(fWindow->FindSubView(kFamilyListId));
        fComponents = dynamic_cast<TCompListView*>(fWindow->FindSubView(kComponentListId));
        ASSERT_TRUE(fFamilies && fComponents);
        fFamilies->Fill();
        fComponents->Rebuild();
        fWindow->ShowDialog(); // shown as posed, without the modal loop
        harness::RunUntilIdle();
    }

    std::vector<std::string> Rows(KTextListView& list) {
        std::vector<std::string> rows;
        for (int16_t row = 1; row <= list.GetRowCount(); ++row) {
            TString255 text;
            list.GetRowText(row, text);
            rows.push_back(text.GetText());
        }
        return rows;
    }
    std::string Detail(OSType id) {
        auto* text = dynamic_cast<KStaticText*>(fWindow->FindSubView(id));
        if (!text) return "(missing)";
        TString255 value;
        text->GetText(value);
        return value.GetText();
    }
    KView& AboutButton() { return *fWindow->FindSubView(kPlugInAboutButtonId); }
    /// The about button pressed as a click on it sends its message.
    void PressAbout() {
        KView& button = AboutButton();
        button.HandleEvent(button.GetClickMessage(), fWindow, nullptr);
    }
    /// A family-list row of one listed family; 0 when it is not listed.
    int16_t FamilyRow(const char* name) {
        const std::vector<std::string> rows = Rows(*fFamilies);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i] == name) return int16_t(i + 1);
        return 0;
    }
    /// A list of one record of the built-in test plug-in.
    TPointerList& TestPlugIns() {
        auto* record = new TPlugInRecord;
        record->Init(AboutModulePath().c_str(), "About Test", kFilterKind, 1, nullptr, 0);
        fTestPlugIns.Append(record);
        return fTestPlugIns;
    }

    TSavedUIDefaults fSavedDefaults;
    std::unique_ptr<procedure_test::TProcedureWorld> fWorld;
    std::unique_ptr<KWinPlatform> fPlatform;
    TTessikApplication* fApplication = nullptr;
    KWindow* fWindow = nullptr;
    TCompFamilyListView* fFamilies = nullptr;
    TCompListView* fComponents = nullptr;
    TPointerList fTestPlugIns;
};

TEST_F(AboutXWindow, TheFamilyListShowsThePlugInKindsThenTheListedFamiliesInRegistryOrder) {
    MakeWindow();
    std::vector<std::string> expected;
    for (int16_t item = 1; item <= 4; ++item) {
        TString255 text;
        GetIndexedString(text, kPlugInKindTexts, item);
        EXPECT_GT(text.GetByteLength(), 0) << "'STR#' 5421 item " << item;
        expected.push_back(text.GetText());
    }
    expected.push_back("Shaders");
    expected.push_back("Lights");
    EXPECT_EQ(expected, Rows(*fFamilies));
    EXPECT_EQ(1, fFamilies->GetFirstSelectedRow());
    TString255 outside;
    fFamilies->GetRowText(7, outside);
    EXPECT_EQ("", Text(outside));
}

TEST_F(AboutXWindow, MoreFamiliesThanTheListShowsScrollIntoView) {
    for (int i = 0; i < 20; ++i) {
        const std::string name = "Family " + std::to_string(i + 1);
        GetComponentRegistry()->RegisterFamily(name.c_str(), 'f000' + uint32_t(i), nullptr, nullptr,
                                               kNoDefaultComponent, nullptr, 1);
    }
    MakeWindow();
    ASSERT_EQ(26, fFamilies->GetRowCount());
    auto* scroller = dynamic_cast<KScrollView*>(fFamilies->GetSuperView());
    ASSERT_NE(nullptr, scroller);
    EXPECT_GT(scroller->GetScrollLimit().v, 0) << "the rows below the view can be scrolled to";
    fFamilies->SelectRow(26, false, true, true);
    fFamilies->RevealExtent(true);
    EXPECT_EQ(scroller->GetScrollLimit().v, scroller->GetScrollPosition().v) << "the last row revealed";
    EXPECT_EQ("Family 20", std::string(fComponents->GetFamily()->name));
}

TEST_F(AboutXWindow, ComponentRowsLeaveOutHiddenAliasAndUnnamedComponentsAndBlankTrailingMarkers) {
    MakeWindow();
    fFamilies->SelectRow(FamilyRow("Shaders"), false, true, true);
    EXPECT_EQ(GetComponentRegistry()->FindFamily(kShaders), fComponents->GetFamily());
    EXPECT_EQ(nullptr, fComponents->GetPlugInList());
    // "hidden" in lower case is another second name: only "Hidden" hides.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta  ", "Delta"}), Rows(*fComponents));
    EXPECT_EQ(GetComponentRegistry()->FindComponent(kShaders, 'beta'), fComponents->GetComponentAt(2));
    EXPECT_EQ(GetComponentRegistry()->FindComponent(kShaders, 'delt'), fComponents->GetComponentAt(3));
    EXPECT_EQ(nullptr, fComponents->GetComponentAt(4));
    EXPECT_EQ(nullptr, fComponents->GetComponentAt(0));

    // The component list follows the family list's notice only.
    fComponents->SetFamily(GetComponentRegistry()->FindFamily(kLights));
    fFamilies->SelectionChanged(Notify::No);
    EXPECT_EQ(GetComponentRegistry()->FindFamily(kLights), fComponents->GetFamily());
    fFamilies->SelectionChanged(Notify::Yes);
    EXPECT_EQ(GetComponentRegistry()->FindFamily(kShaders), fComponents->GetFamily());
}

TEST_F(AboutXWindow, ChoosingAComponentShowsItsModuleFileVersionAndComment) {
    TComponentInfo* beta = GetComponentRegistry()->FindComponent(kShaders, 'beta');
    beta->SetVersion("2.1b");
    beta->SetInformation("Soft edges for every surface");
    MakeWindow();
    fFamilies->SelectRow(FamilyRow("Shaders"), false, true, true);
    fComponents->SelectRow(2, false, true, true);
    TString255 file;
    beta->GetFileName(file);
    EXPECT_GT(file.GetByteLength(), 0);
    EXPECT_EQ(Text(file), Detail(kFileTextId));
    EXPECT_EQ("2.1b", Detail(kVersionTextId));
    EXPECT_EQ("Soft edges for every surface", Detail(kCommentTextId));
    EXPECT_FALSE(AboutButton().IsShown());
    EXPECT_FALSE(AboutButton().IsEnabled());

    // The texts follow the notice only.
    beta->SetVersion("3.0");
    fComponents->SelectionChanged(Notify::No);
    EXPECT_EQ("2.1b", Detail(kVersionTextId));
    fComponents->SelectionChanged(Notify::Yes);
    EXPECT_EQ("3.0", Detail(kVersionTextId));
    fComponents->SetFamily(GetComponentRegistry()->FindFamily(kShaders));
    EXPECT_EQ(2, fComponents->GetFirstSelectedRow()) << "the family shown already: no rebuild";
}

TEST_F(AboutXWindow, AFamilyWithoutListedComponentsEmptiesTheDetailsAndHidesTheAboutButton) {
    MakeWindow();
    ASSERT_TRUE(AboutButton().IsShown()) << "the file formats are chosen first";
    fFamilies->SelectRow(FamilyRow("Lights"), false, true, true);
    EXPECT_EQ(0, fComponents->GetRowCount());
    EXPECT_EQ("", Detail(kFileTextId));
    EXPECT_EQ("", Detail(kVersionTextId));
    EXPECT_EQ(" ", Detail(kCommentTextId));
    EXPECT_FALSE(AboutButton().IsShown());
    EXPECT_TRUE(AboutButton().IsDimmed());
}

TEST_F(AboutXWindow, TheFileFormatRowListsTheFormatPlugInsAndAboutLoadsAndUnloadsTheChosenOne) {
    MakeWindow();
    TPointerList& formats = fApplication->GetFormatPlugIns();
    ASSERT_GT(formats.Count(), 0);
    EXPECT_EQ(&formats, fComponents->GetPlugInList());
    EXPECT_EQ(nullptr, fComponents->GetFamily());
    std::vector<std::string> names;
    int16_t pngRow = 0;
    for (int32_t i = 1; i <= formats.Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(formats.At(i));
        names.push_back(record->GetName().GetText());
        if (std::filesystem::path(record->GetPath().GetText()).filename() == "PNG.so")
            pngRow = int16_t(i);
    }
    EXPECT_EQ(names, Rows(*fComponents));
    ASSERT_GT(pngRow, 0) << "the program's PNG format plug-in is listed";

    fComponents->SelectRow(pngRow, false, true, true);
    auto* png = static_cast<TPlugInRecord*>(formats.At(pngRow));
    EXPECT_EQ(std::filesystem::path(png->GetPath().GetText()).filename().string(), Detail(kFileTextId));
    EXPECT_EQ("", Detail(kVersionTextId));
    EXPECT_EQ("", Detail(kCommentTextId));
    EXPECT_TRUE(AboutButton().IsShown());
    EXPECT_TRUE(AboutButton().IsEnabled());
    EXPECT_NO_FAILURE(PressAbout());
    EXPECT_FALSE(png->IsLoaded()) << "unloaded after its about box";
}

TEST_F(AboutXWindow, TheAboutCallUnloadsThePlugInAlsoWhenItFails) {
    MakeWindow();
    fComponents->SetPlugInList(&TestPlugIns());
    ASSERT_EQ(1, fComponents->GetRowCount());
    EXPECT_EQ((std::vector<std::string>{"About Test"}), Rows(*fComponents));
    for (bool fail : {false, true}) {
        gAbout = {};
        gAbout.fail = fail;
        if (fail)
            EXPECT_FAILURE(PressAbout(), kAboutFailure);
        else
            EXPECT_NO_FAILURE(PressAbout());
        EXPECT_EQ(std::vector<int16_t>{kSelectorAbout}, gAbout.selectors) << fail;
        EXPECT_EQ(0u, winapi::BuiltinModuleUseCount(kAboutModule)) << "unloaded; failing: " << fail;
        EXPECT_FALSE(fWindow->IsDismissed()) << "the about button does not close the window";
    }
}

TEST_F(AboutXWindow, AboutDoesNothingWhileAFamilyIsShownOrNoPlugInRowIsSelected) {
    MakeWindow();
    fComponents->SetPlugInList(&TestPlugIns());
    fComponents->DeselectAll(false);
    fComponents->ShowPlugInAbout();
    EXPECT_TRUE(gAbout.selectors.empty()) << "no row selected";
    fFamilies->SelectRow(FamilyRow("Shaders"), false, true, true);
    fComponents->SelectRow(1, false, true, true);
    fComponents->ShowPlugInAbout();
    EXPECT_TRUE(gAbout.selectors.empty()) << "a family shown";
    EXPECT_EQ(0u, winapi::BuiltinModuleUseCount(kAboutModule));
}

TEST_F(AboutXWindow, WithoutItsListsTheFamilyNoticeFailsWithMinusFive) {
    // A families list on its own: choosing its first row finds no component list.
    TCompFamilyListView list;
    list.InitTextList(nullptr, nullptr, {0, 0}, {100, 100}, kSizeKeepCurrent, kSizeKeepCurrent, 0, 16, 0, false,
                      false, 0, 0, true, KFontSpec());
    EXPECT_FAILURE(list.Fill(), -5);
}

/// Redraws the window at once and writes the whole screen as `name` into the test's temporary
/// folder.
void DumpScreen(KWindow& window, const char* name) {
    window.InvalidateAll();
    window.UpdateNow();
    const std::string path = (std::filesystem::path(::testing::TempDir()) / name).string();
    std::string error;
    EXPECT_TRUE(harness::WritePng(path, harness::CaptureScreen(), &error)) << error;
}

/// The component information window while it is posed; null when none is.
KWindow* PosedAboutWindow() {
    KApplication* application = GetApplication();
    for (int32_t i = 1; i <= application->GetWindows().Count(); ++i) {
        auto* window = static_cast<KWindow*>(application->GetWindows().At(i));
        if (window->GetWindowID() == OSType(kExtensionsAboutView) && window->IsModalDialog()) return window;
    }
    return nullptr;
}

/// Polls the window system while the window is posed, as the program's poll event does (the
/// modal loop only processes what is queued). After `limit` polls with the window still posed
/// it dismisses it, so that a test whose input went astray fails instead of waiting for ever.
class TModalPoll final : public KPostedEvent {
public:
    TModalPoll(int limit, bool& gaveUp) : KPostedEvent(1001, nullptr, nullptr), fLimit(limit), fGaveUp(gaveUp) {}
    void Process() override {
        GetApplication()->PollSystemEvent();
        KWindow* posed = PosedAboutWindow();
        if (!posed) return;
        if (fLimit == 0) {
            fGaveUp = true;
            posed->DismissDialog('cncl', false);
            return;
        }
        GetApplication()->PostEvent(new TModalPoll(fLimit - 1, fGaveUp));
    }

private:
    int fLimit;
    bool& fGaveUp;
};

/// Hears the events that reach the window it is attached to before the window does.
class TEventWatch final : public KBehavior {
public:
    explicit TEventWatch(std::function<void(int32_t)> heard) : KBehavior('tstw'), fHeard(std::move(heard)) {}
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override {
        fHeard(eventNumber);
        KBehavior::DoEvent(eventNumber, source, data);
    }

private:
    std::function<void(int32_t)> fHeard;
};

TEST_F(AboutXWindow, PosedModallyADoubleClickInTheFamiliesKeepsItOpenAndEnterClosesIt) {
    bool shownAndVisible = false;
    bool heardDoubleClick = false;
    bool dismissedByDoubleClick = true;
    std::string componentsAfterDoubleClick;
    bool gaveUp = false;
    KApplication& application = fWorld->Application();
    application.PostEvent(new window_test::TTestEvent([&] {
        KWindow* shown = PosedAboutWindow();
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(shown, application.GetFrontModalWindow());
        shownAndVisible = shown->IsVisible();

        // When the double click has reached the window (event 46 from the list), Enter.
        shown->AddBehavior(new TEventWatch([&, shown](int32_t event) {
            if (event != kTableDoubleClickEvent || heardDoubleClick) return;
            heardDoubleClick = true;
            dismissedByDoubleClick = shown->IsDismissed();
            auto* components = dynamic_cast<TCompListView*>(shown->FindSubView(kComponentListId));
            if (components && components->GetFamily()) componentsAfterDoubleClick = components->GetFamily()->name;
            // Once the click's work is done: the window as the user sees it now, then Enter.
            application.PostEvent(new window_test::TTestEvent([shown] {
                DumpScreen(*shown, "ExtensionsAbout.png");
                harness::KeyDown(VK_RETURN);
                harness::KeyUp(VK_RETURN);
            }));
        }));
        // A double click on the "Shaders" row: the first click chooses it, the second would
        // choose the default item if the list let it.
        auto* families = dynamic_cast<TCompFamilyListView*>(shown->FindSubView(kFamilyListId));
        ASSERT_NE(nullptr, families);
        Rect32 cell;
        families->GetCellRect({1, 5}, cell);
        families->Focus(true, nullptr);
        Point16 at = families->ViewToPortPoint({(cell.top + cell.bottom) / 2, (cell.left + cell.right) / 2});
        shown->GetWindowPeer()->LocalToGlobal(at);
        harness::DoubleClick(at.h, at.v);
    }));
    application.PostEvent(new TModalPoll(2000, gaveUp));
    OpenExtensionsAboutWindow();
    EXPECT_TRUE(shownAndVisible);
    EXPECT_TRUE(heardDoubleClick) << "the double click reached the list and went on as event 46";
    EXPECT_FALSE(dismissedByDoubleClick);
    EXPECT_EQ("Shaders", componentsAfterDoubleClick) << "the first click chose the row";
    EXPECT_FALSE(gaveUp) << "Enter closed the window";
    int windowsLeft = 0;
    for (int32_t i = 1; i <= application.GetWindows().Count(); ++i)
        windowsLeft += static_cast<KWindow*>(application.GetWindows().At(i))->GetWindowID() ==
                       OSType(kExtensionsAboutView);
    EXPECT_EQ(0, windowsLeft) << "closed and freed";
}

} // namespace

} // namespace TAboutXWindowTestFile
