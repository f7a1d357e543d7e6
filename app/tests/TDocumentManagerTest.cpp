// The document manager: module numbers, families and preference entries, modules opened in new
// windows and swapped in existing ones, failures while opening, notices to the modules and the
// selection's windows, the floating windows, the palettes command and the component information
// command, on the Win32 platform over the virtual screen with the program's resource file.
// Screen dumps of the palettes shown, hidden and shown again (Palettes1.png, Palettes2.png,
// Palettes3.png) are left in the test's temporary folder.
#include "app/TDocumentManager.h"

#include "app/TPropertiesPalette.h"
#include "app/TShellWindow.h"
#include "app/tests/ProgramScreen.h"
#include "components/ModuleBase.h"
#include "components/TComponentRegistry.h"
#include "components/TPlugInModuleWrapper.h"
#include "components/tests/ModuleTestSupport.h"
#include "controls/KPicture.h"
#include "controls/TWindowMenu.h"
#include "controls/ToolKeys.h"
#include "controls/Toolbars.h"
#include "extension_views/TAboutXWindow.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TMemoryStream.h"
#include "framework/KDialogBehavior.h"
#include "framework/KIncludeView.h"
#include "framework/KMenu.h"
#include "framework/KViewServer.h"
#include "framework/tests/DocumentTestSupport.h"
#include "framework/tests/MenuTestSupport.h"
#include "framework/tests/WindowTestSupport.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "platform/winapi/testing/TestHarness.h"
#include "scene/ChangeQueue.h"
#include "scene/TSelection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace TDocumentManagerTestFile {

namespace {

namespace harness = winapi::testing;

// The camera, alignment and find windows' classes live in the 3D window above the application;
// stand-ins make their templates here.
TRegisteredClass<ToggleFloatWindow> gCameraWindowStandIn("CameraWindow");
// The string is the class name a template asks for, and the type in angle brackets is what gets
// made for it. The names therefore have to match the templates' spelling exactly, while the types
// only need to be general enough to be built from the template.
TRegisteredClass<KView> gLensChooserStandIn("TCameraCoChView");
TRegisteredClass<KPicture> gNavigationControlStandIn("TNavigationControl");
TRegisteredClass<KView> gCameraToolsStandIn("TCameraToolView");
TRegisteredClass<ToggleFloatWindow> gAlignmentWindowStandIn("AlignmentWindow");
TRegisteredClass<ToggleFloatWindow> gFindWindowStandIn("FindAndReplaceWindow");
TRegisteredClass<KIncludeView> gAlignPanelStandIn("TAlignIncludeView");

/// Test families: numbered modules, unnumbered ones, and modules whose view installation fails.
constexpr OSType kNumbered = 'numb';
// Modules of this family ask for a number with `false` and so get negative ones, which keeps them
// out of the slots the numbered family fills.
constexpr OSType kUnnumbered = 'unnm';
constexpr OSType kFailing = 'fail';

// Raised by each TTestModule constructor and lowered by its destructor. It is not reset between
// tests, so the fixture's final check for 0 also depends on the tests before it having released
// their modules.
int gLiveModules = 0;

/// A window module that records what the manager tells it.
class TTestModule final : public ModuleBase {
public:
    // The number is fetched through GetDocumentManager() before the base class is built, so a
    // TDocumentManager has to exist before a module is made. A failing module gets through
    // construction normally and holds a number by the time its views are installed.
    explicit TTestModule(bool numbered, bool failInstall = false)
        : ModuleBase(GetDocumentManager()->NewModuleNumber(numbered)), fFailInstall(failInstall) {
        ++gLiveModules;
    }
    ~TTestModule() override { --gLiveModules; }

    void AttachObject(TSceneNode*) override {}
    // Failure leaves this method as a thrown TFailure with number 1104. By then the manager has
    // already made the module and its window, which is the state the cleanup in OpenModuleWindow
    // has to undo.
    void InstallViews(KView*) override {
        if (fFailInstall) Failure(1104, 0);
    }
    // Only the code is kept, in order of arrival. Tests compare either the whole list, to show
    // that nothing else was heard, or just the last entry.
    void Notify(TScene*, int32_t notice, intptr_t) override { fNotices.push_back(notice); }
    intptr_t HandleMessage(OSType message, intptr_t) override {
        fMessages.push_back(message);
        return 0;
    }
    // The pointer is stored as given and not owned. NotifyWindows reaches a module by the
    // selection it returns here, so a test binds a module simply by setting it.
    void SetSelection(TSelection* selection) override { fSelection = selection; }
    TSelection* GetSelection() override { return fSelection; }
    void SelectionChanged() override { ++fSelectionChanges; }
    void DeleteClientData(void* record) override { fDeleted.push_back(record); }
    bool IsDocumentView() override { return fDocumentView; }

    std::vector<int32_t> fNotices;
    std::vector<OSType> fMessages;
    std::vector<void*> fDeleted;
    TSelection* fSelection = nullptr;
    int fSelectionChanges = 0;
    // Public so that a test can turn a plain module into a document view before handing it to a
    // window.
    bool fDocumentView = false;

private:
    bool fFailInstall;
};

TExternalComponent* NewNumberedModule(TComponentInfo*) {
    return new TTestModule(true);
}
TExternalComponent* NewUnnumberedModule(TComponentInfo*) {
    return new TTestModule(false);
}
// Takes a real slot number and fails later, so the test can also check that the slot is given
// back.
TExternalComponent* NewFailingModule(TComponentInfo*) {
    return new TTestModule(true, true);
}

/// A module family of the default window without tool bar or menus.
TModuleInfo* AddTestFamily(OSType id, ComponentCreator creator) {
    // Bytes 140 and 141 of the record name the tool bar, high byte first: 0 and 0 mean none, 0 and
    // 128 name tool bar 128, as the tool bar test below uses them.
    std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', id, '****', 0, 0, 0);
    record[140] = record[141] = 0; // no tool bar
    return AddModuleFromRecord(record, creator, nullptr, 300, nullptr, nullptr, nullptr, 0);
}

// GetId hands the id back through its reference argument; starting from 0 keeps the result defined
// whatever the view does with it.
OSType ViewId(KView* view) {
    OSType id = 0;
    view->GetId(id);
    return id;
}

/// How many listed windows have the view id.
int CountWindows(OSType id) {
    // The window list counts from 1, so the loop runs up to and including Count(). Hidden windows
    // are counted too, which lets tests find windows that were made but not shown.
    int count = 0;
    TPointerList& windows = GetWindowList();
    for (int32_t i = 1; i <= windows.Count(); ++i)
        if (ViewId(static_cast<KWindow*>(windows.At(i))) == id) ++count;
    return count;
}

/// The program's frame on the virtual screen, the Win32 platform, the program's resource file,
/// the module family 'modu' with the test families and a document manager.
class DocumentManager : public ::testing::Test {
protected:
    // The registry comes first because the 'modu' family is registered in it, and the manager has
    // to exist before the test families can be added to it. The virtual screen is already up by
    // then, since fScreen is a member built before this body runs.
    DocumentManager() {
        RegisterModuleFamily(*CreateComponentRegistry());
        fManager = std::make_unique<TDocumentManager>();
        RegisterPropertiesPaletteClasses();
        fManager->AddModuleFamily(AddTestFamily(kNumbered, &NewNumberedModule));
        fManager->AddModuleFamily(AddTestFamily(kUnnumbered, &NewUnnumberedModule));
        fManager->AddModuleFamily(AddTestFamily(kFailing, &NewFailingModule));
    }
    // Windows go first, while the manager is alive to hear of their modules leaving; the manager
    // follows, then the registry. Reversing this would leave windows whose modules have no manager
    // to report to.
    ~DocumentManager() override {
        for (KWindow* window : fWindows) delete window;
        // The five pointers are read from the manager into the list before the first delete, so
        // deleting one window cannot disturb the reading of the next. A window that was never made
        // is null, and deleting null does nothing.
        for (KWindow* window : {fManager->GetPropertiesPalette(), fManager->GetCameraWindow(),
                                fManager->GetAlignmentWindow(), fManager->GetFindWindow(),
                                fManager->GetNumericalWindow()})
            delete window;
        // Lets messages left over from the closed windows run out before the manager is destroyed.
        harness::RunUntilIdle();
        fManager.reset();
        DeleteComponentRegistry();
        // This flag and the memory check below live outside the fixture, so both are put back
        // here; otherwise the next test would start with this one's settings.
        SetPalettesVisibleFlag(false);
        TDocumentManager::SetFreeMemoryCheck(nullptr);
        EXPECT_EQ(0, gLiveModules) << "every module is released with its window";
    }

    /// Opens a module of the family in a new window, kept until the end of the test.
    KWindow* Open(OSType family, Point16 location = {}) {
        // The window is recorded only when the call returns one. If opening fails, the exception
        // passes straight through and nothing is added to fWindows.
        TModuleRequest request;
        request.family = family;
        request.location = location;
        KWindow* window = fManager->OpenModuleWindow(request);
        if (window) fWindows.push_back(window);
        return window;
    }
    /// Opens a module given in the request in a new window.
    KWindow* OpenWith(TTestModule* module) {
        // The request carries the module itself and no family. The window takes over the caller's
        // reference, so the module goes with the window unless the test added a reference of its
        // own.
        TModuleRequest request;
        request.module = module;
        KWindow* window = fManager->OpenModuleWindow(request);
        if (window) fWindows.push_back(window);
        return window;
    }
    static TTestModule* ModuleOf(KWindow* window) {
        // Works only for windows from Open or OpenWith: dynamic_cast gives null for a window that
        // is no TShellWindow, and the static_cast relies on the owner being a TTestModule.
        return static_cast<TTestModule*>(dynamic_cast<TShellWindow*>(window)->GetOwner());
    }
    void Close(KWindow* window) {
        // The pointer leaves fWindows before the delete, so the fixture's destructor does not
        // delete the same window a second time.
        std::erase(fWindows, window);
        delete window;
    }

    // Declared first and so destroyed last: the screen outlives the manager and every window
    // closed in the destructor.
    app_test::TProgramScreen fScreen;
    std::unique_ptr<TDocumentManager> fManager;
    std::vector<KWindow*> fWindows;
};

TEST_F(DocumentManager, NumberedModulesTakeTheLowestFreeSlotAndOthersCountDown) {
    KWindow* first = Open(kNumbered);
    KWindow* second = Open(kNumbered);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(1, ModuleOf(first)->GetModuleNumber());
    EXPECT_EQ(2, ModuleOf(second)->GetModuleNumber());
    // Frees slot 1 while slot 2 stays taken, so a manager that merely counted open modules would
    // answer 2 here instead of 1.
    Close(first);
    KWindow* again = Open(kNumbered);
    EXPECT_EQ(1, ModuleOf(again)->GetModuleNumber()) << "the slot closed first is free again";
    EXPECT_EQ(3, ModuleOf(Open(kNumbered))->GetModuleNumber()) << "1, 2 and 3 open: one past the count";
    // Asked for directly, without a module to take it: with 1, 2 and 3 in use the answer is 4.
    EXPECT_EQ(4, fManager->NewModuleNumber(true));
    // Each pass opens one more unnumbered module and keeps it open, so the numbers go -1, -2, -3.
    // The three numbered modules already open do not shift this count.
    for (int16_t expected : {-1, -2, -3}) EXPECT_EQ(expected, ModuleOf(Open(kUnnumbered))->GetModuleNumber());
}

TEST_F(DocumentManager, FamiliesAndEntriesAreFoundByKeyAndAddedOnce) {
    const int32_t familiesBefore = GetComponentRegistry()->FindFamily('modu')->CountDescriptors();
    // Same id as a family the fixture added but with another creator, which makes two families
    // with one key. The lookup below has to return this one, and adding the same record twice may
    // raise the count only once.
    TModuleInfo* later = AddTestFamily(kNumbered, &NewUnnumberedModule);
    fManager->AddModuleFamily(later);
    fManager->AddModuleFamily(later);
    EXPECT_EQ(familiesBefore + 1, GetComponentRegistry()->FindFamily('modu')->CountDescriptors());
    EXPECT_EQ(later, fManager->FindModuleFamily(kNumbered)) << "the one added last";
    EXPECT_EQ(nullptr, fManager->FindModuleFamily('none'));
    EXPECT_EQ(nullptr, fManager->NewModule('none'));

    // Two separate buffers make it visible which call's block was kept. The entry holds the
    // caller's pointer rather than a copy, so the block has to stay alive as long as the entry is
    // used.
    uint8_t first[8] = {}, second[8] = {}; // the size of the palette's record
    TPreferenceEntry* entry = fManager->AddPreference('PPal', 8520, 8520, 8520, first, "Palette");
    ASSERT_NE(nullptr, entry);
    // The second call returns the first entry and drops its own arguments: the map id stays 8520
    // rather than becoming one of 1, 2, 3, and the title stays "Palette".
    EXPECT_EQ(entry, fManager->AddPreference('PPal', 1, 2, 3, second, "Other")) << "a key already present";
    EXPECT_EQ(first, entry->GetParamBlock());
    EXPECT_EQ(8520, entry->GetMapId());
    EXPECT_STREQ("Palette", entry->GetTitle().GetText());
    EXPECT_EQ(entry, fManager->FindPreferenceEntry('PPal'));
    EXPECT_EQ(nullptr, fManager->FindPreferenceEntry('Drag'));
}

TEST_F(DocumentManager, AFamilyNamingAToolBarGetsItsToolsFromTheToolBarMade) {
    std::vector<uint8_t> record = component_test::MakeModuleRecord('modu', 'tbar', '****', 0, 0, 0);
    // High byte 0 and low byte 128 give tool bar number 128, the one looked up with FindToolbar
    // below.
    record[140] = 0;
    record[141] = 128;
    TModuleInfo* info =
        AddModuleFromRecord(record, &NewUnnumberedModule, nullptr, 300, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, info);
    fManager->AddModuleFamily(info);
    TToolbarView* toolbar = FindToolbar(128);
    ASSERT_NE(nullptr, toolbar);
    // This window is not among the floating windows the fixture asks the manager for, so it is
    // listed here to be deleted at the end.
    if (KWindow* window = toolbar->GetWindow()) fWindows.push_back(window);
    // 'TBAR' 128: select, move, hand and zoom (one button), new and open.
    EXPECT_TRUE(info->HasToolList());
    // Hand and zoom share a button but count as two tools, so five buttons give six numbers. Their
    // order matters, because the first one becomes the default tool.
    EXPECT_EQ((std::vector<int16_t>{9400, 9401, 9402, 9403, 9410, 9411}), info->GetTools());
    EXPECT_EQ(9400, info->GetDefaultTool()) << "the tool bar's first tool";
    EXPECT_FALSE(fManager->FindModuleFamily(kNumbered)->HasToolList()) << "a family without tool bar";
}

TEST_F(DocumentManager, ClientDataReachesOnlyAModuleInItsSlot) {
    KWindow* window = Open(kNumbered);
    TTestModule* module = ModuleOf(window);
    int record = 0;
    // The only open module sits in slot 1. Zero, a negative number, the empty slot 2 and a number
    // far past the open modules must all be ignored without an error.
    for (int16_t number : {int16_t(0), int16_t(-1), int16_t(2), int16_t(200)})
        fManager->DeleteClientDataOfModule(number, &record);
    EXPECT_TRUE(module->fDeleted.empty());
    fManager->DeleteClientDataOfModule(1, &record);
    EXPECT_EQ(std::vector<void*>{&record}, module->fDeleted);
}

TEST_F(DocumentManager, OpenModulesAreIteratedInOrderOfOpening) {
    KWindow* a = Open(kUnnumbered);
    KWindow* b = Open(kNumbered);
    TModuleIterator it;
    // The value given to Init is carried along untouched by the iteration and comes back from
    // GetValue at the end. Init has to come before First.
    it.Init(7);
    std::vector<ModuleBase*> seen;
    for (ModuleBase* module = it.First(); it.More(); module = it.Next()) seen.push_back(module);
    EXPECT_EQ((std::vector<ModuleBase*>{ModuleOf(a), ModuleOf(b)}), seen);
    // Calling Next past the end gives null again, so a caller that overshoots gets no stale
    // module.
    EXPECT_EQ(nullptr, it.Next());
    EXPECT_EQ(7, it.GetValue());
    EXPECT_EQ(ModuleOf(b), fManager->FindModuleOfWindow(b));
}

TEST_F(DocumentManager, ARemovedWindowsModuleHearsKillAndAKeptModuleForgetsTheWindow) {
    auto* kept = new TTestModule(true);
    // With this second reference the module survives its window, so the test can still read what
    // it was told on closing.
    kept->AddRef(); // the test's own reference
    KWindow* window = OpenWith(kept);
    ASSERT_NE(nullptr, window);
    KWindow* watcher = Open(kUnnumbered);
    fManager->SendWindowMenuPosition(12);
    EXPECT_EQ(std::vector<OSType>{kWindowMenuPositionMessage}, kept->fMessages);
    // Closing sends the kill message to the module that leaves and the removed notice to the
    // others. The watcher is there to hear the second.
    Close(window);
    EXPECT_EQ((std::vector<OSType>{kWindowMenuPositionMessage, kKillMessage}), kept->fMessages);
    EXPECT_EQ(std::vector<int32_t>{kModuleRemovedNotice}, ModuleOf(watcher)->fNotices);
    EXPECT_EQ(nullptr, kept->GetWindow());
    // The window is already deleted; its address serves only as a key for the lookup and is not
    // followed.
    EXPECT_EQ(nullptr, fManager->FindModuleOfWindow(window));
    EXPECT_EQ(1, fManager->CountOpenModules());
    // The module object still exists at this point, so its number is freed by leaving the
    // manager's list and not by its destruction.
    EXPECT_EQ(1, fManager->NewModuleNumber(true)) << "its number is free";
    // Gives up the test's reference. The count of 0 shows that the window had released its own,
    // and the module is deleted here, as the fixture's live count requires.
    EXPECT_EQ(0u, kept->Release());
}

TEST_F(DocumentManager, DocumentViewsAreCountedPerCommandHandler) {
    auto* view = new TTestModule(false);
    view->fDocumentView = true;
    KWindow* viewWindow = OpenWith(view);
    KWindow* plainWindow = Open(kUnnumbered);
    ASSERT_TRUE(viewWindow && plainWindow);
    // Windows without a document take their modules' commands themselves.
    EXPECT_EQ(1, fManager->CountDocumentViews(viewWindow));
    EXPECT_EQ(0, fManager->CountDocumentViews(plainWindow)) << "not a document view";
    // The application handles no commands for either module, so the document view counted for its
    // window does not appear here.
    EXPECT_EQ(0, fManager->CountDocumentViews(&fScreen.Application()));
}

TEST_F(DocumentManager, ARequestLocationMovesTheWindowAndZeroKeepsTheTemplatesPlace) {
    // Made straight from the template, without the manager, to learn where the template itself
    // places a window.
    std::unique_ptr<KWindow> reference(GetViewServer().MakeWindow(kModuleWindowTemplate, nullptr));
    const Rect32 templateFrame = reference->GetFrame();
    struct Case {
        Point16 location;
        Point32 expected;
    };
    // The expected pair is top first, then left. A request of {150, 120} must therefore put the
    // window's top at 120 and its left edge at 150, while {0, 0} must leave the template's frame
    // as it is.
    const Case cases[] = {{{0, 0}, {templateFrame.top, templateFrame.left}}, {{150, 120}, {120, 150}}};
    for (const Case& c : cases) {
        KWindow* window = Open(kUnnumbered, c.location);
        ASSERT_NE(nullptr, window);
        const Rect32 frame = window->GetFrame();
        EXPECT_EQ(c.expected.v, frame.top) << c.location.h << "," << c.location.v;
        EXPECT_EQ(c.expected.h, frame.left) << c.location.h << "," << c.location.v;
    }
}

TEST_F(DocumentManager, AModuleFailingWhileInstalledLeavesTheListAndItsNewWindowGoes) {
    // This module holds number 1, so the failing one gets 2. After the failure the next free
    // number is 2 again, and one live module remains, namely this one.
    Open(kNumbered);
    const int32_t openBefore = fManager->CountOpenModules();
    const int32_t windowsBefore = GetWindowList().Count();
    TModuleRequest request;
    request.family = kFailing;
    try {
        fManager->OpenModuleWindow(request);
        ADD_FAILURE() << "the failure reaches the caller";
    } catch (const TFailure& failure) {
        EXPECT_EQ(1104, failure.Number());
    }
    EXPECT_EQ(openBefore, fManager->CountOpenModules());
    EXPECT_EQ(windowsBefore, GetWindowList().Count()) << "the new window is destroyed";
    EXPECT_EQ(1, gLiveModules) << "the failed module is released";
    EXPECT_EQ(2, fManager->NewModuleNumber(true)) << "its slot is free again";
}

TEST_F(DocumentManager, SwappingTheModuleOfAWindowNeedsFreeMemoryAndReplacesTheOldOne) {
    KWindow* window = Open(kNumbered);
    TTestModule* old = ModuleOf(window);
    TModuleRequest request;
    // Naming an existing window turns the request into a swap: the window stays and only its
    // module is replaced.
    request.window = window;
    request.family = kUnnumbered;

    // Answers yes to anything smaller than kModuleSwapReserve and no to the reserve itself, so
    // exactly the check made before a swap fails while smaller requests still pass.
    TDocumentManager::SetFreeMemoryCheck([](int32_t bytes) { return bytes < kModuleSwapReserve; });
    try {
        fManager->OpenModule(request);
        ADD_FAILURE() << "1034 without 0x6000 bytes";
    } catch (const TFailure& failure) {
        EXPECT_EQ(1034, failure.Number());
    }
    EXPECT_EQ(old, ModuleOf(window)) << "nothing changes";
    EXPECT_EQ(1, fManager->CountOpenModules());
    EXPECT_EQ(old, fManager->FindModuleOfWindow(window));
    EXPECT_TRUE(old->fMessages.empty());
    // A next number of 2 proves that slot 1 is still taken. The check for memory has to come
    // before the old module is touched, or the window would be left without a module.
    EXPECT_EQ(2, fManager->NewModuleNumber(true)) << "the old module keeps its slot";

    TDocumentManager::SetFreeMemoryCheck(nullptr);
    // Opened only now, so the single notice it hears must stem from the successful swap. It also
    // explains the counts of 2 below: this module and the replacement.
    KWindow* watcher = Open(kUnnumbered);
    EXPECT_EQ(window, fManager->OpenModule(request));
    TTestModule* replacement = ModuleOf(window);
    EXPECT_EQ(kUnnumbered, replacement->GetModuleInfo()->GetID());
    EXPECT_EQ(window, replacement->GetWindow());
    EXPECT_EQ(replacement, fManager->FindModuleOfWindow(window));
    EXPECT_EQ(2, fManager->CountOpenModules());
    EXPECT_EQ(std::vector<int32_t>{kModuleRemovedNotice}, ModuleOf(watcher)->fNotices)
        << "the other modules hear that the old one left";
    EXPECT_EQ(2, gLiveModules) << "the old module is released";
    EXPECT_EQ(1, fManager->NewModuleNumber(true)) << "its number is free";
}

TEST_F(DocumentManager, ABroadcastSkipsModulesBoundToAnotherScene) {
    // The scenes are just two distinct addresses. The broadcast may compare these pointers but
    // must not follow them, since no TScene lies behind them.
    int sceneA = 0, sceneB = 0;
    auto* a = reinterpret_cast<TScene*>(&sceneA);
    auto* b = reinterpret_cast<TScene*>(&sceneB);
    TTestModule* ofA = new TTestModule(false);
    TTestModule* ofB = new TTestModule(false);
    TTestModule* unbound = new TTestModule(false);
    ofA->SetDocumentScene(a);
    ofB->SetDocumentScene(b);
    for (TTestModule* module : {ofA, ofB, unbound}) ASSERT_NE(nullptr, OpenWith(module));
    struct Case {
        TScene* sender;
        int32_t code;
        bool a, b, unbound;
    };
    // A scene's message reaches its own modules and the unbound one; a message without a scene
    // reaches all three. Each case has its own code, so a notice left from an earlier case does
    // not count: in the second case ofA still ends with 1, not 2.
    const Case cases[] = {
        {a, 1, true, false, true}, {b, 2, false, true, true}, {nullptr, 3, true, true, true}};
    for (const Case& c : cases) {
        BroadcastMessage(c.sender, c.code, 0, false);
        auto heard = [&](TTestModule* module) {
            return !module->fNotices.empty() && module->fNotices.back() == c.code;
        };
        EXPECT_EQ(c.a, heard(ofA)) << c.code;
        EXPECT_EQ(c.b, heard(ofB)) << c.code;
        EXPECT_EQ(c.unbound, heard(unbound)) << c.code;
    }
}

TEST_F(DocumentManager, TheScenesChangeMessagesReachTheOpenModulesWhileTheManagerLives) {
    TTestModule* module = ModuleOf(Open(kUnnumbered));
    TChangeNotificationQueue& queue = GetChangeNotificationQueue();
    // A node entering the scene: the 3D views drop their cached instance lists on hearing it.
    EXPECT_TRUE(queue.Post(nullptr, ChangeMessage::kNodeEntered, nullptr));
    ASSERT_FALSE(module->fNotices.empty()) << "passed at once";
    EXPECT_EQ(int32_t(ChangeMessage::kNodeEntered), module->fNotices.back());
    // While the queue is held a posted message waits, so the module's last notice stays
    // kNodeEntered until Release delivers kNodeLeft.
    queue.Hold();
    queue.Post(nullptr, ChangeMessage::kNodeLeft, nullptr);
    EXPECT_EQ(int32_t(ChangeMessage::kNodeEntered), module->fNotices.back()) << "held";
    queue.Release();
    EXPECT_EQ(int32_t(ChangeMessage::kNodeLeft), module->fNotices.back()) << "passed on release";
}

TEST_F(DocumentManager, AManagerThatGoesTakesItsChangeMessageTargetAlong) {
    EXPECT_NE(nullptr, GetChangeBroadcastTarget());
    fManager.reset();
    EXPECT_EQ(nullptr, GetChangeBroadcastTarget());
    // The fixture's destructor asks fManager for its floating windows, so it needs a manager to
    // call even though this one has opened nothing.
    fManager = std::make_unique<TDocumentManager>(); // for the fixture's end
}

TEST_F(DocumentManager, NotifyWindowsPassesCodeZeroAndSceneChangesAndIgnoresOthers) {
    TSelection selection, other;
    TTestModule* sharing = ModuleOf(Open(kUnnumbered));
    TTestModule* elsewhere = ModuleOf(Open(kUnnumbered));
    sharing->SetSelection(&selection);
    elsewhere->SetSelection(&other);
    struct Case {
        int32_t code;
        int changes;
    };
    // The high bit decides: 0x80000024 has it and is passed, while 5 and 0x7FFFFFFF lack it and
    // are dropped. Zero is the one code without the bit that still counts as a change.
    const Case cases[] = {{5, 0}, {0, 1}, {int32_t(0x80000024), 1}, {0x7FFFFFFF, 0}};
    for (const Case& c : cases) {
        // Cleared for each case so that every count stands alone. The last case is an ignored code
        // and leaves 0, which the check after the loop builds on.
        sharing->fSelectionChanges = 0;
        fManager->NotifyWindows(&selection, false, false, nullptr, c.code, 0, true);
        EXPECT_EQ(c.changes, sharing->fSelectionChanges) << std::hex << c.code;
    }
    EXPECT_EQ(0, elsewhere->fSelectionChanges) << "only the modules sharing the selection";
    // Code 0 was passed above, so only the third argument, now true, can be what keeps the module
    // from hearing it.
    fManager->NotifyWindows(&selection, false, true, nullptr, 0, 0, true);
    EXPECT_EQ(0, sharing->fSelectionChanges) << "skipping the modules";
}

TEST_F(DocumentManager, TheCurrentSelectionIsNotifiedOnChangeAndTheLastOneTakesOverWhenItGoes) {
    TSelection first, second;
    TTestModule* ofFirst = ModuleOf(Open(kUnnumbered));
    TTestModule* ofSecond = ModuleOf(Open(kUnnumbered));
    ofFirst->SetSelection(&first);
    ofSecond->SetSelection(&second);
    // Making a selection current notifies the modules that share it, not those of the selection it
    // replaces: ofFirst stays at 1 when second takes over.
    fManager->SetCurrentSelection(&first);
    fManager->SetCurrentSelection(&second);
    EXPECT_EQ(1, ofFirst->fSelectionChanges);
    EXPECT_EQ(1, ofSecond->fSelectionChanges);
    fManager->SetCurrentSelection(&second);
    EXPECT_EQ(1, ofSecond->fSelectionChanges) << "current again: nothing is sent";

    // Removing the current selection falls back to the one that was current before it, and that
    // counts as a change: ofFirst goes from 1 to 2. With the last one removed there is no current
    // selection left.
    fManager->RemoveSelection(&second);
    EXPECT_EQ(&first, fManager->GetCurrentSelection());
    EXPECT_EQ(&first, GetCurrentSelection()) << "the scene's current selection follows";
    EXPECT_EQ(2, ofFirst->fSelectionChanges) << "the previous one is current and notified";
    fManager->RemoveSelection(&first);
    EXPECT_EQ(nullptr, fManager->GetCurrentSelection());
}

TEST_F(DocumentManager, ThePropertiesPaletteIsMadeOnceAndShownAndSelectedEachTime) {
    ASSERT_TRUE(fManager->DoWindowCommand(kPropertiesPaletteCommand));
    KWindow* palette = fManager->GetPropertiesPalette();
    ASSERT_NE(nullptr, palette);
    EXPECT_TRUE(palette->IsVisible());
    // Hidden by hand so that the second command has to show the palette again; the window count
    // then tells reuse from a second palette.
    palette->SetShown(false, true);
    ASSERT_TRUE(fManager->DoWindowCommand(kPropertiesPaletteCommand));
    EXPECT_EQ(palette, fManager->GetPropertiesPalette());
    EXPECT_EQ(1, CountWindows('PPWi')) << "made once";
    EXPECT_TRUE(palette->IsVisible());
    EXPECT_TRUE(palette->IsFloating());
    EXPECT_FALSE(fManager->DoWindowCommand(36)) << "not a window command";
    struct Case {
        int32_t command;
        OSType kind;
        int16_t view;
    };
    // Each window's id is its kind, under which a workspace keeps it and the application opens it
    // again (its template's number would never be opened again).
    for (const Case& c : {Case{kCameraWindowCommand, 'CaWi', kCameraWindowView},
                          Case{kAlignmentWindowCommand, 'AlWi', kAlignmentWindowView},
                          Case{kAlignmentWindowCommand2, 'AlWi', kAlignmentWindowView},
                          Case{kFindWindowCommand, 'FiWi', kFindWindowView}}) {
        // The two alignment commands lead to one window: the second call finds the one already
        // made, so the count of 'AlWi' stays 1.
        KWindow* window = fManager->MakeFloatingWindow(c.command);
        ASSERT_NE(nullptr, window) << c.command;
        EXPECT_EQ(c.kind, window->GetWindowID()) << c.command;
        EXPECT_EQ(c.kind, ViewId(window)) << c.command;
        EXPECT_EQ(1, CountWindows(c.kind)) << c.command;
        EXPECT_FALSE(window->IsVisible()) << "made, not shown: " << c.command;
    }
    EXPECT_EQ(nullptr, fManager->MakeFloatingWindow(4007)) << "no floating window";
}

TEST_F(DocumentManager, TheFloatingWindowsAreEnabledWhileAModuleWindowIsInFront) {
    KWindow* document = Open(kUnnumbered);
    ASSERT_NE(nullptr, document);
    // Opening shows the window and Select brings it to the front; the idle run lets the activation
    // finish. Without a module window in front, the enabling checked below would not be tested
    // under the condition it is meant for.
    document->Open();
    document->Select();
    harness::RunUntilIdle();
    ASSERT_EQ(document, fScreen.Application().GetFrontWindow());
    document_test::TRecordingEnabler enabler;
    fManager->SetupMenus();
    for (auto [command, enabled] :
         {std::pair{kNumericalWindowCommand, true}, std::pair{kPropertiesPaletteCommand, true},
          std::pair{kAlignmentWindowCommand, true}, std::pair{kFindWindowCommand, true},
          std::pair{kCameraWindowCommand, true}})
        EXPECT_EQ(enabled, enabler.enabled.count(command) != 0 && enabler.enabled[command]) << command;
}

TEST_F(DocumentManager, WindowCameraShowsTheCameraWindowMadeAtStartUp) {
    // Made hidden, as at start-up. The command then has to show this window, so the same pointer
    // and a count of 1 are expected instead of a new window.
    KWindow* window = fManager->MakeFloatingWindow(kCameraWindowCommand);
    ASSERT_NE(nullptr, window);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_TRUE(fManager->DoWindowCommand(kCameraWindowCommand));
    EXPECT_EQ(window, fManager->GetCameraWindow());
    EXPECT_EQ(1, CountWindows('CaWi')) << "no second window";
    EXPECT_TRUE(window->IsVisible());
}

/// The notices the camera window's hook was given.
std::vector<int32_t> gCameraNotices;

TEST_F(DocumentManager, OnlyAVisibleCameraWindowHearsTheNotices) {
    // The hooks are shared by the whole program, so the test changes one entry in a copy and puts
    // the saved set back at the end.
    const TFloatingWindowHooks saved = GetFloatingWindowHooks();
    TFloatingWindowHooks hooks = saved;
    // The lambda captures nothing and records into the global list, which is why that list is
    // cleared before use.
    hooks.notifyCameraWindow = [](KWindow*, TScene*, int32_t code, intptr_t) {
        gCameraNotices.push_back(code);
    };
    SetFloatingWindowHooks(hooks);
    gCameraNotices.clear();
    KWindow* window = fManager->MakeFloatingWindow(kCameraWindowCommand);
    ASSERT_NE(nullptr, window);
    const int32_t kNotice = int32_t(0x80000010u);
    // The third argument skips the modules, leaving the camera window as the listener under test.
    // The window exists but is still hidden, so the hook must not be called.
    fManager->NotifyWindows(fManager->GetCurrentSelection(), true, true, nullptr, kNotice, 0, true);
    EXPECT_TRUE(gCameraNotices.empty()) << "hidden";
    window->Open();
    fManager->NotifyWindows(fManager->GetCurrentSelection(), true, true, nullptr, kNotice, 0, true);
    // Code 50 lacks the high bit that kNotice has. Three notices are sent in all, and only the
    // second, sent to a visible window and with the bit set, may arrive.
    fManager->NotifyWindows(fManager->GetCurrentSelection(), true, true, nullptr, 50, 0, true);
    EXPECT_EQ(std::vector<int32_t>{kNotice}, gCameraNotices) << "scene notices without the high bit stay out";
    SetFloatingWindowHooks(saved);
}

TEST_F(DocumentManager, KeyingCoordinatesTogetherIsSwitchedAndChecked) {
    for (auto [command, value] :
         {std::pair{kKeyCoordinatesApartCommand, 0}, std::pair{kKeyCoordinatesTogetherCommand, 1}}) {
        // Apart comes first and together second, so the second step has to change the value from 0
        // to 1 and cannot pass by having been 1 already.
        EXPECT_TRUE(fManager->DoWindowCommand(command));
        EXPECT_EQ(value, gKeyCoordinatesTogether) << command;
    }
}

TEST_F(DocumentManager, ComponentInformationIsEnabledAndPosesItsWindowUntilItIsDismissed) {
    {
        document_test::TRecordingEnabler enabler;
        fManager->SetupMenus();
        ASSERT_EQ(1u, enabler.enabled.count(kComponentInfoCommand));
        EXPECT_TRUE(enabler.enabled[kComponentInfoCommand]);
    }

    KApplication& application = fScreen.Application();
    OSType posed = 0;
    bool visible = false;
    // Posted before the command because DoWindowCommand returns only after the window is
    // dismissed. The event runs while the window is posed, records its id and visibility and then
    // dismisses it; without it the command would keep waiting.
    application.PostEvent(new window_test::TTestEvent([&] {
        KWindow* window = application.GetFrontModalWindow();
        ASSERT_NE(nullptr, window);
        posed = window->GetWindowID();
        visible = window->IsVisible();
        window->DismissDialog(kOKItem, false);
    }));
    EXPECT_TRUE(fManager->DoWindowCommand(kComponentInfoCommand));
    EXPECT_EQ(OSType(kExtensionsAboutView), posed);
    EXPECT_TRUE(visible);
    EXPECT_EQ(nullptr, application.GetFrontModalWindow()) << "closed once dismissed";
}

/// A menu holding the palettes command, active while it lives.
class TPalettesMenu {
public:
    // The menu is built from a resource record in memory with a single item. Making it active lets
    // the manager's SetupMenus find the item and set its text.
    TPalettesMenu() {
        menu_test::Bytes bytes = menu_test::CMNU(3, "Window", {{"Palettes", kTogglePalettesCommand}});
        TMemoryStream stream(bytes.data(), int32_t(bytes.size()), 1);
        fMenu.AddMenuFromStream(stream, 3, false);
        SetMenuActive(&fMenu, true);
    }
    ~TPalettesMenu() { SetMenuActive(&fMenu, false); }
    // The active menu is known by the address of fMenu, so a copy would not be the registered one.
    TPalettesMenu(const TPalettesMenu&) = delete;
    TPalettesMenu& operator=(const TPalettesMenu&) = delete;

    // Reads the item's text as it stands now, so SetupMenus has to run after a change before the
    // result means anything.
    std::string Text() {
        TString255 text;
        fMenu.GetCommandText(kTogglePalettesCommand, text);
        return text.GetText();
    }

private:
    // Declared before fMenu because fMenu is built with a reference to it; members are made in the
    // order they are declared.
    std::vector<std::string> fLog;
    menu_test::TRecordingMenu fMenu{"window", fLog};
};

// Fetches the expected menu text from the program's own string list, so the test holds whatever
// the wording in the resource file is.
std::string ListItem(int16_t list, int16_t index) {
    TString255 text;
    GetIndexedString(text, list, index);
    return text.GetText();
}

using winapi::testing::DumpScreen;

TEST_F(DocumentManager, ThePalettesCommandHidesAndShowsThePalettesWhereTheyWere) {
    TPalettesMenu menu;
    fManager->RestorePalettes(); // 'tol1' on, as at start-up
    ASSERT_TRUE(fManager->ArePalettesVisible());
    // Makes the window of tool bar 128, the second palette beside the properties palette, and
    // returns its tools.
    const KToolIdList tools = MakeToolWindow(128);
    ASSERT_GT(tools.Count(), 0);
    KWindow* toolWindow = FindToolbar(128)->GetWindow();
    ASSERT_NE(nullptr, toolWindow);
    fWindows.push_back(toolWindow);
    toolWindow->Open();
    fManager->DoWindowCommand(kPropertiesPaletteCommand);
    KWindow* palette = fManager->GetPropertiesPalette();
    ASSERT_NE(nullptr, palette);
    KWindow* document = Open(kUnnumbered);
    document->Open();
    // Both frames are taken before hiding, to show later that the palettes come back at the same
    // place and size.
    const Rect32 paletteFrame = palette->GetFrame();
    const Rect32 toolFrame = toolWindow->GetFrame();
    fManager->SetupMenus();
    // Item 2 of the list is the text while the palettes are shown, item 1 the text while they are
    // hidden, so the item changes with each toggle.
    EXPECT_EQ(ListItem(kPaletteMenuTexts, 2), menu.Text());
    DumpScreen("Palettes1.png");

    EXPECT_TRUE(fManager->DoWindowCommand(kTogglePalettesCommand));
    EXPECT_FALSE(fManager->ArePalettesVisible());
    EXPECT_FALSE(ArePalettesVisible()) << "the controls' flag follows";
    EXPECT_FALSE(palette->IsVisible());
    EXPECT_FALSE(toolWindow->IsVisible());
    EXPECT_TRUE(document->IsVisible()) << "a module window is no palette";
    fManager->SetupMenus();
    EXPECT_EQ(ListItem(kPaletteMenuTexts, 1), menu.Text());
    DumpScreen("Palettes2.png");

    EXPECT_TRUE(fManager->DoWindowCommand(kTogglePalettesCommand));
    EXPECT_TRUE(fManager->ArePalettesVisible());
    EXPECT_TRUE(palette->IsVisible());
    EXPECT_TRUE(toolWindow->IsVisible());
    EXPECT_EQ(paletteFrame, palette->GetFrame());
    EXPECT_EQ(toolFrame, toolWindow->GetFrame());
    fManager->SetupMenus();
    EXPECT_EQ(ListItem(kPaletteMenuTexts, 2), menu.Text());
    DumpScreen("Palettes3.png");

    // The return value tells whether anything changed: asking for the state already in force gives
    // false.
    EXPECT_FALSE(fManager->SetPalettesVisible(true, false)) << "already shown: nothing changes";
}

} // namespace

} // namespace TDocumentManagerTestFile
