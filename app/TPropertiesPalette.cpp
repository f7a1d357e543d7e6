// app/TPropertiesPalette.cpp
#include "app/TPropertiesPalette.h"

#include "app/ProgramCommandNames.h"
#include "app/PropertyCommands.h"
#include "app/TDocumentManager.h"
#include "app/TPropPalPage.h"
#include "app/TSceneApplication.h"
#include "app/TSelectionPropertiesCommand.h"
#include "components/ModuleBase.h"
#include "components/ModuleHost.h"
#include "controls/AlertWithSkip.h"
#include "controls/KButton.h"
#include "controls/KControl.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KViewServer.h"
#include "rendering/TRenderSession.h"
#include "scene/TMaster.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "scene/TTreeItem.h"

#include <memory>
#include <utility>

namespace {

// The constructor copies autoApply and showInView from here into the palette and `WritePrefs`
// copies them back. Both alerts take the same alertSkip field by address, so they share one skip
// state.
TPropPalPrefs gPrefs;
// Set by the constructor and cleared by the destructor. The refresh hook has no other way to reach
// the palette, so it tests this for null.
TPropertiesPalette* gPalette = nullptr;

/// The first tab of each tab set when it is made.
constexpr int32_t kLightTab = 3;

/// Which page serves a request code of a selected parameter; 'tab1' selects the first tab.
struct Request {
    int32_t code;
    OSType pageId;
};
constexpr OSType kFirstTab = 'tab1';
// `ShowPageFor` scans from the top and takes the first match. Several codes may lead to one page:
// 'TRAN' and 'XYZS' both open 'TRNS'. The page is looked for in the shown tab set only, so a
// request for a page that set lacks changes nothing.
constexpr Request kRequests[] = {{'BehL', 'BERT'}, {'CAMC', 'CAME'},    {'DEFO', 'DEFO'},   {'GELC', 'GEL '},
                                 {'LINK', 'LINK'}, {'LITC', 'LITE'},    {'SHAD', 'SHAD'},   {'TRAN', 'TRNS'},
                                 {'XYZS', 'TRNS'}, {'dtaL', 'MISC'},    {'fleF', 'REND'},   {'fraF', 'REND'},
                                 {'shdF', 'SHDW'}, {'CAST', kFirstTab}, {'EXIS', kFirstTab}};

/// The tab set of a node and the tab it opens on; 0 keeps the current set.
struct TabChoice {
    int16_t set = 0;
    int32_t tab = 1;
};

// The kind decides first, and the subtype matters for object nodes only. A light gives {8502, 3};
// a primitive instance gives {8508, 2} when its master has a parameter view and {8501, 2}
// otherwise. An unlisted kind or subtype gives set 0, on which `ShowPages` leaves the content in
// place.
TabChoice TabSetForNode(TSceneNode* node) {
    switch (node->GetKind()) {
    case kGroupNodeKind:
        return {8506, 2};
    case kBoxNodeKind:
        return {8504, 1};
    case kObjectNodeKind:
        break;
    default:
        return {};
    }
    auto* object = dynamic_cast<TObjectNode*>(node);
    switch (object ? object->GetSubtype() : 0) {
    case kPrimitiveInstanceSubtype: {
        TMaster* master = object->GetMaster();
        // The cast is needed because the conditional yields an int, which the braces would refuse
        // to narrow to int16_t. A primitive without a master counts as one without a parameter
        // view.
        return {int16_t(master && master->HasParameterView() ? 8508 : 8501), 2};
    }
    case kSceneInstanceSubtype:
        return {8510, 2};
    case kCameraSubtype:
        return {8503, 3};
    case kLightSubtype:
        return {8502, kLightTab};
    default:
        return {};
    }
}

/// The title item of an object's subtype in 'STR#' 8560.
int16_t SubtypeTitleItem(int32_t subtype) {
    switch (subtype) {
    case kPrimitiveInstanceSubtype:
        return 7;
    case kSceneInstanceSubtype:
        return 8;
    case kCameraSubtype:
        return 10;
    case kLightSubtype:
        return 9;
    // 0 stands for no title text; `UpdateTitle` tests for it and leaves the item out.
    default:
        return 0;
    }
}

void AppendItem(TString255& title, int16_t item) {
    TString255 text;
    GetIndexedString(text, kPaletteTitleTexts, item);
    title.Append(text);
}

ModuleBase* EditingModuleOf(TSelection* selection) {
    // The view module wins over the modeler module. The result can be null even with a selection,
    // so callers test it.
    if (!selection) return nullptr;
    return selection->GetViewModule() ? selection->GetViewModule() : selection->GetModelerModule();
}

TSelection* CurrentSelection() {
    TDocumentManager* manager = GetDocumentManager();
    return manager ? manager->GetCurrentSelection() : nullptr;
}

/// The plug-in modules' call: the palette rebuilds its pane.
void RefreshPaletteHook() {
    if (gPalette) gPalette->Notify(nullptr, 0, 0);
}

/// Clones a master or node before an apply; releases it unless handed over.
class TMasterClone {
public:
    // The clone must be made before a page writes into the master, because it carries the old
    // state that the command receives.
    explicit TMasterClone(TMaster* master) : fClone(master->Clone(1)) {}
    ~TMasterClone() {
        if (fClone) fClone->Release();
    }
    TMaster* Release() { return std::exchange(fClone, nullptr); }

private:
    TMaster* fClone;
};

class TNodeClone {
public:
    explicit TNodeClone(TSceneNode* node) : fClone(static_cast<TSceneNode*>(node->Clone(1, nullptr))) {}
    ~TNodeClone() {
        // A node clone is disposed of as a whole subtree, where a master clone just drops its
        // reference.
        if (fClone) TTreeItem::DisposeSubtree(fClone, nullptr);
    }
    // Handing the clone over leaves null behind, so the destructor does not dispose of what the
    // command now holds.
    TSceneNode* Release() { return std::exchange(fClone, nullptr); }

private:
    TSceneNode* fClone;
};

/// Sets a flag for its lifetime; clears it on every exit.
class TFlagScope {
public:
    explicit TFlagScope(bool& flag) : fFlag(flag) { fFlag = true; }
    // The flag becomes false, not its earlier value. A second scope on the same flag inside a
    // first would therefore end the first one's protection early.
    ~TFlagScope() { fFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& fFlag;
};

} // namespace

TPropPalPrefs& GetPropPalPrefs() {
    return gPrefs;
}

TPropertiesPalette* GetPropertiesPalette() {
    return gPalette;
}

// Construction ------------------------------------------------------------------------------------

TPropertiesPalette::TPropertiesPalette() {
    fAutoApply = gPrefs.autoApply != 0 ? 1 : 0;
    fShowInView = gPrefs.showInView != 0 ? 1 : 0;
    gPalette = this;
    // The hooks are read, changed in one field and written back whole, so the entries set by
    // others survive.
    TModuleHostHooks hooks = GetModuleHostHooks();
    hooks.refreshPropertiesPalette = &RefreshPaletteHook;
    SetModuleHostHooks(hooks);
}

TPropertiesPalette::~TPropertiesPalette() {
    // The pages belong to the cache: no tab set deletes them.
    FreePropertyPageCache();
    for (KView*& set : fTabSets) {
        // The set in `fContent` is still a subview of the content host and is left to the view
        // tree. The other sets were taken out of the host or never put in, so they are deleted
        // here.
        if (set && set != fContent) delete set;
        set = nullptr;
    }
    if (fMessageView && fMessageView != fContent) delete fMessageView;
    // When a later palette has taken over `gPalette`, neither the pointer nor the hook is touched.
    // The hook is likewise cleared only while it is still this palette's function.
    if (gPalette == this) {
        gPalette = nullptr;
        TModuleHostHooks hooks = GetModuleHostHooks();
        if (hooks.refreshPropertiesPalette == &RefreshPaletteHook) hooks.refreshPropertiesPalette = nullptr;
        SetModuleHostHooks(hooks);
    }
    if (TDocumentManager* manager = GetDocumentManager()) manager->ForgetFloatingWindow(this);
}

OSType TPropertiesPalette::GetWindowID() {
    return kPropertiesPaletteKind;
}

void TPropertiesPalette::DoPostCreate(KContentHandler* document) {
    ToggleFloatWindow::DoPostCreate(document);
    fContentHost = FindSubView('CONT');
    fApplyArea = FindSubView('APPN');
    fAutoBox = dynamic_cast<KCheckBox*>(FindSubView('AUTO'));
    fApplyButton = dynamic_cast<KControl*>(FindSubView('APLY'));
    fRevertButton = dynamic_cast<KControl*>(FindSubView('REST'));
    // `SetContent` uses the content host without a test, so creation fails here when one of the
    // five views is absent.
    if (!fContentHost || !fApplyArea || !fAutoBox || !fApplyButton || !fRevertButton) Failure(-5, 0);
    // These three sets are made up front; the others are made by `ShowTabSet` when first needed.
    // The second argument is the tab each one opens on.
    MakeTabSet(8501, 2);
    MakeTabSet(8502, 3);
    MakeTabSet(8503, 3);
    UpdateButtons(false);
}

// Following the selection -------------------------------------------------------------------------

void TPropertiesPalette::Notify(TScene* sender, int32_t code, intptr_t data) {
    // An invalidation of a node that is not on display needs no reload. Only `fShownNode` is
    // compared, so the second node of a pair does not pass this test.
    if (code == kPaletteNodeInvalidatedNotice && reinterpret_cast<TSceneNode*>(data) != fShownNode) return;
    if (fUpdatePending) return;
    // Notices are merged: until the posted command reaches `UpdateForSelection`, further ones are
    // dropped and the first one's arguments stand. Little is lost, because the update reads the
    // current selection afresh. Without an application nothing is posted, and the flag is taken
    // back so that it cannot block later notices.
    fUpdatePending = true;
    if (KApplication* application = GetApplication())
        application->PostCommand(new TPropPalUpdateCommand(this, sender, code, data));
    else
        fUpdatePending = false;
}

void TPropertiesPalette::ClearCases() {
    // `GetCase` derives the case from these four pointers, so all of them go before new ones are
    // set. A leftover module source, for instance, would hide a newly shown node.
    fShownNode = fSecondNode = nullptr;
    fShownMaster = nullptr;
    fModuleSource = nullptr;
}

void TPropertiesPalette::UpdateForSelection(TScene* sender, int32_t code, intptr_t data) {
    if (!fUpdatePending) return;
    // Cleared before the work, so a notice that arrives while pages load can post a new update.
    fUpdatePending = false;
    TSelection* selection = CurrentSelection();
    // 1: the same-time rule, which only counts for the time notice.
    bool sameTime = false;
    ModuleBase* hierarchy = selection ? selection->GetHierarchyModule() : nullptr;
    if (hierarchy) {
        TDocumentManager* manager = GetDocumentManager();
        TSceneNode* root = manager ? manager->GetModuleObject(hierarchy) : nullptr;
        if (TScene* scene = root ? root->GetScene() : nullptr) {
            const int32_t time = scene->GetTime();
            // The time is recorded on every update that finds a scene, whatever the notice. If the
            // last update saw time 30 and a time notice arrives with the scene still at 30,
            // `sameTime` holds and an unchanged item is not loaded again.
            sameTime = time == fLastSceneTime;
            fLastSceneTime = time;
        }
    }
    sameTime = sameTime && code == kPaletteSceneTimeNotice;
    // 2: nothing selected.
    if (!selection) {
        ClearCases();
        ShowPages(sender, code, data, true);
        return;
    }
    // 3: a module other than the perspective module shows its own view.
    ModuleBase* module = EditingModuleOf(selection);
    TModuleInfo* info = module ? module->GetModuleInfo() : nullptr;
    if (!module || !info || info->GetID() != 'pers') {
        ClearCases();
        // `module` may be null here. `GetCase` then finds no pointer set and answers None, so the
        // message view appears instead of a module's view.
        fModuleSource = module;
        ShowPages(sender, code, data, true);
        return;
    }
    // 4: the perspective module; the hierarchy's panes when it was used last.
    KWindow* hierarchyWindow = hierarchy ? hierarchy->GetWindow() : nullptr;
    // The hierarchy counts only when it has a window and the editing view is not the active one.
    // Otherwise the number of selected nodes decides.
    const bool hierarchyLast = hierarchyWindow && !selection->IsEditingViewActive();
    bool byCount = !hierarchyLast;
    if (hierarchyLast && hierarchyWindow->FindSubView('Objs')) {
        TMaster* master = nullptr;
        int32_t parameter = 0;
        selection->GetSelectedMasterParameter(master, parameter);
        if (!master) master = selection->FirstSelectedMaster();
        // The comparison must come before `ClearCases`, since it reads the pointers that call
        // wipes. A null master is never the same, because the case would not be Master, so the
        // message is shown again.
        const bool same = sameTime && master == fShownMaster && GetCase() == Case::Master;
        ClearCases();
        fShownMaster = master;
        if (!same) ShowPages(sender, code, data, true);
        // This follows `ShowPages` because it picks a tab in the set that is shown by then.
        if (parameter != 0) ShowPageFor(parameter);
    } else if (hierarchyLast && hierarchyWindow->FindSubView('hier')) {
        TSceneNode* node = nullptr;
        int32_t parameter = 0;
        selection->GetSelectedNodeParameter(node, parameter);
        if (node) {
            const bool same = sameTime && node == fShownNode && GetCase() == Case::Node;
            ClearCases();
            fShownNode = node;
            if (!same) ShowPages(sender, code, data, true);
            ShowPageFor(parameter);
        } else {
            // The node pane is in front but yields no selected node, so the choice falls back to
            // the selection's count.
            byCount = true;
        }
    } else if (hierarchyLast) {
        ClearCases();
        ShowPages(sender, code, data, true);
    }
    if (byCount) {
        const int32_t count = selection->Count();
        // `At` counts from 1. One selected node fills `first`, two fill both, and with none or
        // with three or more both stay null, which leads to the message view.
        TSceneNode* first = count == 1 || count == 2 ? selection->At(1) : nullptr;
        TSceneNode* second = count == 2 ? selection->At(2) : nullptr;
        // The count is tested as well as the pointers: with five nodes selected both pointers are
        // null and could match an earlier empty state.
        const bool same = sameTime && count <= 2 && first == fShownNode && second == fSecondNode &&
                          !fShownMaster && !fModuleSource;
        ClearCases();
        fShownNode = first;
        fSecondNode = second;
        if (!same) ShowPages(sender, code, data, true);
    }
    // Also reached when the pages were not loaded again, so the view still gets the current page's
    // item.
    ShowItemInView();
}

TPropertiesPalette::Case TPropertiesPalette::GetCase() const {
    // The order matters: a module source outranks a master, and a pair is tested before a single
    // node because both have `fShownNode` set.
    if (fModuleSource) return Case::ModuleView;
    if (fShownMaster) return Case::Master;
    if (fShownNode && fSecondNode) return Case::Pair;
    if (fShownNode) return Case::Node;
    return Case::None;
}

// Choosing and loading pages ----------------------------------------------------------------------

KView* TPropertiesPalette::GetTabSet(int16_t id) const {
    for (size_t i = 0; i < kPaletteTabSets.size(); ++i)
        if (kPaletteTabSets[i] == id) return fTabSets[i];
    return nullptr;
}

TPropPalTabView* TPropertiesPalette::GetShownTabView() const {
    // Null for the message view and for a module's own view. Callers use this to tell whether
    // there are pages to load, apply or ask.
    if (!fContent || fContent == fMessageView) return nullptr;
    for (KView* set : fTabSets)
        if (set && set == fContent) return dynamic_cast<TPropPalTabView*>(set->FindSubView('TABV'));
    return nullptr;
}

TPropPalPage* TPropertiesPalette::GetCurrentPage() const {
    TPropPalTabView* tabs = GetShownTabView();
    return tabs ? tabs->GetCurrentPropPage() : nullptr;
}

KView* TPropertiesPalette::MakeTabSet(int16_t id, int32_t firstTab) {
    size_t slot = 0;
    while (slot < kPaletteTabSets.size() && kPaletteTabSets[slot] != id) ++slot;
    if (slot == kPaletteTabSets.size()) return nullptr;
    // A set that exists is returned as it is and `firstTab` is ignored, so it keeps the tab that
    // was last current.
    if (fTabSets[slot]) return fTabSets[slot];
    KView* set = GetViewServer().MakeViewTree(GetDocument(), nullptr, kPaletteTabSetView, {0, 0}, true);
    fTabSets[slot] = set;
    // A new set stays hidden until `SetContent` puts it into the host.
    set->SetShown(false, false);
    auto* tabs = dynamic_cast<TPropPalTabView*>(set->FindSubView('TABV'));
    if (!tabs) Failure(-5, 0);
    tabs->LoadTabs(id);
    if (firstTab <= tabs->GetTabCount()) tabs->SelectTab(firstTab);
    return set;
}

void TPropertiesPalette::SetContent(KView* view) {
    if (view == fContent) return;
    if (fContent) {
        // The old view is only taken out and hidden, not deleted. Tab sets and the message view
        // are kept in their own fields and come back later.
        fContentHost->RemoveSubView(fContent);
        fContent->SetShown(false, false);
    }
    fContent = view;
    if (view) {
        fContentHost->AddSubView(view);
        // The view takes the host's present size, as the host may have been resized while the view
        // was outside it.
        view->SetFrame(fContentHost->GetExtent(), false, true);
        view->SetShown(true, false);
    }
    AdjustFrames();
    InvalidateAll();
}

void TPropertiesPalette::ShowTabSet(int16_t id, int32_t firstTab) {
    KView* set = MakeTabSet(id, firstTab);
    if (!set) return;
    if (set != fContent) {
        // The tab sets share the cached pages, and another set may hold them now. They are fetched
        // before the set becomes the content. A set that is already shown needs no fetch.
        if (auto* tabs = dynamic_cast<TPropPalTabView*>(set->FindSubView('TABV'))) tabs->TakePages();
        SetContent(set);
    }
}

void TPropertiesPalette::ShowMessage() {
    if (!fMessageView)
        fMessageView =
            GetViewServer().MakeViewTree(GetDocument(), nullptr, kPaletteMessageView, {0, 0}, true);
    TSelection* selection = CurrentSelection();
    bool empty = true;
    if (selection) {
        // The same test as in `UpdateForSelection`: in the master pane the selected masters count,
        // elsewhere the selected nodes. Message 1 says nothing is selected; message 2 covers a
        // selection the palette has no pages for, such as three nodes.
        const bool mastersShown = !selection->IsEditingViewActive() && selection->GetHierarchyModule() &&
                                  selection->GetHierarchyModule()->GetWindow() &&
                                  selection->GetHierarchyModule()->GetWindow()->FindSubView('Objs');
        empty = mastersShown ? selection->FirstSelectedMaster() == nullptr : selection->IsEmpty();
    }
    if (auto* text = dynamic_cast<KStaticText*>(fMessageView->FindSubView('MESS')))
        text->SetTextFromList(kPaletteMessages, empty ? 1 : 2, false);
    SetContent(fMessageView);
}

void TPropertiesPalette::ShowPages(TScene*, int32_t, intptr_t, bool loadAll) {
    // A reload during an apply would overwrite edits in pages that have not been written yet and
    // clear their changed flags.
    if (fApplying) return;
    // Filling controls can send the same events as a user's edit. While this flag is set,
    // `DoEvent` does not treat them as edits, so loading triggers no apply and lights no buttons.
    TFlagScope loading(fLoading);
    // While the shown node's scene plays, only what is seen is loaded (a master: never).
    const bool visibleOnly = !loadAll || (GetCase() != Case::Master && IsScenePlaying(fShownNode, false));
    SetTarget(nullptr);
    UpdateTitle();
    // The tab view is looked up when the lambda runs, not when it is made, because `ShowTabSet`
    // may have changed the content in between.
    auto forPages = [&](auto&& load) {
        TPropPalTabView* tabs = GetShownTabView();
        if (!tabs) return;
        for (int32_t number = 1; number <= tabs->GetTabCount(); ++number) {
            TPropPalPage* page = tabs->GetPropPage(number);
            if (page && (!visibleOnly || page->IsShown())) load(*page);
        }
    };
    switch (GetCase()) {
    case Case::Master:
        ShowTabSet(fShownMaster->GetShading() ? 8505 : 8509, 1);
        forPages([&](TPropPalPage& page) { page.LoadMaster(fShownMaster); });
        break;
    case Case::Pair:
        ShowTabSet(8507, 1);
        forPages([&](TPropPalPage& page) { page.LoadNodeAndNode(fShownNode, fSecondNode); });
        break;
    case Case::Node: {
        const TabChoice choice = TabSetForNode(fShownNode);
        // With set 0 the content stays and its pages, if it has some, load this node.
        if (choice.set != 0) ShowTabSet(choice.set, choice.tab);
        forPages([&](TPropPalPage& page) { page.Load(fShownNode); });
        break;
    }
    case Case::ModuleView: {
        bool openPalette = false;
        auto* view = reinterpret_cast<KView*>(fModuleSource->QueryNumericalView(openPalette));
        if (!view) {
            ShowMessage();
            break;
        }
        if (view != fContent) SetContent(view);
        // Sent on every update, also when the view was already in place, so the module's view can
        // refresh itself.
        view->DoEvent(kPaletteModuleViewShowEvent, this, nullptr);
        if (openPalette) Open();
        break;
    }
    case Case::None:
        ShowMessage();
        break;
    }
    if (fApplyArea) fApplyArea->SetShown(fContent && fContent != fMessageView, false);
    // Loading has cleared the changed flags of the loaded pages, so the buttons are worked out
    // again from the flags.
    UpdateButtons(false);
    UpdateShowInViewControl();
    InvalidateAll();
}

void TPropertiesPalette::ShowPageFor(int32_t code) {
    TPropPalTabView* tabs = GetShownTabView();
    if (!tabs) return;
    for (const Request& request : kRequests) {
        if (request.code != code) continue;
        // `FindTabOfPageId` answers 0 when the shown set lacks the page, and the range test below
        // then leaves the current tab alone. For 'XYZS' it looks for 'TRNS'; for 'CAST' the tab is
        // 1 without a search.
        const int32_t tab = request.pageId == kFirstTab ? 1 : tabs->FindTabOfPageId(request.pageId);
        if (tab >= 1 && tab <= tabs->GetTabCount() && tab != tabs->GetCurrentTab()) tabs->SelectTab(tab);
        return;
    }
}

void TPropertiesPalette::RemoveModuleView(KView* view) {
    // Only the view on display is let go. Clearing `fContent` keeps a later `SetContent` from
    // touching a view that its module may have deleted.
    if (!view || view != fContent) return;
    fContentHost->RemoveSubView(view);
    fContent = nullptr;
}

// Applying ----------------------------------------------------------------------------------------

ModuleBase* TPropertiesPalette::GetEditingModule() const {
    return EditingModuleOf(CurrentSelection());
}

void TPropertiesPalette::Apply() {
    // A module's view writes its own values: it gets the apply event, and no clone or command is
    // made here.
    if (fModuleSource) {
        if (fContent) fContent->DoEvent(kPaletteModuleViewApplyEvent, fApplyButton, nullptr);
        return;
    }
    TSelection* selection = CurrentSelection();
    ModuleBase* module = EditingModuleOf(selection);
    if (!selection || !module) return;
    TPropPalTabView* tabs = GetShownTabView();
    const Case shown = GetCase();
    {
        // A failure of a page leaves the palette usable: the flag goes and the clones are released.
        TFlagScope applying(fApplying);
        // Runs `apply` on the changed pages and tells whether there were any. A page's flag is
        // cleared only after its apply returns, so a page that raises stays marked as changed.
        auto forChanged = [&](auto&& apply) {
            bool any = false;
            for (int32_t number = 1; tabs && number <= tabs->GetTabCount(); ++number) {
                TPropPalPage* page = tabs->GetPropPage(number);
                if (!page || !page->IsChanged()) continue;
                apply(*page);
                page->SetChanged(false);
                any = true;
            }
            return any;
        };
        KCommandHandler* handler = module->GetCommandHandler();
        switch (shown) {
        case Case::Master: {
            // The clone is taken before the pages write. If no page had changed, no command is
            // posted and the clone is released at the end of the case.
            TMasterClone old(fShownMaster);
            if (forChanged([&](TPropPalPage& page) { page.ApplyToMaster(fShownMaster); }))
                PostCommand(new TObjectPropertiesCommand(selection, handler, old.Release(), fShownMaster));
            break;
        }
        case Case::Pair: {
            TNodeClone old1(fShownNode), old2(fSecondNode);
            if (forChanged([&](TPropPalPage& page) { page.ApplyToNodeAndNode(fShownNode, fSecondNode); })) {
                TSceneNode* first = old1.Release();
                PostCommand(new TPairPropertiesCommand(selection, handler, first, fShownNode, old2.Release(),
                                                       fSecondNode));
            }
            break;
        }
        case Case::Node: {
            // The order is clone, write, post. The command gets two lists of one entry each: the
            // old state and the live node.
            TNodeClone old(fShownNode);
            if (forChanged([&](TPropPalPage& page) { page.ApplyToObject(fShownNode); })) {
                auto before = std::make_unique<TPointerList>();
                auto targets = std::make_unique<TPointerList>();
                before->Append(old.Release());
                targets->Append(fShownNode);
                // The command takes both lists over, also when it fails.
                PostCommand(new TSelectionPropertiesCommand(selection, before.release(), targets.release()));
            }
            break;
        }
        default:
            // Nothing is shown that pages could write to, so the steps after the switch are
            // skipped too. The scope still clears `fApplying`.
            return;
        }
    }
    // Done once `fApplying` is clear and the pages have written their values, so the view is given
    // the applied state.
    if (fShowInView) ShowItemInView();
    for (int32_t number = 1; tabs && number <= tabs->GetTabCount(); ++number) {
        TPropPalPage* page = tabs->GetPropPage(number);
        if (!page) continue;
        // Pages are told whether or not they had changed. The pages of a pair are not told.
        if (shown == Case::Master)
            page->NoteAppliedMaster(fShownMaster);
        else if (shown == Case::Node)
            page->NoteAppliedObject(fShownNode);
    }
    UpdateButtons(false);
}

void TPropertiesPalette::PostApply() {
    if (fApplying) return;
    // The apply waits in the command queue, so the event that asked for it finishes first.
    // `ApplyNow` runs the same command at once from the stack. Both do nothing during an apply,
    // which stops pages that send edit events while writing from starting another.
    PostCommand(new TApplyPropertiesCommand(this));
}

void TPropertiesPalette::ApplyNow() {
    if (fApplying) return;
    TApplyPropertiesCommand command(this);
    command.DoIt();
}

// Buttons, title, show-in-view --------------------------------------------------------------------

void TPropertiesPalette::UpdateButtons(bool changed) {
    // Setting the box from the flag also puts it back when the user clicked it but then refused
    // the alert.
    if (fAutoBox) fAutoBox->SetChecked(fAutoApply != 0, true);
    bool pending = false;
    if (!fAutoApply) {
        // With a tab set shown the pages' flags decide and `changed` is ignored. It counts only
        // for content without pages, such as a module's view. With auto apply on, `pending` stays
        // false and both buttons are dimmed.
        if (TPropPalTabView* tabs = GetShownTabView()) {
            for (int32_t number = 1; number <= tabs->GetTabCount() && !pending; ++number)
                if (TPropPalPage* page = tabs->GetPropPage(number)) pending = page->IsChanged();
        } else {
            pending = changed;
        }
    }
    for (KControl* button : {fApplyButton, fRevertButton}) {
        if (!button) continue;
        button->SetDimmed(!pending, true, true);
        button->SetEnabled(pending, true);
    }
}

void TPropertiesPalette::UpdateTitle() {
    TString255 title;
    AppendItem(title, 1);
    TString255 name;
    // The title is assembled from numbered list items around the name. For a light it is items 1
    // and 2, the name, then items 3, 9 and 4; for a group item 11 replaces the 9. Cases without a
    // node or master keep item 1 alone.
    switch (GetCase()) {
    case Case::Master:
        AppendItem(title, 2);
        fShownMaster->GetName(name);
        title.Append(name);
        for (int16_t item : {3, 6, 4}) AppendItem(title, item);
        break;
    case Case::Pair:
        AppendItem(title, 2);
        fShownNode->GetName(name);
        title.Append(name);
        AppendItem(title, 5);
        fSecondNode->GetName(name);
        title.Append(name);
        break;
    case Case::Node:
        AppendItem(title, 2);
        fShownNode->GetName(name);
        title.Append(name);
        if (fShownNode->GetKind() == kGroupNodeKind) {
            for (int16_t item : {3, 11, 4}) AppendItem(title, item);
        } else if (auto* object = dynamic_cast<TObjectNode*>(fShownNode)) {
            AppendItem(title, 3);
            if (const int16_t item = SubtypeTitleItem(object->GetSubtype())) AppendItem(title, item);
            AppendItem(title, 4);
        }
        break;
    default:
        break;
    }
    SetTitle(title);
}

void TPropertiesPalette::ShowItemInView() {
    if (!fShowInView) return;
    TSelection* selection = CurrentSelection();
    TPropPalPage* page = GetCurrentPage();
    if (!selection || !page) return;
    // Passes what the page has loaded, hence true. A page that offers nothing passes null for
    // both.
    selection->SetShownItem(page->GetShownComponent(),
                            reinterpret_cast<TExternalComponent*>(page->GetShownInterface(true)));
}

void TPropertiesPalette::UpdateShowInViewControl() {
    TPropPalPage* page = GetCurrentPage();
    auto* control = page ? dynamic_cast<KCheckBox*>(page->FindSubView('WIRE')) : nullptr;
    if (control) {
        // With auto apply on, the loaded state decides whether there is something to show; with it
        // off, the state before an apply does.
        const bool available = page->GetShownInterface(fAutoApply != 0) != nullptr;
        control->SetDimmed(!available, true, true);
        control->SetChecked(fShowInView != 0, true);
    }
    ShowItemInView();
}

// Events, keys and commands -----------------------------------------------------------------------

void TPropertiesPalette::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // `source` is tested for null first, since a null source would otherwise equal a button that
    // has not been found yet.
    if (eventNumber == 3 && source && source == fApplyButton) {
        PostApply();
        return;
    }
    if (eventNumber == 3 && source && source == fRevertButton) {
        // Reverting is a reload: the posted update loads the pages from the selection, which
        // discards their edits and clears their changed flags. A module's view reverts by its own
        // event.
        Notify(nullptr, 0, 0);
        if (fModuleSource && fContent)
            fContent->DoEvent(kPaletteModuleViewRevertEvent, fRevertButton, nullptr);
        return;
    }
    if (eventNumber == 4 && source && source == fAutoBox) {
        ToggleAutoApply();
        return;
    }
    if (eventNumber == 1505) {
        UpdateShowInViewControl();
        return;
    }
    if (eventNumber == kPaletteTitleEvent) {
        UpdateTitle();
        return;
    }
    const bool edit = eventNumber == 3 || eventNumber == 4 || eventNumber == 11 || eventNumber == 12 ||
                      (eventNumber >= 1500 && eventNumber <= 1503) || eventNumber == 1600;
    // Events sent while pages load skip this block and go to the inherited handling.
    if (edit && !fLoading) {
        // Without auto apply an edit only lights the buttons. With it, the edit posts an apply,
        // except 1503, which is consumed without one.
        if (!fAutoApply)
            UpdateButtons(true);
        else if (eventNumber != 1503)
            PostApply();
        return;
    }
    if (eventNumber == 1601 && !fLoading) {
        // Unlike the edits above, 1601 is applied before this call returns.
        if (!fAutoApply)
            UpdateButtons(true);
        else
            ApplyNow();
        return;
    }
    ToggleFloatWindow::DoEvent(eventNumber, source, data);
}

bool TPropertiesPalette::DoKeyEvent(KEvent& event) {
    if (event.fCharacter != 13 && event.fCharacter != 3) return ToggleFloatWindow::DoKeyEvent(event);
    // Return (13) and Enter (3) are consumed even when the button is dimmed, as it is with auto
    // apply on.
    if (fApplyButton && fApplyButton->IsEnabled() && !fApplyButton->IsDimmed()) {
        // Edit events raised during the flash are not taken as edits. The call below still
        // applies, because `DoEvent` tests for the button before it looks at `fLoading`.
        TFlagScope loading(fLoading);
        fApplyButton->Flash();
        DoEvent(3, fApplyButton, nullptr);
    }
    return true;
}

bool TPropertiesPalette::IsModuleBusy() const {
    ModuleBase* module = GetEditingModule();
    return module && module->HandleMessage('busy', 0) != 0;
}

bool TPropertiesPalette::DoMenuCommand(int32_t command) {
    // While the editing module is busy the command counts as handled, so neither the palette nor
    // the inherited handling carries it out.
    if (IsModuleBusy()) return true;
    switch (command) {
    case kPaletteAutoApplyCommand:
        ToggleAutoApply();
        return true;
    case kPaletteShowInViewCommand:
        ToggleShowInView();
        return true;
    default:
        return ToggleFloatWindow::DoMenuCommand(command);
    }
}

void TPropertiesPalette::DoSetupMenus() {
    ToggleFloatWindow::DoSetupMenus();
    for (int32_t command = 2600; command <= 2603; ++command) EnableCommand(command, true);
    UpdateShowInViewControl();
}

KEventHandler* TPropertiesPalette::GetNextHandler() {
    ModuleBase* module = GetEditingModule();
    KWindow* window = module ? module->GetWindow() : nullptr;
    // What the palette does not handle goes on to the target of the edited window. The palette's
    // own window is excluded, as that could lead the chain back here.
    if (window && window != this)
        if (KView* target = window->GetTarget()) return target;
    return ToggleFloatWindow::GetNextHandler();
}

void TPropertiesPalette::SetShown(bool shown, bool redraw) {
    ToggleFloatWindow::SetShown(shown, redraw);
    // No update is asked for while pages load or before `DoPostCreate` has found the content host.
    if (shown && !fLoading && fContentHost) Notify(nullptr, 0, 0);
}

void TPropertiesPalette::WritePrefs() {
    gPrefs.autoApply = fAutoApply;
    gPrefs.showInView = fShowInView;
}

void TPropertiesPalette::ToggleAutoApply() {
    // Showing edits in the view depends on auto apply, so turning auto apply off turns that off
    // too. The alert appears only when the current page has something to show. On a refusal both
    // flags stay, and `UpdateButtons` resets the check box.
    if (fAutoApply && fShowInView) {
        TPropPalPage* page = GetCurrentPage();
        if (page && page->GetShownInterface(true) &&
            !AlertWithSkip(kPaletteAutoApplyOffAlert, &gPrefs.alertSkip)) {
            UpdateButtons(false);
            return;
        }
        fShowInView = 0;
        WritePrefs();
        UpdateShowInViewControl();
        if (TSelection* selection = CurrentSelection()) selection->ClearShownItem(0);
    }
    fAutoApply = fAutoApply ? 0 : 1;
    WritePrefs();
    UpdateButtons(false);
    // Edits made while auto apply was off are still marked in the pages, so they are written as
    // soon as it is turned on.
    if (fAutoApply) Apply();
}

void TPropertiesPalette::ToggleShowInView() {
    if (!fAutoApply && !fShowInView) {
        if (!AlertWithSkip(kPaletteShowInViewAlert, &gPrefs.alertSkip)) {
            UpdateShowInViewControl();
            return;
        }
        // `fShowInView` is still 0 here, so this call skips its own alert, turns auto apply on and
        // applies pending edits. The flag is raised only afterwards.
        ToggleAutoApply();
    }
    fShowInView = fShowInView ? 0 : 1;
    WritePrefs();
    UpdateShowInViewControl();
    // Turning it off must also remove the item already handed to the selection, because
    // `ShowItemInView` does nothing once the flag is 0.
    if (!fShowInView)
        if (TSelection* selection = CurrentSelection()) selection->ClearShownItem(0);
}

// Registration ------------------------------------------------------------------------------------

void RegisterPropertiesPaletteClasses() {
    // Being static, the registration object is made on the first call only and lasts until the
    // program ends.
    static TRegisteredClass<TPropertiesPalette> paletteClass("TPropertiesPalette");
    RegisterPropPalPageClasses();
    // No menu item carries the applied properties: the Undo and Redo items name them.
    AddProgramCommandName(kPropertiesCommand);
}

void AddPropertiesPalettePreference(TDocumentManager& manager) {
    TString255 name;
    GetIndexedString(name, kPaletteNames, 1);
    manager.AddPreference(kPalettePrefsKey, kPalettePrefs, kPalettePrefs, kPalettePrefs, &gPrefs,
                          name.GetText());
}
