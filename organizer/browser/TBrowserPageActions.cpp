// organizer/browser/TBrowserPageActions.cpp - what a page does for the user: its set-up with the
// apply panel, the family and file commands, and the page classes' own items, writer documents,
// new-item actions and Apply.
#include "organizer/browser/BrowserPageClasses.h"
#include "organizer/browser/TBrowserPage.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "app/TSelectionPropertiesCommand.h"
#include "components/ModuleBase.h"
#include "controls/KControl.h"
#include "controls/KDragTracker.h"
#include "controls/KScrollBar.h"
#include "controls/KScrollView.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TPointerList.h"
#include "framework/KApplication.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/KViewServer.h"
#include "organizer/browser/BrowserCommands.h"
#include "organizer/browser/BrowserDrags.h"
#include "organizer/browser/BrowserFolderChooser.h"
#include "organizer/browser/BrowserInfoDialog.h"
#include "organizer/browser/TLibraryFamily.h"
#include "organizer/browser/TLibraryItem.h"
#include "organizer/browser/TShaderDocument.h"
#include "scene/TDeformerComponent.h"
#include "scene/TLinkComponent.h"
#include "scene/TScene.h"
#include "scene/TSceneNode.h"
#include "scene/TSelection.h"
#include "shader_editor/ComponentDocCommands.h"
#include "shader_editor/TComponentDocument.h"
#include "shading/TShaderNode.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

/// The message the shaders page asks the selection's editing module: whether a shader can be
/// applied to what it shows.
constexpr OSType kCanApplyShaderMessage = 'SObS';

/// The kind indexes of the shading subsystem's new component document command.
constexpr int16_t kDeformLinkKindIndex = 1, kFilterBehaviorKindIndex = 2, kShaderKindIndex = 3;

TSelection* CurrentSelection() {
    TDocumentManager* manager = GetDocumentManager();
    return manager ? manager->GetCurrentSelection() : nullptr;
}

void PostToApplication(KCommand* command) {
    std::unique_ptr<KCommand> owned(command);
    if (KApplication* application = GetApplication()) application->PostCommand(owned.release());
}

/// A copy of `file` for a document to own.
KFileSpec* CopyOf(KFileSpec& file) {
    KFileSpec* copy = FailIfNull(NewFileSpec());
    copy->CopyFrom(file);
    return copy;
}

/// The scene pages' writer: a scene document whose scene is `object` (the document takes its own
/// reference) or its own empty one, carrying the scene's library kind `kind`.
TSceneDocumentBase* NewSceneWriter(KFileSpec& file, void* object, int16_t kind) {
    auto document = std::make_unique<TSceneDocument>(CopyOf(file), 0);
    if (auto* scene = static_cast<TScene*>(object)) {
        scene->AddRef();
        document->SetScene(scene);
    }
    if (TScene* scene = document->GetScene()) scene->SetDocumentKind(kind);
    return document.release();
}

/// A deformer or link document for `file` of `family` holding `object` (a component; the caller
/// keeps its reference).
TSceneDocumentBase* NewDeformLinkWriter(KFileSpec& file, void* object, OSType family) {
    auto document = std::make_unique<TDeformLinkDocument>(CopyOf(file), family);
    document->SetComponent(static_cast<TExternalComponent*>(object));
    return document.release();
}

/// A filter or behaviour document for `file` of `family` holding `object` (a list of components;
/// it keeps clones).
TSceneDocumentBase* NewFilterBehaviorWriter(KFileSpec& file, void* object, OSType family) {
    auto document = std::make_unique<TFilterBehaviorDocument>(CopyOf(file), family);
    if (object) document->SetComponents(*static_cast<TPointerList*>(object));
    return document.release();
}

/// Releases a component's reference when it goes.
struct TComponentReleaser {
    void operator()(TExternalComponent* component) const { component->Release(); }
};
using TOwnedComponent = std::unique_ptr<TExternalComponent, TComponentReleaser>;

/// A list of components with one reference each, released with it.
class TOwnedComponentList {
public:
    explicit TOwnedComponentList(TPointerList* list) : fList(list) {}
    ~TOwnedComponentList() {
        if (fList) ReleaseComponents(*fList);
    }
    TOwnedComponentList(const TOwnedComponentList&) = delete;
    TOwnedComponentList& operator=(const TOwnedComponentList&) = delete;
    TPointerList* Get() const { return fList.get(); }

private:
    std::unique_ptr<TPointerList> fList;
};

/// `component` as a data component of class `Component`; -5 when it is none.
template <class Component>
Component* As(TExternalComponent* component) {
    auto* data = dynamic_cast<Component*>(component);
    if (!data) Failure(-5, 0);
    return data;
}

/// A clone of `component` to put onto one node (the node takes its reference); a clone has the
/// class of its original.
template <class Component>
Component* CloneForNode(Component* component) {
    return static_cast<Component*>(component->Clone());
}

enum class ApplyKind { kDeformer, kBehavior, kLink };

/// Apply: the selected item's object onto every node of the current selection, with a snapshot of
/// each node before, as one `TSelectionPropertiesCommand` posted to the application.
void ApplySelectedItem(TBrowserPage& page, ApplyKind kind) {
    // 1. The selected item (required) and its object.
    TLibraryItem* item = page.GetSelectedItem();
    if (!item) Failure(-5, 0);
    TSelection* selection = CurrentSelection();
    if (!selection) return;
    TOwnedComponent component;
    std::unique_ptr<TOwnedComponentList> behaviors;
    if (kind == ApplyKind::kBehavior)
        behaviors = std::make_unique<TOwnedComponentList>(static_cast<TPointerList*>(item->GetObject()));
    else
        component.reset(static_cast<TExternalComponent*>(item->GetObject()));
    if (!component && !(behaviors && behaviors->Get())) return;
    // The object's class is checked before any node changes.
    TDeformerComponent* deformer =
        kind == ApplyKind::kDeformer ? As<TDeformerComponent>(component.get()) : nullptr;
    TLinkComponent* link = kind == ApplyKind::kLink ? As<TLinkComponent>(component.get()) : nullptr;
    std::vector<TPluginDataComponent*> added;
    for (int32_t i = 1; behaviors && i <= behaviors->Get()->Count(); ++i)
        added.push_back(As<TPluginDataComponent>(static_cast<TExternalComponent*>(behaviors->Get()->At(i))));

    // 2. Each selected node: its snapshot, then the component.
    struct TNodeCopiesFree {
        void operator()(TPointerList* list) const { TNodeCopyList disposed(list); }
    };
    std::unique_ptr<TPointerList, TNodeCopiesFree> before(new TPointerList);
    auto targets = std::make_unique<TPointerList>();
    TSelectionIterator selected(*selection, true);
    for (TSceneNode* node = selected.First(); node; node = selected.Next()) {
        before->Append(node->Clone(1, nullptr));
        targets->Append(node);
        if (deformer) node->SetDeformer(CloneForNode(deformer));
        if (link) node->SetLink(CloneForNode(link));
        for (TPluginDataComponent* behavior : added) node->AddBehavior(CloneForNode(behavior));
    }
    if (targets->Count() == 0) return;

    // 3. One undoable command over them (it takes both lists, also when it fails).
    PostToApplication(new TSelectionPropertiesCommand(selection, before.release(), targets.release()));
}

/// Whether event `eventNumber` from `source` is a press of `page`'s apply button.
bool IsApplyEvent(TBrowserPage& page, int32_t eventNumber, KObject* source) {
    KControl* button = FindApplyButton(page);
    return eventNumber == kBrowserApplyEvent && button && source == button;
}

} // namespace

// The apply panel ---------------------------------------------------------------------------------------

KControl* FindApplyButton(TBrowserPage& page) {
    return dynamic_cast<KControl*>(page.FindSubView(kBrowserApplyButtonId));
}

void SetApplyButtonState(KControl& button, bool enabled) {
    button.SetDimmed(!enabled, true, true);
    button.SetEnabled(enabled, true);
}

KControl* InstallApplyPanel(TBrowserPage& page, int16_t panelId) {
    KView* scroller = page.FindSubView(kBrowserFileScrollerId);
    if (!scroller) Failure(-5, 0);
    KView* panel = GetViewServer().MakeViewTree(page.GetDocument(), &page, panelId, {0, 0}, true);
    if (!panel) Failure(-5, 0);
    auto* button = dynamic_cast<KControl*>(panel->FindSubView(kBrowserApplyButtonId));
    if (!button) {
        page.RemoveSubView(panel);
        delete panel;
        Failure(-5, 0);
    }
    // The scroller's place in the page's coordinates (it may sit inside another view).
    Point32 origin = scroller->GetLocation();
    for (KView* above = scroller->GetSuperView(); above && above != &page; above = above->GetSuperView())
        origin += above->GetLocation();
    Point32 size = scroller->GetSize();
    const int32_t height = panel->GetSize().v;
    size.v -= height;
    scroller->SetSize(size, true);
    // Its horizontal bar, a sibling below it, follows it up; the panel goes below that.
    int32_t bottom = origin.v + size.v;
    if (auto* scrollView = dynamic_cast<KScrollView*>(scroller))
        if (KView* bar = scrollView->GetScrollBar(kHorizontalBar))
            bottom = std::max(bottom,
                              origin.v - scroller->GetLocation().v + bar->GetLocation().v + bar->GetSize().v);
    panel->SetSize({height, size.h}, false);
    panel->SetLocation({bottom + kApplyPanelGap, origin.h}, true);
    return button;
}

// The page's set-up and its commands --------------------------------------------------------------------

void TBrowserPage::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fFamilyList = dynamic_cast<TBrowserFamilyListView*>(FindSubView(kBrowserFamilyListId));
    fFileList = dynamic_cast<TBrowserFileListView*>(FindSubView(kBrowserFileListId));
    if (!fFamilyList || !fFileList) Failure(-5, 0);
    fFamilyList->SetFamilies(fFamilyModel.get());
    fFileList->SetFamilies(fFamilyModel.get());
    const TBrowserPageInfo* info = GetPageInfo();
    if (info && info->applyPanel == kComponentApplyPanel && !FindApplyButton(*this))
        InstallApplyPanel(*this, kComponentApplyPanel);
    UpdateApplyButton();
}

void TBrowserPage::UpdateApplyButton() {
    KControl* button = FindApplyButton(*this);
    if (!button) return;
    TSelection* selection = CurrentSelection();
    SetApplyButtonState(*button, selection && !selection->IsEmpty() && GetSelectedItem());
}

void TBrowserPage::AddFamilyFromChooser() {
    TString255 folder;
    if (!ChooseBrowserFolder(folder)) return;
    ScanFolder(folder);
    // The family of that folder becomes the family list's selection (the last one when several).
    std::string path = folder.GetText();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    for (int32_t family = CountFamilies(); family >= 1; --family)
        if (GetFamilyPath(family) == path) {
            fFamilyList->SelectCell({int16_t(family), 1}, false, true, true);
            break;
        }
}

void TBrowserPage::RemoveSelectedFamily() {
    if (const int32_t family = SelectedFamily()) {
        fFamilyList->DeselectAll(true);
        fFamilyModel->RemoveFamily(fFamilyModel->GetFamily(family));
    }
}

void TBrowserPage::RescanFamily(TLibraryFamily* family) {
    if (!family && fFamilyList) family = fFamilyList->GetSelectedFamily();
    if (!family) return;
    TString255 folder;
    family->GetFolder().GetFullPath(folder);
    ScanFolder(folder);
}

void TBrowserPage::ShowItemInfo() {
    if (TLibraryItem* item = GetSelectedItem()) ShowLibraryItemInfo(*this, *item);
}

void TBrowserPage::NewLibraryItem() {}

void TBrowserPage::DuplicateSelectedFile() {
    if (TLibraryItem* item = GetSelectedItem()) PostToApplication(new TDuplicateLibraryItemCommand(item));
}

void TBrowserPage::OpenSelectedItem() {
    if (TLibraryItem* item = GetSelectedItem()) item->Open();
}

void* TBrowserPage::GetSelectedItemObject() {
    TLibraryItem* item = GetSelectedItem();
    return item ? item->GetObject() : nullptr;
}

TLibraryItem* TBrowserPage::NewItem() {
    return nullptr;
}

TSceneDocumentBase* TBrowserPage::NewWriterDocument(KFileSpec&, void*) {
    return nullptr;
}

KDropTarget* TBrowserPage::MakeFamilyDropTarget(TLibraryFamily* family) {
    return new TBrowserFamilyDropTarget(fFileList, GetPageKind(), family);
}


// The eight pages -----------------------------------------------------------------------------------

TLibraryItem* TObjectBrowserPage::NewItem() {
    return new TSceneLibraryItem(LibraryItemType::kObject, this);
}

TSceneDocumentBase* TObjectBrowserPage::NewWriterDocument(KFileSpec& file, void* object) {
    return NewSceneWriter(file, object, 1);
}

void TObjectBrowserPage::NewLibraryItem() {
    PostToApplication(new TNewLibrarySceneCommand(1));
}

TLibraryItem* TLightBrowserPage::NewItem() {
    return new TSceneLibraryItem(LibraryItemType::kLight, this);
}

TSceneDocumentBase* TLightBrowserPage::NewWriterDocument(KFileSpec& file, void* object) {
    return NewSceneWriter(file, object, 3);
}

void TLightBrowserPage::NewLibraryItem() {
    PostToApplication(new TNewLibrarySceneCommand(3));
}

TLibraryItem* TCameraBrowserPage::NewItem() {
    return new TSceneLibraryItem(LibraryItemType::kCamera, this);
}

TSceneDocumentBase* TCameraBrowserPage::NewWriterDocument(KFileSpec& file, void* object) {
    return NewSceneWriter(file, object, 4);
}

void TCameraBrowserPage::NewLibraryItem() {
    PostToApplication(new TNewLibrarySceneCommand(4));
}

TLibraryItem* TShaderBrowserPage::NewItem() {
    return new TShaderLibraryItem(this);
}

TSceneDocumentBase* TShaderBrowserPage::NewWriterDocument(KFileSpec& file, void* object) {
    auto document = std::make_unique<TShaderDocument>(CopyOf(file), 'shdr');
    document->SetShader(AsShaderNode(static_cast<TExternalComponent*>(object)));
    return document.release();
}

void TShaderBrowserPage::NewLibraryItem() {
    PostToApplication(new TNewComponentDocumentCommand(kShaderKindIndex, 'shdr'));
}

void TShaderBrowserPage::DoPostCreate(KContentHandler* document) {
    TBrowserPage::DoPostCreate(document);
    if (!FindApplyButton(*this)) InstallApplyPanel(*this, kShaderApplyPanel);
    UpdateApplyButton();
}

void TShaderBrowserPage::UpdateApplyButton() {
    KControl* button = FindApplyButton(*this);
    if (!button) return;
    TSelection* selection = CurrentSelection();
    ModuleBase* module = selection ? selection->GetViewModule() : nullptr;
    if (!module && selection) module = selection->GetModelerModule();
    SetApplyButtonState(*button,
                        module && module->HandleMessage(kCanApplyShaderMessage, 0) != 0 && GetSelectedItem());
}

TLibraryItem* TDeformerBrowserPage::NewItem() {
    return new TDeformerLibraryItem(this);
}

TSceneDocumentBase* TDeformerBrowserPage::NewWriterDocument(KFileSpec& file, void* object) {
    return NewDeformLinkWriter(file, object, 'defo');
}

void TDeformerBrowserPage::NewLibraryItem() {
    PostToApplication(new TNewComponentDocumentCommand(kDeformLinkKindIndex, 'defo'));
}

void TDeformerBrowserPage::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (IsApplyEvent(*this, eventNumber, source))
        ApplySelectedItem(*this, ApplyKind::kDeformer);
    else
        TBrowserPage::DoEvent(eventNumber, source, data);
}

TLibraryItem* TBehaviorBrowserPage::NewItem() {
    return new TBehaviorLibraryItem(this);
}

TSceneDocumentBase* TBehaviorBrowserPage::NewWriterDocument(KFileSpec& file, void* object) {
    return NewFilterBehaviorWriter(file, object, 'treb');
}

void TBehaviorBrowserPage::NewLibraryItem() {
    PostToApplication(new TNewComponentDocumentCommand(kFilterBehaviorKindIndex, 'treb'));
}

void TBehaviorBrowserPage::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (IsApplyEvent(*this, eventNumber, source))
        ApplySelectedItem(*this, ApplyKind::kBehavior);
    else
        TBrowserPage::DoEvent(eventNumber, source, data);
}

TLibraryItem* TLinkBrowserPage::NewItem() {
    return new TLinkLibraryItem(this);
}

TSceneDocumentBase* TLinkBrowserPage::NewWriterDocument(KFileSpec& file, void* object) {
    return NewDeformLinkWriter(file, object, 'link');
}

void TLinkBrowserPage::NewLibraryItem() {
    PostToApplication(new TNewComponentDocumentCommand(kDeformLinkKindIndex, 'link'));
}

void TLinkBrowserPage::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (IsApplyEvent(*this, eventNumber, source))
        ApplySelectedItem(*this, ApplyKind::kLink);
    else
        TBrowserPage::DoEvent(eventNumber, source, data);
}

TLibraryItem* TRenderFilterBrowserPage::NewItem() {
    return new TRenderFilterLibraryItem(this);
}

TSceneDocumentBase* TRenderFilterBrowserPage::NewWriterDocument(KFileSpec& file, void* object) {
    return NewFilterBehaviorWriter(file, object, 'post');
}

void TRenderFilterBrowserPage::NewLibraryItem() {
    PostToApplication(new TNewComponentDocumentCommand(kFilterBehaviorKindIndex, 'post'));
}
