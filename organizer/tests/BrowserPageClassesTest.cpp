// The browser's eight page classes in the browser window: their items, writer documents and
// new-item commands, the apply panels and their buttons' rules, Apply on the deformer page as one
// undoable command, and the family and file commands of a page.
#include "organizer/browser/BrowserPageClasses.h"

#include "app/TSceneDocument.h"
#include "app/TSelectionPropertiesCommand.h"
#include "controls/KControl.h"
#include "controls/KStaticText.h"
#include "foundation/TPointerList.h"
#include "foundation/tests/support/ExpectFailure.h"
#include "framework/KDialogBehavior.h"
#include "framework/tests/WindowTestSupport.h"
#include "organizer/browser/BrowserCommands.h"
#include "organizer/browser/BrowserFolderChooser.h"
#include "organizer/browser/TBrowserTabView.h"
#include "organizer/browser/TShaderDocument.h"
#include "organizer/tests/BrowserTestSupport.h"
#include "platform/win32/tests/WindowCapture.h"
#include "platform/winapi/testing/ScreenImage.h"
#include "scene/TBehaviorComponent.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLinkComponent.h"
#include "scene/TOwningComponentList.h"
#include "scene/TScene.h"
#include "scene/tests/SelectionTestSupport.h"
#include "shader_editor/ComponentDocCommands.h"
#include "shader_editor/ShEditWindowViews.h"
#include "shader_editor/TComponentDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace BrowserPageClassesTestFile {

namespace {

using namespace BrowserCommand;

/// The application keeping the commands posted to it while it records.
class TRecordingApplication final : public TSceneApplication {
public:
    // While recording, a command is kept and not carried out, and `posted` owns it. Otherwise it
    // takes the application's normal way, which opening windows may rely on.
    void PostCommand(KCommand* command) override {
        if (!recording) return TSceneApplication::PostCommand(command);
        posted.emplace_back(command);
    }
    /// The one command posted since the last call, handed over; null (and a failure) otherwise.
    std::unique_ptr<KCommand> TakePosted() {
        EXPECT_EQ(1u, posted.size());
        if (posted.size() != 1) return nullptr;
        // Moving the pointer out leaves a null entry in the vector, so the vector is cleared as
        // well; otherwise the next call would count two commands.
        std::unique_ptr<KCommand> command = std::move(posted.front());
        posted.clear();
        return command;
    }

    // Off at first and switched on just around the step under test, so commands posted while a
    // window is set up are neither withheld nor counted.
    bool recording = false;
    std::vector<std::unique_ptr<KCommand>> posted;
};

/// An item whose object is given instead of read from a file; it counts its openings.
template <class Item>
class TGivenItem final : public Item {
public:
    /// `component` is the item's (one reference; null for none).
    TGivenItem(TBrowserPage* page, TExternalComponent* component) : Item(page), fComponent(component) {}
    // Gives up the one reference taken over in the constructor, which GetObject leaves untouched.
    ~TGivenItem() override {
        if (fComponent) fComponent->Release();
    }
    // Adds a reference for each caller, who has to release it. An item made with null answers
    // null, which suits the tests that need a listed file but not its content.
    void* GetObject() override {
        if (!fComponent) return nullptr;
        fComponent->AddRef();
        return fComponent;
    }
    void Open() override { ++opened; }
    int opened = 0;

private:
    TExternalComponent* fComponent;
};

/// A 3D view module answering whether a shader can be applied to what it shows.
class TShaderTarget final : public ModuleBase {
public:
    intptr_t HandleMessage(OSType message, intptr_t data) override {
        // Answers this one message with `answer` and leaves the others to the base, so a test can
        // switch the module between accepting and refusing a shader.
        return message == 'SObS' ? answer : ModuleBase::HandleMessage(message, data);
    }
    intptr_t answer = 0;
};

class BrowserPageActions : public browser_test::BrowserWindows {
protected:
    // The base is handed a maker for the application and so runs with the recording one, which is
    // what makes the static_cast in Recorder() valid. The selection is made current here, so pages
    // find it as soon as a test opens the window.
    BrowserPageActions() : BrowserWindows([] { return new TRecordingApplication; }) {
        fSelection.SetViewModule(&fViewModule);
        fManager->SetCurrentSelection(&fSelection);
    }
    // The manager lets go of the selection first, then the nodes are deselected while fTree still
    // exists. The chooser is set outside the fixture, so it is cleared here for the tests that
    // follow.
    ~BrowserPageActions() override {
        fManager->SetCurrentSelection(nullptr);
        fSelection.DeselectAll(false, false, false);
        fSelection.SetViewModule(nullptr);
        SetBrowserFolderChooser(nullptr);
    }

    TRecordingApplication& Recorder() { return static_cast<TRecordingApplication&>(Application()); }

    /// The page of `kind` in a browser window, shown.
    TBrowserPage& ShowPage(OSType kind) {
        // The window is opened on the first call and reused later, so a test can go through
        // several pages of the same browser.
        BrowserModule& module = fModule ? *fModule : *(fModule = &Open());
        TBrowserPage* page = module.FindPage(kind);
        EXPECT_NE(nullptr, page);
        // Looks for the page's tab instead of using a fixed number, because FindPage goes by kind
        // and says nothing of the tab order. Selecting the tab makes it the current page, to which
        // the module's commands go.
        for (int32_t tab = 1; tab <= 8; ++tab)
            if (module.GetTabView()->GetPage(tab) == page) module.GetTabView()->SelectTab(tab);
        return *page;
    }
    /// `item` (made for the page) as a file of the test folder, listed on the page and selected.
    template <class Item>
    Item* ListAndSelect(TBrowserPage& page, Item* item, const char* name) {
        // The path is set before AddItem, since the item is filed by its folder. The tests that
        // use this do not create the file; the name is enough for a listed and selected item.
        item->GetFile().SetPath(fFolder.File(name).c_str(), false);
        page.GetFamilies().AddItem(item);
        TBrowserFileListView* files = page.GetFileList();
        // Asks the list for the cell instead of assuming one, so the helper does not depend on
        // where the item was put.
        files->SelectCell(files->CellOfItem(item), false, false, true);
        EXPECT_EQ(item, page.GetSelectedItem());
        return item;
    }
    void Select(std::initializer_list<TSceneNode*> nodes) {
        // Adds the nodes one after another without dropping those already selected, so a test that
        // wants a fresh selection has to deselect first.
        for (TSceneNode* node : nodes) fSelection.Select(node, true, false, false);
    }
    // A missing button counts as disabled, and a dimmed one does too, even if its enabled flag is
    // set.
    static bool IsEnabled(KControl* button) { return button && button->IsEnabled() && !button->IsDimmed(); }

    TempFolder fFolder;
    // Declared before fSelection, so the selection is destroyed first and its nodes are still
    // there when it goes.
    selection_test::SelectionTree fTree;
    selection_test::RecordingModule fViewModule{2};
    TSelection fSelection;
    BrowserModule* fModule = nullptr;
};

// The page classes' table ---------------------------------------------------------------------------

TEST_F(BrowserPageActions, EachPageMakesTheItemsOfItsKind) {
    struct Case {
        OSType kind;
        LibraryItemType type;
        bool (*isClass)(TLibraryItem*);
    };
    // The three scene pages share one item class and differ only in the type of their items, which
    // is why the type is checked besides the class.
    const auto scene = [](TLibraryItem* item) { return dynamic_cast<TSceneLibraryItem*>(item) != nullptr; };
    const Case cases[] = {
        {'scn ', LibraryItemType::kObject, scene},
        {'litd', LibraryItemType::kLight, scene},
        {'camd', LibraryItemType::kCamera, scene},
        {'shdr', LibraryItemType::kShader,
         [](TLibraryItem* i) { return !!dynamic_cast<TShaderLibraryItem*>(i); }},
        {'defo', LibraryItemType::kDeformer,
         [](TLibraryItem* i) { return !!dynamic_cast<TDeformerLibraryItem*>(i); }},
        {'treb', LibraryItemType::kBehavior,
         [](TLibraryItem* i) { return !!dynamic_cast<TBehaviorLibraryItem*>(i); }},
        {'link', LibraryItemType::kLink,
         [](TLibraryItem* i) { return !!dynamic_cast<TLinkLibraryItem*>(i); }},
        {'post', LibraryItemType::kRenderFilter,
         [](TLibraryItem* i) { return !!dynamic_cast<TRenderFilterLibraryItem*>(i); }},
    };
    for (const Case& c : cases) {
        TBrowserPage& page = ShowPage(c.kind);
        // The new item is not listed on the page, so the test owns it and destroys it.
        std::unique_ptr<TLibraryItem> item(page.NewItem());
        ASSERT_NE(nullptr, item) << window_test::IdText(c.kind);
        EXPECT_EQ(c.type, item->GetType()) << window_test::IdText(c.kind);
        EXPECT_TRUE(c.isClass(item.get())) << window_test::IdText(c.kind);
        EXPECT_EQ(&page, item->GetPage());
    }
}

TEST_F(BrowserPageActions, TheNewItemCommandPostsEachPagesOwnCommand) {
    struct Case {
        OSType kind;
        int32_t number;
        OSType family;     ///< of a new component document; 0 for a new library scene
        int16_t sceneKind; ///< of a new library scene
    };
    // The command numbers alone do not tell the pages apart: the three scene pages share 10,
    // 'defo' and 'link' share 12, and 'treb' and 'post' share 13. The scene kind or the component
    // family settles which page posted the command.
    const Case cases[] = {{'scn ', 10, 0, 1},      {'litd', 10, 0, 3},      {'camd', 10, 0, 4},
                          {'shdr', 14, 'shdr', 0}, {'defo', 12, 'defo', 0}, {'treb', 13, 'treb', 0},
                          {'link', 12, 'link', 0}, {'post', 13, 'post', 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(window_test::IdText(c.kind));
        ShowPage(c.kind);
        // Recording starts after ShowPage, so a command posted by opening the window or changing
        // the tab cannot be taken for the one from kNewItem.
        Recorder().recording = true;
        EXPECT_TRUE(fModule->DoCommand(kNewItem));
        Recorder().recording = false;
        std::unique_ptr<KCommand> command = Recorder().TakePosted();
        ASSERT_NE(nullptr, command);
        EXPECT_EQ(c.number, command->GetCommandNumber());
        if (c.family) {
            auto* document = dynamic_cast<TNewComponentDocumentCommand*>(command.get());
            ASSERT_NE(nullptr, document);
            // Compared as text so that a failure shows the four letters and not two large numbers.
            EXPECT_EQ(window_test::IdText(c.family), window_test::IdText(document->GetFamily()));
        } else {
            auto* scene = dynamic_cast<TNewLibrarySceneCommand*>(command.get());
            ASSERT_NE(nullptr, scene);
            EXPECT_EQ(c.sceneKind, scene->GetSceneKind());
        }
    }
}

TEST_F(BrowserPageActions, TheWriterDocumentsHoldTheirObjectWithThePagesKind) {
    std::unique_ptr<KFileSpec> file(NewFileSpec());
    file->SetPath(fFolder.File("Written").c_str(), false);

    // The scene pages: a scene document with the scene given and the page's library kind.
    const struct {
        OSType kind;
        int16_t sceneKind;
    } scenes[] = {{'scn ', 1}, {'litd', 3}, {'camd', 4}};
    for (const auto& c : scenes) {
        auto* scene = new TScene;
        std::unique_ptr<TSceneDocumentBase> document(ShowPage(c.kind).NewWriterDocument(*file, scene));
        auto* sceneDocument = dynamic_cast<TSceneDocument*>(document.get());
        ASSERT_NE(nullptr, sceneDocument) << window_test::IdText(c.kind);
        EXPECT_EQ(scene, sceneDocument->GetScene());
        // Making the writer document marks the scene itself with the page's library kind, the same
        // 1, 3 and 4 that the new-scene commands carry.
        EXPECT_EQ(c.sceneKind, scene->GetDocumentKind()) << window_test::IdText(c.kind);
        scene->Release(); // the caller's reference; the document keeps its own
    }

    // Deformers and links: a deformer or link document of the family holding the component.
    for (OSType kind : {OSType('defo'), OSType('link')}) {
        // The cast gives both branches one type. The pointer then goes through an untyped
        // parameter, where no conversion between base classes can take place, so its static type
        // at the call matters.
        TPluginDataComponent* component =
            kind == 'defo' ? static_cast<TPluginDataComponent*>(new TDeformerComponent) : new TLinkComponent;
        std::unique_ptr<TSceneDocumentBase> document(ShowPage(kind).NewWriterDocument(*file, component));
        auto* single = dynamic_cast<TDeformLinkDocument*>(document.get());
        ASSERT_NE(nullptr, single) << window_test::IdText(kind);
        EXPECT_EQ(kind, single->GetFamily());
        EXPECT_EQ(static_cast<TExternalComponent*>(component), single->GetComponent());
        component->Release();
    }

    // Behaviours and render filters: a list document holding copies of the list.
    for (OSType kind : {OSType('treb'), OSType('post')}) {
        auto* behavior = new TBehaviorComponent;
        TPointerList list;
        // The list stores untyped pointers as well, so the entry goes in as TExternalComponent*
        // and has to be read back as that type before any further cast.
        list.Append(static_cast<TExternalComponent*>(behavior));
        std::unique_ptr<TSceneDocumentBase> document(ShowPage(kind).NewWriterDocument(*file, &list));
        auto* several = dynamic_cast<TFilterBehaviorDocument*>(document.get());
        ASSERT_NE(nullptr, several) << window_test::IdText(kind);
        EXPECT_EQ(kind, several->GetFamily());
        ASSERT_EQ(1, several->GetComponents().Count());
        // The document holds copies, so addresses differ. A copy keeps its original's serial
        // number, and that is what identifies it.
        EXPECT_EQ(behavior->GetSerialNumber(),
                  static_cast<TPluginDataComponent*>(
                      static_cast<TExternalComponent*>(several->GetComponents().At(1)))
                      ->GetSerialNumber());
        behavior->Release();
    }

    // Shaders: a shader document.
    std::unique_ptr<TSceneDocumentBase> shader(ShowPage('shdr').NewWriterDocument(*file, nullptr));
    auto* shaderDocument = dynamic_cast<TShaderDocument*>(shader.get());
    ASSERT_NE(nullptr, shaderDocument);
    EXPECT_EQ(OSType('shdr'), shaderDocument->GetFamily());
}

/// Writes a file `name` of `type` into `folder` through the writer document of the page of `kind`,
/// holding a fresh component of that kind (or a list of one): a component saved from its window.
void WriteComponentFile(TBrowserPage& page, OSType kind, const std::string& folder, const std::string& name,
                        OSType type) {
    std::unique_ptr<KFileSpec> file(NewFileSpec());
    file->SetPath((folder + "/" + name).c_str(), false);
    // Set before the document is made and written: the type decides the extension the file gets on
    // disk.
    file->SetDocumentType(type);
    TPluginDataComponent* component = nullptr;
    if (kind == 'defo')
        component = new TDeformerComponent;
    else if (kind == 'link')
        component = new TLinkComponent;
    else
        component = new TBehaviorComponent;
    TPointerList list;
    list.Append(static_cast<TExternalComponent*>(component));
    // Decides what the page is handed: the deformer and link pages take the component itself, the
    // other two take a list, here a list of one.
    const bool single = kind == 'defo' || kind == 'link';
    std::unique_ptr<TSceneDocumentBase> writer(
        page.NewWriterDocument(*file, single ? static_cast<void*>(component) : &list));
    WriteLibraryFile(*writer, *file, type);
    // Gives up the reference from `new`. The writer is destroyed only at the end of the function,
    // after this call, so it must not depend on this reference.
    component->Release();
}

// The file type says how a component was saved, not what it is. For each kind, one folder gets
// files of all five types, each from the page's own kind and from another, and the page must list
// its own and leave out the rest.
TEST_F(BrowserPageActions, EachComponentPageListsTheFilesOfEveryTypeAComponentDocumentSavesAs) {
    const OSType types[] = {'VTBW', 'VTDF', 'VTLK', 'VTPF', 'VTBH'};
    const OSType kinds[] = {'defo', 'link', 'treb', 'post'};
    for (size_t k = 0; k < std::size(kinds); ++k) {
        // The next kind in the array, wrapping round at the end: for 'post' at index 3 it is index
        // 4 % 4 = 0, 'defo'.
        const OSType kind = kinds[k], other = kinds[(k + 1) % std::size(kinds)];
        const std::string folder = browser_test::MakeFolder(fFolder, window_test::IdText(kind).c_str());
        std::vector<std::string> expected;
        for (OSType type : types) {
            const std::string name = "Saved as " + window_test::IdText(type);
            WriteComponentFile(ShowPage(kind), kind, folder, name, type);
            expected.push_back(name);
            // A component of another kind saved as the same type stays off the page.
            WriteComponentFile(ShowPage(other), other, folder, "Other as " + window_test::IdText(type), type);
        }
        // Two files for each of the five types make 10. Fewer would mean that one file had
        // replaced another, and the list check below would then prove less.
        ASSERT_EQ(2 * std::size(types), std::distance(std::filesystem::directory_iterator(folder),
                                                      std::filesystem::directory_iterator()))
            << "each file under its own type's extension";
        TBrowserPage& page = ShowPage(kind);
        page.ScanFolder(TString255(folder.c_str()));
        ASSERT_EQ(1, page.CountFamilies()) << window_test::IdText(kind);
        std::vector<std::string> listed;
        TLibraryFamily* family = page.GetFamilies().GetFamily(1);
        // Collected in the family's own order and not sorted afterwards.
        for (int32_t i = 1; i <= family->CountItems(); ++i) {
            TString255 name;
            family->GetItem(i)->GetDisplayName(name);
            listed.emplace_back(name.GetText());
            EXPECT_EQ(kind, family->GetItem(i)->GetKind()) << name.GetText();
        }
        // Only the expected names are sorted, so the comparison also requires the page to list by
        // name: "Saved as VTBH" comes first, then VTBW, VTDF, VTLK and VTPF. The names carry no
        // extension.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, listed) << window_test::IdText(kind);
    }
}

// The apply panels --------------------------------------------------------------------------------

TEST_F(BrowserPageActions, ThePanelsSitBelowTheFileListsScrollerWhichGaveUpTheirHeight) {
    // Opened without showing the pages one by one, since the panels have to be in place once the
    // window exists and not only at a page's first showing.
    BrowserModule& module = *(fModule = &Open());
    // A page without a panel keeps its scroller as the page view has it.
    KView* plainScroller = module.FindPage('scn ')->FindSubView(kBrowserFileScrollerId);
    ASSERT_NE(nullptr, plainScroller);
    // Measured on a page without a panel and used as the height the other scrollers had before
    // theirs was installed.
    const int32_t fullHeight = plainScroller->GetSize().v;
    struct Case {
        OSType kind;
        bool panel;
        bool shadingButton; ///< the shading subsystem's apply button
    };
    const Case cases[] = {{'scn ', false, false}, {'litd', false, false}, {'camd', false, false},
                          {'post', false, false}, {'shdr', true, true},   {'defo', true, false},
                          {'treb', true, false},  {'link', true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(window_test::IdText(c.kind));
        TBrowserPage* page = module.FindPage(c.kind);
        ASSERT_NE(nullptr, page);
        KControl* button = FindApplyButton(*page);
        ASSERT_EQ(c.panel, button != nullptr);
        KView* scroller = page->FindSubView(kBrowserFileScrollerId);
        if (!c.panel) {
            EXPECT_EQ(fullHeight, scroller->GetSize().v);
            continue;
        }
        // Tells the shaders page's own button class from the plain one used on the three component
        // pages.
        EXPECT_EQ(c.shadingButton, dynamic_cast<TShaderApplyButton*>(button) != nullptr);
        KView* panel = button->GetSuperView();
        ASSERT_EQ(page, panel->GetSuperView());
        // The scroller loses exactly the panel's height: were the full height 300 and the panel
        // 40, it would have to be 260.
        EXPECT_EQ(fullHeight - panel->GetSize().v, scroller->GetSize().v);
        // Below the scroller's horizontal bar, which followed the scroller up.
        KView* bar = page->FindSubView('FHSB');
        ASSERT_NE(nullptr, bar);
        // From top to bottom, the bar starts where the scroller ends, and the panel starts
        // kApplyPanelGap below the bar. The panel takes over the scroller's left edge and width.
        EXPECT_EQ(scroller->GetLocation().v + scroller->GetSize().v, bar->GetLocation().v);
        EXPECT_EQ(bar->GetLocation().v + bar->GetSize().v + kApplyPanelGap, panel->GetLocation().v);
        EXPECT_EQ(scroller->GetLocation().h, panel->GetLocation().h);
        EXPECT_EQ(scroller->GetSize().h, panel->GetSize().h);
    }
}

TEST_F(BrowserPageActions, APanelWithoutItsApplyButtonFailsMinus5AndLeavesThePageAsItWas) {
    TBrowserPage& page = ShowPage('scn ');
    KView* scroller = page.FindSubView(kBrowserFileScrollerId);
    // Taken before the failing calls, to show that a failure leaves neither a shrunken scroller
    // nor a stray panel behind.
    const Point32 size = scroller->GetSize();
    const int32_t subviews = page.CountSubViews();
    // 18020 is a button tree without 'APLY'; 17999 is no view tree at all.
    for (int16_t tree : {int16_t(18020), int16_t(17999)}) {
        EXPECT_FAILURE(InstallApplyPanel(page, tree), -5);
        EXPECT_EQ(size, scroller->GetSize()) << tree;
        EXPECT_EQ(subviews, page.CountSubViews()) << tree;
        EXPECT_EQ(nullptr, FindApplyButton(page)) << tree;
    }
    // The component panel fits any page with the scroller.
    KControl* button = InstallApplyPanel(page, kComponentApplyPanel);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(button, FindApplyButton(page));
    EXPECT_LT(scroller->GetSize().v, size.v);
}

TEST_F(BrowserPageActions, APageWithAPanelButNoFileListRoomFailsMinus5WhenSetUp) {
    // Built by hand, with only the views AddPageLists gives it, instead of by the browser window.
    // DoPostCreate is the step that installs the panel, so the failure comes from there.
    TDeformerBrowserPage page;
    browser_test::AddPageLists(page, 'DEFP');
    EXPECT_FAILURE(page.DoPostCreate(nullptr), -5);
    EXPECT_EQ(nullptr, FindApplyButton(page));
}

TEST_F(BrowserPageActions, TheApplyButtonNeedsASelectionAndAFile) {
    TBrowserPage& page = ShowPage('defo');
    KControl* button = FindApplyButton(page);
    ASSERT_NE(nullptr, button);
    struct Case {
        bool hasSelection, nodeSelected, fileSelected, enabled;
    };
    // Each of the first three rows lacks one condition: no current selection, a selection without
    // nodes, and no selected file. Only the last row meets them all.
    const Case cases[] = {{false, false, true, false},
                          {true, false, true, false},
                          {true, true, false, false},
                          {true, true, true, true}};
    auto* item =
        ListAndSelect(page, new TGivenItem<TDeformerLibraryItem>(&page, new TDeformerComponent), "Bend");
    for (const Case& c : cases) {
        // Each case starts from an empty selection, so a node chosen for one row does not carry
        // over to the next.
        fSelection.DeselectAll(false, false, false);
        if (c.nodeSelected) Select({fTree.a});
        fManager->SetCurrentSelection(c.hasSelection ? &fSelection : nullptr);
        TBrowserFileListView* files = page.GetFileList();
        if (c.fileSelected)
            files->SelectCell(files->CellOfItem(item), false, false, true);
        else
            files->DeselectAll(false);
        // Called after all three inputs are set, so the button is judged on the complete case and
        // not on the state halfway through.
        page.UpdateApplyButton();
        EXPECT_EQ(c.enabled, IsEnabled(button)) << c.hasSelection << c.nodeSelected << c.fileSelected;
    }
}

TEST_F(BrowserPageActions, TheShadersApplyButtonAsksTheSelectionsViewModule) {
    TBrowserPage& page = ShowPage('shdr');
    KControl* button = FindApplyButton(page);
    ASSERT_NE(nullptr, button);
    // The item has no object, which shows that enabling the button depends on a file being
    // selected and not on reading it.
    auto* item = ListAndSelect(page, new TGivenItem<TShaderLibraryItem>(&page, nullptr), "Wood");
    TShaderTarget target;
    struct Case {
        ModuleBase* viewModule;
        intptr_t answer;
        bool fileSelected, enabled;
    };
    // The module accepts, the module refuses, no file is selected, and there is no view module. In
    // the last row the target's answer of 1 must not count, since nobody is there to be asked.
    const Case cases[] = {{&target, 1, true, true},
                          {&target, 0, true, false},
                          {&target, 1, false, false},
                          {nullptr, 1, true, false}};
    Select({fTree.a}); // nodes do not count here: the module decides
    for (const Case& c : cases) {
        target.answer = c.answer;
        fSelection.SetViewModule(c.viewModule);
        TBrowserFileListView* files = page.GetFileList();
        if (c.fileSelected)
            files->SelectCell(files->CellOfItem(item), false, false, true);
        else
            files->DeselectAll(false);
        page.UpdateApplyButton();
        EXPECT_EQ(c.enabled, IsEnabled(button)) << (c.viewModule != nullptr) << c.answer << c.fileSelected;
    }
    // `target` is a local, so the fixture's module takes its place again before the test ends.
    fSelection.SetViewModule(&fViewModule);
}

// Apply ------------------------------------------------------------------------------------------

TEST_F(BrowserPageActions, ApplyOnTheDeformerPageSetsEverySelectedNodeInOneUndoableCommand) {
    TBrowserPage& page = ShowPage('defo');
    auto* deformer = new TDeformerComponent;
    // Read while the item surely holds the deformer. Copies keep the number, so it shows later
    // where a node's deformer came from.
    const int32_t serial = deformer->GetSerialNumber();
    ListAndSelect(page, new TGivenItem<TDeformerLibraryItem>(&page, deformer), "Twist");
    auto* old = new TDeformerComponent;
    const int32_t oldSerial = old->GetSerialNumber();
    // Node a starts with a deformer and b with none, so undoing has to cover both cases: putting
    // an old one back and leaving a node without one.
    fTree.a->SetDeformer(old);
    Select({fTree.a, fTree.b});
    page.UpdateApplyButton();
    KControl* button = FindApplyButton(page);
    ASSERT_TRUE(IsEnabled(button));

    Recorder().recording = true;
    // The button is passed as the event's sender, which is what the page checks. Apply changes the
    // nodes at once and posts the command afterwards; since the command is only recorded, the
    // checks up to DoIt() see the nodes as Apply itself left them.
    page.DoEvent(kBrowserApplyEvent, button, nullptr);
    Recorder().recording = false;
    std::unique_ptr<KCommand> posted = Recorder().TakePosted();
    auto* command = dynamic_cast<TSelectionPropertiesCommand*>(posted.get());
    ASSERT_NE(nullptr, command) << "one properties command for both nodes";
    EXPECT_TRUE(command->CanUndo());
    for (TSceneNode* node : {static_cast<TSceneNode*>(fTree.a), static_cast<TSceneNode*>(fTree.b)}) {
        ASSERT_NE(nullptr, node->GetDeformer());
        EXPECT_EQ(serial, node->GetDeformer()->GetSerialNumber());
        EXPECT_NE(deformer, node->GetDeformer()) << "each node has a copy of its own";
    }
    EXPECT_EQ(nullptr, fTree.c->GetDeformer()) << "not selected";
    EXPECT_NE(fTree.a->GetDeformer(), fTree.b->GetDeformer());

    // The nodes already have their new deformers, so doing the command records the state after the
    // change, one copy for each of the two nodes. Redoing later depends on these.
    command->DoIt();
    EXPECT_EQ(2, command->CountAfterCopies());
    // Goes back to the state from before Apply: a has its old deformer by serial number, and b has
    // none.
    command->UndoIt();
    ASSERT_NE(nullptr, fTree.a->GetDeformer());
    EXPECT_EQ(oldSerial, fTree.a->GetDeformer()->GetSerialNumber()) << "the snapshot's deformer is back";
    EXPECT_EQ(nullptr, fTree.b->GetDeformer());
    command->RedoIt();
    EXPECT_EQ(serial, fTree.a->GetDeformer()->GetSerialNumber());
    EXPECT_EQ(serial, fTree.b->GetDeformer()->GetSerialNumber());

    // Events other than the button's go to the base: nothing is applied or posted.
    Recorder().recording = true;
    // The same event without the button as its sender must not count as a click, although a file
    // and nodes are still selected.
    page.DoEvent(kBrowserApplyEvent, nullptr, nullptr);
    Recorder().recording = false;
    EXPECT_TRUE(Recorder().posted.empty());
}

TEST_F(BrowserPageActions, ApplyOnTheBehaviourAndLinkPagesChangesTheNodesToo) {
    // Behaviours are appended, a copy of each for each node.
    TBrowserPage& behaviors = ShowPage('treb');
    auto* behavior = new TBehaviorComponent;
    /// A behaviour file whose list holds the one behaviour.
    struct TListItem final : TBehaviorLibraryItem {
        TListItem(TBrowserPage* page, TExternalComponent* component)
            : TBehaviorLibraryItem(page), one(component) {}
        ~TListItem() override { one->Release(); }
        void* GetObject() override {
            // Each call makes a new list holding one more reference to the behaviour, so the
            // caller gets a list of its own and the item keeps its reference for the next call.
            auto* copy = new TPointerList;
            one->AddRef();
            copy->Append(one);
            return copy;
        }
        TExternalComponent* one;
    };
    ListAndSelect(behaviors, new TListItem(&behaviors, behavior), "Spin");
    Select({fTree.a});
    // Stays on through both applies and the change to the link page in between, so the final count
    // of 2 also shows that changing the page posted nothing.
    Recorder().recording = true;
    behaviors.DoEvent(kBrowserApplyEvent, FindApplyButton(behaviors), nullptr);
    TBehaviorList* added = fTree.a->GetBehaviors();
    ASSERT_NE(nullptr, added);
    ASSERT_EQ(1, added->Count());
    // Same serial number but another address: the node got a copy and not the file's own
    // behaviour.
    EXPECT_EQ(behavior->GetSerialNumber(), added->ItemAt(1)->GetSerialNumber());
    EXPECT_NE(static_cast<TPluginDataComponent*>(behavior), added->ItemAt(1));

    // A link replaces the node's link.
    TBrowserPage& links = ShowPage('link');
    auto* link = new TLinkComponent;
    ListAndSelect(links, new TGivenItem<TLinkLibraryItem>(&links, link), "Chain");
    // Node a is still selected from the behaviour page, because the selection belongs to the
    // manager and not to a page.
    links.DoEvent(kBrowserApplyEvent, FindApplyButton(links), nullptr);
    Recorder().recording = false;
    ASSERT_NE(nullptr, fTree.a->GetLink());
    EXPECT_EQ(link->GetSerialNumber(), fTree.a->GetLink()->GetSerialNumber());
    EXPECT_EQ(2u, Recorder().posted.size()) << "one command per Apply";
    for (auto& command : Recorder().posted)
        EXPECT_NE(nullptr, dynamic_cast<TSelectionPropertiesCommand*>(command.get()));
    // Destroys the recorded commands while the nodes they refer to still exist. TakePosted() would
    // not do here, as it accepts a single command.
    Recorder().posted.clear();
}

// The family and file commands ------------------------------------------------------------------------

/// The folder the stand-in chooser answers; empty: the user cancels.
std::string gChosen;

bool ChooseGiven(TString& folder) {
    // Returning false stands for a cancelled dialog, and `folder` is left as it came.
    if (gChosen.empty()) return false;
    folder.SetText(gChosen.c_str());
    return true;
}

TEST_F(BrowserPageActions, AddingAChosenFolderMakesItASelectedStoredFamily) {
    TBrowserPage& page = ShowPage('scn ');
    // Replaces the folder dialog, so that kAddFamily runs without a user. The fixture's destructor
    // takes the function out again.
    SetBrowserFolderChooser(&ChooseGiven);
    const std::string first = browser_test::MakeFolder(fFolder, "First");
    const std::string second = browser_test::MakeFolder(fFolder, "Second");
    gChosen.clear();
    // The command counts as handled even when the choice is cancelled; only the number of families
    // shows that nothing was added.
    EXPECT_TRUE(fModule->DoCommand(kAddFamily));
    EXPECT_EQ(0, page.CountFamilies()) << "cancelled";
    // First and Second make two families. "First/" names the first folder again, and the slash at
    // its end must not make it a third; that family is rescanned and becomes the selected one.
    for (const std::string& folder : {first, second, first + "/"}) {
        gChosen = folder;
        EXPECT_TRUE(fModule->DoCommand(kAddFamily));
    }
    ASSERT_EQ(2, page.CountFamilies()) << "a folder that is a family already is rescanned";
    EXPECT_EQ(page.GetFamilies().GetFamily(1), page.GetFamilyList()->GetSelectedFamily());

    // Rescanning the selected family lists what its folder holds now, in its place.
    browser_test::WriteSceneFile(fFolder, "Second/Table.tsc");
    page.GetFamilyList()->SelectCell({2, 1}, false, false, true);
    EXPECT_TRUE(fModule->DoCommand(kRescanFamily));
    ASSERT_EQ(2, page.CountFamilies());
    EXPECT_EQ(second, page.GetFamilyPath(2));
    EXPECT_EQ(1, page.GetFamilies().GetFamily(2)->CountItems());
    // Selects the first family again, which is the one kRemoveFamily takes away further down.
    page.GetFamilyList()->SelectCell({1, 1}, false, false, true);
    EXPECT_EQ(page.GetFamilies().GetFamily(1), page.GetFamilyList()->GetSelectedFamily());
    // Kept and read again after the removal, so storing the paths has to update this list in place
    // and not put a new one in the record.
    const TDynamicArray* stored = fModule->GetPrefs().familyPaths[PageListIndex('OBJP')];
    ASSERT_NE(nullptr, stored);
    ASSERT_EQ(2, stored->Count());
    EXPECT_STREQ(first.c_str(), reinterpret_cast<const char*>(stored->Get(1)));
    EXPECT_STREQ(second.c_str(), reinterpret_cast<const char*>(stored->Get(2)));

    // Removing the selected family keeps its folder and files on disk, and stores the rest.
    browser_test::WriteSceneFile(fFolder, "First/Chair.tsc");
    EXPECT_TRUE(fModule->DoCommand(kRemoveFamily));
    ASSERT_EQ(1, page.CountFamilies());
    EXPECT_EQ(second, page.GetFamilyPath(1));
    EXPECT_TRUE(std::filesystem::exists(first + "/Chair.tsc"));
    // Removing stored the paths without a separate call: First is gone and Second has moved up to
    // entry 1.
    ASSERT_EQ(1, stored->Count());
    EXPECT_STREQ(second.c_str(), reinterpret_cast<const char*>(stored->Get(1)));
    gChosen.clear();
}

TEST_F(BrowserPageActions, OpeningOpensTheSelectedFileOnly) {
    TBrowserPage& page = ShowPage('defo');
    EXPECT_TRUE(fModule->DoCommand(kOpenFile)) << "nothing selected: nothing to open";
    auto* item = ListAndSelect(page, new TGivenItem<TDeformerLibraryItem>(&page, nullptr), "Bend");
    // The item's Open() only counts, so no document window appears and the missing object does not
    // matter. Exactly one opening is expected for one command.
    EXPECT_TRUE(fModule->DoCommand(kOpenFile));
    EXPECT_EQ(1, item->opened);
}

TEST_F(BrowserPageActions, FileInformationShowsTheSelectedFilesDialog) {
    TBrowserPage& page = ShowPage('defo');
    auto* item = ListAndSelect(page, new TGivenItem<TDeformerLibraryItem>(&page, nullptr), "Bend");
    std::string shown;
    // Set up before the command, because a modal dialog does not return until it is closed. The
    // function reads the name while the dialog is up, and the cancel item then ends it. If no
    // dialog came, `shown` would stay empty.
    window_test::AnswerModalDialog(Application(), kCancelItem, [&shown](KWindow& dialog) {
        if (auto* name = dynamic_cast<KStaticText*>(dialog.FindSubView('NAME'))) {
            TString255 text;
            name->GetText(text);
            shown = text.GetText();
        }
    });
    EXPECT_TRUE(fModule->DoCommand(kFileInformation));
    EXPECT_EQ("Bend", shown) << "the dialog of the selected file";
    EXPECT_EQ(item, page.GetSelectedItem());
}

TEST_F(BrowserPageActions, TheCurrentShaderIsTheSelectedShaderFilesObject) {
    TBrowserPage& page = ShowPage('shdr');
    // With no file selected there is no shader to hand out, so the request fails instead of
    // answering null.
    EXPECT_FAILURE(fModule->HandleMessage(BrowserMessage::kCurrentShader, 0), -5);
    auto* shader = new TBehaviorComponent; // any component stands for the file's shader here
    ListAndSelect(page, new TGivenItem<TShaderLibraryItem>(&page, shader), "Marble");
    const intptr_t answer = fModule->HandleMessage(BrowserMessage::kCurrentShader, 0);
    // The answer is the component's address as a number, so the expected pointer has to be
    // converted to TExternalComponent* first to be the same address.
    EXPECT_EQ(reinterpret_cast<intptr_t>(static_cast<TExternalComponent*>(shader)), answer);
    // The item holds the first reference and the answer added a second. Releasing the asker's
    // leaves 1, the item's own, which its destructor gives up.
    EXPECT_EQ(1u, shader->Release()) << "the asker got a reference of its own";
}

// The screen ------------------------------------------------------------------------------------------

TEST_F(BrowserPageActions, TheDeformerPageOnTheScreen) {
    TBrowserPage& page = ShowPage('defo');
    auto* item = ListAndSelect(page, new TGivenItem<TDeformerLibraryItem>(&page, nullptr), "Twist");
    (void)item;
    Select({fTree.a});
    // The selected file and node come first, so that the page is painted with its apply button
    // enabled.
    page.UpdateApplyButton();
    KWindow* window = page.GetWindow();
    ASSERT_NE(nullptr, window);
    // The picture is taken from a platform window, so one has to exist; a window that is open
    // already is left as it is.
    if (!window->GetWindowPeer()) window->Open();
    ASSERT_NE(nullptr, window->GetWindowPeer());
    window->SetSize({380, 440}, true); // room for the whole page under the caption and menu
    window->InvalidateAll();
    // Lets the pending paint messages run first, since InvalidateAll only asks for painting.
    // Without this the picture could show the window before its new size.
    winapi::testing::RunUntilIdle();
    // Writes the picture for a person to look at; no expectation compares it with another. The
    // folder comes from a macro set outside the source.
    win32_test::DumpWindow(*window, std::string(TESSERA_ORGANIZER_DUMP_DIR) + "/browser-deformer-page.png");
}

} // namespace

} // namespace BrowserPageClassesTestFile
