// extension_views/TSingleComponentChooser.cpp - the single component chooser, its change command,
// its drag source and drop target, and the header geometry it shares with list elements.
#include "extension_views/TSingleComponentChooser.h"

#include "components/TComponentRegistry.h"
#include "components/TExternalComponent.h"
#include "controls/KPopupView.h"
#include "extension_views/TComponentChooserView.h"
#include "extension_views/TComponentListView.h"
#include "extension_views/TComponentView.h"
#include "extension_views/TSingleCompChooserListView.h"
#include "extension_views/TSingleCompChooserWithPreview.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "framework/KFontSpec.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"

#include <algorithm>
#include <vector>

namespace {

/// The union of two rectangles, an empty one counting as nothing.
Rect32 UnionOf(const Rect32& a, const Rect32& b) {
    // Tested before Enclosing so that the coordinates of an empty rectangle, such as the Rect32{}
    // that stands for a missing popup, do not stretch the union. With both empty, b comes back.
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return a.Enclosing(b);
}

} // namespace

// Header geometry

Rect32 GetChooserPopupFrame(KPopupView* popup) {
    return popup ? popup->GetFrame() : Rect32{};
}

// For example, a title ending at 120 puts the popup's left at 130; if the widest item measures 90,
// the wanted width is 110 and a popup 50 wide grows to a right edge of 240. The move comes first
// because the frame read further down must already have its new left edge.
void LayoutChooserPopup(KPopupView* popup, const Rect32& titleRect, bool afterTitle) {
    if (!popup) return;
    const int32_t left = afterTitle ? titleRect.right + kChooserPopupGap : kChooserHeaderStart;
    popup->SetLocation({kChooserPopupTop, left}, false);
    // Wide enough for the widest item's text.
    int32_t widest = 0;
    TString255 text;
    // Popup items count from 1. With no items the widest text stays 0 and only the margin of 20 is
    // asked for.
    for (int16_t item = 1; item <= popup->CountItems(); ++item) {
        popup->GetItemText(item, text);
        widest = std::max<int32_t>(widest, MeasureTextWidth(text, popup->GetOwnerFontSpec()));
    }
    Rect32 frame = popup->GetFrame();
    const int32_t width = widest + kChooserPopupTextMargin;
    // The popup only grows here: one already wider than its items keeps its width.
    if (frame.right - frame.left < width) {
        frame.right = frame.left + width;
        popup->SetFrame(frame, false, true);
    }
    popup->RebuildPeer();
}

// For example, a popup at top 2 and left 150 with size (15, 50) ends at (17, 200); if the
// disclosure box and title lie within that, the collapsed size is (19, 202). Only the bottom and
// right of the union are used, so the size is measured from the section's origin and not from the
// union's top left.
Point32 CalcChooserSectionSize(int32_t state, const Rect32& popupFrame, const Rect32& titleRect,
                               const Rect32& contentFrame, const Rect32& previewFrame) {
    Rect32 bounds = popupFrame;
    if (state == kCollapsibleExpanded || state == kCollapsibleCollapsed) {
        bounds = UnionOf(bounds, UnionOf(kDisclosureBox, titleRect));
        if (state == kCollapsibleExpanded) bounds = UnionOf(bounds, UnionOf(contentFrame, previewFrame));
    }
    return {bounds.bottom + 2, bounds.right + 2};
}

// TSingleComponentChooser Definition

namespace {

// Differs from 0, which in fNoneViewID means that no view was set; GetNoneViewID turns the one
// into the other.
constexpr int16_t kNoneView = -1;

/// The components the popup lists, in its order: the family's visible components sorted by name,
/// one per name (of equal names the later registered), each with a name.
std::vector<TComponentInfo*> ListedComponents(OSType family) {
    // GetItemID and GetIDItem build this list anew and count positions in it, so the popup must be
    // filled from the same list in the same order for item numbers and ids to agree.
    std::vector<TComponentInfo*> listed;
    TComponentIterator components(FindRegisteredFamily(family), TComponentIterator::Order::ByName);
    // Sorting keeps equal names next to each other in registration order.
    TComponentInfo* info = components.First();
    while (info) {
        TComponentInfo* next = components.Next();
        // Each component is compared with its successor, so in a run of equal names only the last
        // survives: "Blur", "blur", "Wave" lists the second and third. The comparison ignores
        // case.
        const bool replaced = next && next->GetName().EqualsIgnoreCase(info->GetName());
        if (!replaced && info->GetName().GetCharCount() > 0) listed.push_back(info);
        info = next;
    }
    return listed;
}

int32_t StateOf(const TExternalComponent& instance) {
    return instance.GetIsEx() ? kCollapsibleExpanded : kCollapsibleCollapsed;
}

/// While alive, the chooser's state changes leave the instance's expanded byte alone: putting a
/// new contents view in place applies the section's state again, which is no change of the user's.
class KeepExpandedByte {
public:
    // The earlier value is saved rather than assumed false, so a guard nested within another
    // leaves the flag set until the outer one ends. The guard refers to the chooser's own field
    // and must not outlive the chooser.
    explicit KeepExpandedByte(bool& flag) : fFlag(flag), fOld(flag) { fFlag = true; }
    ~KeepExpandedByte() { fFlag = fOld; }
    KeepExpandedByte(const KeepExpandedByte&) = delete;
    KeepExpandedByte& operator=(const KeepExpandedByte&) = delete;

private:
    bool& fFlag;
    bool fOld;
};

} // namespace

TSingleComponentChooser::TSingleComponentChooser() {
    fFrameInset = kChooserFrameInset;
    fFrameTopExtra = kChooserFrameTopExtra;
    fContentsLocation = kChooserContentsLocation;
    // Written straight to the field: there is no instance yet whose expanded byte would have to
    // follow.
    fState = kCollapsibleExpanded;
}

TSingleComponentChooser::~TSingleComponentChooser() {
    if (fInstance) fInstance->Release();
}

void TSingleComponentChooser::DoPostCreate(KContentHandler* document) {
    KCollapsibleView::DoPostCreate(document);
    // The base class runs first, then the view tree's own popup is looked for; only a tree without
    // one gets a popup made here.
    fPopup = dynamic_cast<KPopupView*>(FindSubView(kChooserPopupId));
    if (!fPopup) {
        auto* popup = new KPopupView();
        // A failure deletes the popup and passes on.
        popup->InitWithMenu(this, {kChooserPopupTop, kChooserHeaderStart}, kChooserPopupSize, kSizeKeepCurrent,
                            kSizeKeepCurrent, kChooserPopupMenu, 1, -1, 0, GetUIDefaults().defaultFont);
        // Stored only once InitWithMenu has returned, so a failure does not leave fPopup pointing
        // at a deleted view.
        fPopup = popup;
    }
}

void TSingleComponentChooser::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kChooserPopupEvent && fPopup && source == fPopup) {
        const OSType id = GetItemID(fPopup->GetCurrentItem());
        // The none item answers NoneComponentID while SelectID records none as 0, so choosing none
        // again needs the second test; comparing ids alone would post a needless command.
        if (id == fCurrentID || (id == NoneComponentID && fCurrentID == 0 && fNoneAllowed)) return;
        TExternalComponent* old = nullptr;
        GetComponent(old);
        // The clone in old passes to the command, which releases it. fCurrentID is left alone here
        // and changes when the command runs.
        PostCommand(new TChangeComponentCommand(this, old, id, nullptr));
        return;
    }
    KEventHandler::DoEvent(eventNumber, source, data);
}

void TSingleComponentChooser::SetState(int32_t state, bool relayout) {
    // ShowComponentView sets fKeepExpandedByte while it swaps contents, so only state changes from
    // elsewhere reach the instance's byte.
    if (fInstance && !fKeepExpandedByte) fInstance->SetIsEx(state == kCollapsibleExpanded);
    KCollapsibleView::SetState(state, relayout);
}

void TSingleComponentChooser::WindowChanged(KWindow* window) {
    KCollapsibleView::WindowChanged(window);
    if (!window && fInstance) SetComponent(nullptr, SelectItem::Yes);
}

bool TSingleComponentChooser::DoMouseDown(Point32 point, KEvent& event, void* data) {
    if (KCollapsibleView::DoMouseDown(point, event, data)) return true;
    // The section itself is dragged; the drag runs in the chooser's coordinates.
    fDragSource = std::make_unique<TComponentDragSource>(this, fInstance);
    const Rect32 extent = GetExtent();
    PostCommand(new KDragTracker(fDragSource.get(), this, point, extent, ViewToPortRect(extent), false, false, false));
    return true;
}

KObject* TSingleComponentChooser::MakeDropTarget(Point32, const TPointerList& flavors, OSType& out) {
    // The unique_ptr deletes the target when the flavours are refused; on success release hands it
    // to the caller.
    auto target = std::make_unique<TComponentDropTarget>(this);
    if (!target->ChooseFlavor(flavors, out)) return nullptr;
    return target.release();
}

void TSingleComponentChooser::CalcBounds() {
    // GetPreviewFrame is virtual, which is how a derived chooser adds its preview to the section's
    // size. A collapsed section does not ask for it.
    const Rect32 preview = fState == kCollapsibleExpanded ? GetPreviewFrame() : Rect32{};
    SetSize(CalcChooserSectionSize(fState, GetPopupFrame(), fTitleRect, fContentFrame, preview), false);
}

Rect32 TSingleComponentChooser::GetPreviewFrame() {
    return {};
}

void TSingleComponentChooser::SetFamily(OSType family, bool noneAllowed, bool headerAfterTitle,
                                        TExternalComponent* instance) {
    // The flag must be in place before the popup is filled and before SetComponent runs, since
    // item numbers shift by one when there is a none item. A text set with SetNoneItem has to be
    // there before this call too, because the none item is appended below.
    fNoneAllowed = noneAllowed ? 1 : 0;
    fHeaderAfterTitle = headerAfterTitle;
    if (family != fFamily) {
        fFamily = family;
        const TComponentFamily* record = FindRegisteredFamily(family);
        SetTitle(TString63(record ? record->name : ""));
        // A popup that already has items keeps them, so nothing is appended twice.
        if (fPopup && fPopup->CountItems() == 0) {
            if (fNoneAllowed) {
                TString255 none;
                GetNoneText(none);
                fPopup->AppendItem(none, false);
            }
            for (TComponentInfo* info : ListedComponents(family)) fPopup->AppendItem(info->GetName(), false);
            fPopup->RebuildPeer();
        }
    }
    // Follows the title and the items, because both the popup's place and its width are measured
    // from them.
    LayoutHeader();
    SetComponent(instance, SelectItem::Yes);
    // SetComponent raises the flag on every path, so it is cleared last; from here on it tells of
    // changes made after the set-up.
    fChanged = 0;
}

void TSingleComponentChooser::SetComponent(TExternalComponent* instance, SelectItem select) {
    if (!instance) {
        SelectID(NoneComponentID, select);
        return;
    }
    // Taken before the contents are replaced, so that the test at the end compares the instance's
    // byte with the state the section had on entry. An expanded section given an instance whose
    // byte is clear is collapsed there.
    const int32_t oldState = fState;
    const OSType id = instance->GetComponentID();
    fChanged = 1;
    SelectComponent(id, instance, Refresh::No);
    // Stored only after SelectComponent: ShowComponentView compares the instance's id with the
    // previous fCurrentID to decide whether a new view is needed. Set earlier, a change from one
    // component to another would keep the old component's view.
    fCurrentID = id;
    ShowItem(id, select);
    if (fInstance && StateOf(*fInstance) != oldState) SetState(StateOf(*fInstance), true);
}

void TSingleComponentChooser::SelectID(OSType id, SelectItem select) {
    const int32_t oldState = fState;
    fChanged = 1;
    if (id == NoneComponentID && fNoneAllowed) {
        ReplaceInstance(nullptr);
        ShowComponentView(GetNoneViewID());
        // The field becomes 0 while the local id stays NoneComponentID, which is what ShowItem
        // needs to find item 1.
        fCurrentID = 0;
    } else {
        // Without a none item the none id stands for the family's first component.
        if (id == NoneComponentID) id = GetItemID(1);
        // Passing null asks for a newly made instance. As in SetComponent, fCurrentID must still
        // hold the previous id during this call.
        SelectComponent(id, nullptr, Refresh::No);
        fCurrentID = id;
    }
    ShowItem(id, select);
    if (fInstance && StateOf(*fInstance) != oldState) SetState(StateOf(*fInstance), true);
}

bool TSingleComponentChooser::GetComponent(TExternalComponent*& out) {
    // The caller gets its own copy to release. The answer speaks of the changed flag and not of
    // the copy: it can be true with a null copy, as after none was chosen.
    out = fInstance ? static_cast<TExternalComponent*>(fInstance->Clone()) : nullptr;
    return fChanged != 0;
}

OSType TSingleComponentChooser::GetFamily() {
    return fFamily;
}

void TSingleComponentChooser::SetNoneItem(int16_t list, int16_t index, int16_t viewID) {
    fNoneTextList = list;
    fNoneTextIndex = index;
    fNoneViewID = viewID;
}

KObject* TSingleComponentChooser::RejectObject(KObject* object) {
    if (object) Failure(-1, 0);
    return nullptr;
}

// Depends on its callers' order: the instance must already be replaced, while fCurrentID still
// names the component shown before.
void TSingleComponentChooser::ShowComponentView(int16_t viewID) {
    KeepExpandedByte keep(fKeepExpandedByte);
    // GetNoneViewID answers -1 when no view was set, so this case has to precede the next, which
    // would otherwise try to build a view numbered -1.
    if (fNoneAllowed && viewID == kNoneView) {
        // 1. No component, no view.
        SetContents(nullptr, true);
        return;
    }
    if (fNoneAllowed && viewID == GetNoneViewID()) {
        // 2. The chooser's own view for no component.
        SetContents(GetViewServer().MakeViewTree(nullptr, nullptr, viewID, {0, 0}, true), true);
    } else {
        // Past the two none cases an instance is required, and a missing one fails here before any
        // view is built.
        TExternalComponent* instance = FailIfNull(fInstance);
        // The same component keeps its view, controls and all. Missing contents force a build even
        // for an unchanged id, as when the component has no parameter view.
        if (instance->GetComponentID() != fCurrentID || !GetContentsView()) {
            // 3. Another component: its view, built from its module's resources (none for a
            // component without a parameter view: an empty area).
            KView* view = MakeParameterView(*instance, nullptr, viewID);
            if (viewID == kXPVWComponentViewResource) {
                // Its controls come from the instance's description: it needs the instance first.
                if (auto* componentView = dynamic_cast<TComponentView*>(view)) {
                    componentView->SetComponent(instance);
                    componentView->ParamsToControls(false);
                }
            }
            SetContents(view, true);
        }
        // 4. The contents view shows the instance.
        if (viewID != kXPVWComponentViewResource)
            if (auto* componentView = dynamic_cast<TComponentView*>(GetContentsView())) {
                // Reached for a kept view as well as a new one, so parameters copied into the
                // shown instance also appear in controls that were not rebuilt.
                componentView->SetComponent(instance);
                componentView->ParamsToControls(true);
            }
    }
    // 5. The window's help follows the contents.
    if (KWindow* window = GetWindow()) {
        KView* helpView = GetContentsView() ? GetContentsView()->FindHelpView() : nullptr;
        // Contents without a help view reset the id, so the help of the component shown before
        // does not linger.
        window->SetHelpID(helpView ? helpView->GetHelpID() : kChooserNoHelpID);
    }
}

// Leaves fCurrentID to the caller, which updates it after this returns. The given instance stays
// the caller's: its parameters are copied or it is cloned. Passing the shown instance itself
// replaces nothing and just shows it again.
void TSingleComponentChooser::SelectComponent(OSType id, TExternalComponent* instance, Refresh refresh) {
    fChanged = 1;
    if (id == NoneComponentID) {
        ReplaceInstance(nullptr);
        ShowComponentView(GetNoneViewID());
        return;
    }
    if (!instance) {
        TComponentRegistry* registry = GetComponentRegistry();
        TExternalComponent* made = registry ? registry->NewComponent(fFamily, id) : nullptr;
        if (made) made = registry->AdaptComponent(fFamily, made);
        // FailIfNull is evaluated before ReplaceInstance runs, so when no instance could be made
        // or adapted the old one is still held.
        ReplaceInstance(FailIfNull(made));
    } else if (fInstance && instance != fInstance &&
               fInstance->GetComponentInfo() == instance->GetComponentInfo()) {
        // The same component: the shown instance stays and takes the given one's object and
        // parameters.
        instance->CopyComponentTo(fInstance, true);
    } else if (instance != fInstance) {
        // The clone brings the one reference that ReplaceInstance expects.
        ReplaceInstance(static_cast<TExternalComponent*>(instance->Clone()));
    }
    ShowComponentView(fInstance->GetViewResourceID());
    if (refresh == Refresh::Yes)
        if (auto* componentView = dynamic_cast<TComponentView*>(GetContentsView())) componentView->ComponentShown();
}

void TSingleComponentChooser::GetNoneText(TString& text) {
    if (fNoneTextList != 0 || fNoneTextIndex != 0)
        GetIndexedString(text, fNoneTextList, fNoneTextIndex);
    else
        GetIndexedString(text, kChooserNoneTexts, 1);
}

int16_t TSingleComponentChooser::GetNoneViewID() {
    return fNoneViewID != 0 ? fNoneViewID : kNoneView;
}

KView* TSingleComponentChooser::GetContentsView() {
    return fContents;
}

void TSingleComponentChooser::LayoutHeader() {
    // The steps feed each other: the measured title gives the popup its left edge, and the popup's
    // frame then enters the section's size.
    MeasureTitle();
    LayoutChooserPopup(fPopup, fTitleRect, fHeaderAfterTitle);
    CalcBounds();
}

Rect32 TSingleComponentChooser::GetPopupFrame() {
    return GetChooserPopupFrame(fPopup);
}

void TSingleComponentChooser::SetPopupFrame(const Rect32& frame) {
    if (!fPopup) return;
    // Taken as given, without a check against the items' widths; the next LayoutHeader may move
    // and widen the popup again.
    fPopup->SetFrame(frame, false, true);
    CalcBounds();
    fPopup->RebuildPeer();
}

// With none allowed and two components listed, item 1 is none, items 2 and 3 are the components
// and item 4 answers 0. Without none the components are items 1 and 2.
OSType TSingleComponentChooser::GetItemID(int32_t item) {
    int32_t count = 0;
    if (fNoneAllowed) {
        if (item == 1) return NoneComponentID;
        count = 1;
    }
    for (TComponentInfo* info : ListedComponents(fFamily))
        if (++count == item) return info->GetID();
    return 0;
}

int32_t TSingleComponentChooser::GetIDItem(OSType id) {
    int32_t count = 0;
    if (fNoneAllowed) {
        if (id == NoneComponentID) return 1;
        count = 1;
    }
    // The list holds registered ids, so an alias would match no entry unless resolved first.
    if (TComponentRegistry* registry = GetComponentRegistry()) id = registry->ResolveAlias(fFamily, id);
    for (TComponentInfo* info : ListedComponents(fFamily)) {
        ++count;
        if (info->GetID() == id) return count;
    }
    // Also the answer for a component the list leaves out: hidden, unnamed, or replaced by a later
    // one of the same name.
    return 0;
}

void TSingleComponentChooser::ReplaceInstance(TExternalComponent* instance) {
    TExternalComponent* old = fInstance;
    // The field changes before the release, so it does not point at an instance that is going
    // away. Passing the held instance again releases nothing.
    fInstance = instance;
    if (old && old != instance) old->Release();
}

void TSingleComponentChooser::ShowItem(OSType id, SelectItem select) {
    if (select == SelectItem::No || !fPopup) return;
    const int32_t item = GetIDItem(id);
    // Checked only when the item is to be shown: with SelectItem::No a component that has no item
    // can be shown without failing.
    if (item == 0) Failure(-50, 0);
    fPopup->SetCurrentItem(item, true);
}

// TChangeComponentCommand Definition

TChangeComponentCommand::TChangeComponentCommand(TSingleComponentChooser* chooser,
                                                 TExternalComponent* oldInstance, OSType newID,
                                                 TExternalComponent* newInstance)
    : KCommand(0, chooser ? chooser->GetWindow() : nullptr, false, false, nullptr),
      fChooser(chooser ? chooser->GetViewReference() : nullptr), fNewID(newID), fOldInstance(oldInstance),
      fNewInstance(newInstance) {
    // Only the view reference is counted here; the two instances arrive with references that the
    // command takes over.
    if (fChooser) fChooser->AddRef();
}

TChangeComponentCommand::~TChangeComponentCommand() {
    if (fOldInstance) fOldInstance->Release();
    if (fNewInstance) fNewInstance->Release();
    if (fChooser) fChooser->Release();
}

TSingleComponentChooser* TChangeComponentCommand::GetChooser() const {
    // Looked up at each run, because the chooser can go between the posting of the command and its
    // turn, or between doing and undoing.
    return fChooser ? static_cast<TSingleComponentChooser*>(fChooser->GetView()) : nullptr;
}

// SetComponent copies or clones what it is given, so fNewInstance stays with the command and
// RedoIt can simply run this again.
void TChangeComponentCommand::DoIt() {
    TSingleComponentChooser* chooser = GetChooser();
    if (!chooser) return;
    if (fNewInstance)
        chooser->SetComponent(fNewInstance, TSingleComponentChooser::SelectItem::Yes);
    else
        chooser->SelectID(fNewID, TSingleComponentChooser::SelectItem::Yes);
    SendChanged(*chooser);
}

void TChangeComponentCommand::RedoIt() {
    DoIt();
}

void TChangeComponentCommand::UndoIt() {
    TSingleComponentChooser* chooser = GetChooser();
    if (!chooser) return;
    // A null old instance goes through SelectID as the none id, which brings none back where the
    // chooser allows it.
    chooser->SetComponent(fOldInstance, TSingleComponentChooser::SelectItem::Yes);
    SendChanged(*chooser);
}

void TChangeComponentCommand::SendChanged(TSingleComponentChooser& chooser) {
    // The qualified call passes over the chooser's own DoEvent and starts with the base handler.
    chooser.KEventHandler::DoEvent(kChooserChangeEvent, &chooser, nullptr);
}

// TComponentDragSource Definition

TComponentDragSource::TComponentDragSource(TSingleComponentChooser* chooser, TExternalComponent* instance)
    : fChooser(chooser), fInstance(instance) {
    // The family is read once, when the drag starts; GetData compares the requested flavour with
    // the chooser's family at the time it is asked.
    AddFlavor(chooser->GetFamily());
}

void* TComponentDragSource::GetData(OSType flavor, int32_t) {
    if (flavor != fChooser->GetFamily() || !fInstance) return nullptr;
    // Cloned on request, not at the start of the drag. Until then the source relies on the chooser
    // to keep the instance alive, since it holds no reference of its own.
    return fInstance->Clone();
}

KView* TComponentDragSource::GetSourceView() {
    return fChooser;
}

// TComponentDropTarget Definition

TComponentDropTarget::TComponentDropTarget(TSingleComponentChooser* chooser) : KDropTarget(chooser) {}

TSingleComponentChooser* TComponentDropTarget::GetChooser() {
    // The cast holds because the constructor accepts nothing but a chooser as the target's view.
    return static_cast<TSingleComponentChooser*>(GetView());
}

bool TComponentDropTarget::ChooseFlavor(const TPointerList& offered, OSType& flavor) {
    TSingleComponentChooser* chooser = GetChooser();
    // On refusal the flavor argument is left untouched.
    if (!chooser || !KDragSource::HasFlavor(offered, chooser->GetFamily())) return false;
    flavor = chooser->GetFamily();
    return true;
}

void TComponentDropTarget::Drop(KDragSource* source, OSType&, void* data, int32_t action, Point32) {
    TSingleComponentChooser* chooser = GetChooser();
    if (!data) return;
    // A multiple chooser's elements come as a list: the first is shown. The list's clones are
    // the drop's; the instances of a move stay their chooser's.
    if (dynamic_cast<TComponentListDragSource*>(source)) {
        // The source's type alone tells how data is to be read: as a list here, as a single
        // instance further down.
        const auto& dropped = *static_cast<const TPointerList*>(data);
        struct ReleaseClones {
            const TPointerList& list;
            bool owned;
            // With a copy of three elements all three clones are released at the end, the first
            // one included, because the chooser has made its own copy by then. A move releases
            // none.
            ~ReleaseClones() {
                if (owned)
                    for (int32_t i = 1; i <= list.Count(); ++i) static_cast<TExternalComponent*>(list.At(i))->Release();
            }
        } release{dropped, action != kDropMove};
        // Comes after the releasing object is set up, so the clones are given back even when there
        // is no chooser to show them.
        if (!chooser || dropped.Count() == 0) return;
        chooser->SetComponent(static_cast<TExternalComponent*>(dropped.At(1)), TSingleComponentChooser::SelectItem::Yes);
        chooser->KEventHandler::DoEvent(kChooserChangeEvent, chooser, nullptr);
        return;
    }
    // Other drags in the family's flavour carry data of their own kind: only a section's is read.
    if (source && !dynamic_cast<TComponentDragSource*>(source)) return;
    // A drop with a null source gets here too, and its data is taken for a single instance.
    auto* instance = static_cast<TExternalComponent*>(data);
    // The chooser keeps what it needs (the shown instance's copy, or a clone); the dropped one
    // goes at the end, also on failure.
    struct ReleaseDropped {
        TExternalComponent* instance;
        ~ReleaseDropped() { instance->Release(); }
    } release{instance};
    // Tested after the guard exists, so the dropped instance is released even without a chooser.
    if (!chooser) return;
    chooser->SetComponent(instance, TSingleComponentChooser::SelectItem::Yes);
    chooser->KEventHandler::DoEvent(kChooserChangeEvent, chooser, nullptr);
}

// Registration

void RegisterSingleChooserClasses() {
    // Function statics are constructed on the first call only, which is what lets this be called
    // repeatedly.
    static TRegisteredClass<TSingleComponentChooser> chooserClass("TSingleComponentChooser");
    static TRegisteredClass<TSingleCompChooserWithPreview> previewClass("TSingleCompChooserWithPreview");
    static TRegisteredClass<TSingleCoChWithMoviePreview> movieClass("TSingleCoChWithMoviePreview");
    static TRegisteredClass<TSingleCompChooserListView> listClass("TSingleCompChooserListView");
}
