// modeler_windows/TextEditorModule.cpp - the 3D text editor module.
#include "modeler_windows/TextEditorModule.h"

#include "app/TDocumentManager.h"
#include "app/TSceneDocument.h"
#include "controls/KButton.h"
#include "controls/KGroupView.h"
#include "controls/KPopupView.h"
#include "controls/TFixedNumberText.h"
#include "draw2d/TDrawFillMode.h"
#include "draw2d/TDrawStyle.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/KEvent.h"
#include "foundation/KEventHandler.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KViewServer.h"
#include "framework/KWindow.h"
#include "modeler_windows/ForwardedModuleCommand.h"
#include "modeler_windows/ModelerModuleBase.h"
#include "modeler_windows/THilitableIcon.h"
#include "modeler_windows/TmtxtView.h"
#include "modelers/freeform/TTextObject3D.h"
#include "platform/win32/Cursors.h"
#include "scene/ChangeQueue.h"
#include "scene/TObjectNode.h"
#include "scene/TScene.h"
#include "scene/TSelection.h"
#include "scene_view/TViewPane.h"
#include "shape_editor/TTextDialogViews.h"
#include "shape_editor/TextCommands.h"
#include "shapes2d/TTextShape.h"
#include "shapes2d/TTextStyle.h"

#include <algorithm>
#include <memory>

namespace {

/// The longest master name, the length a longer text is cut to, and the length of the text
/// before a counter.
constexpr int32_t kMaxNameLength = 31;
// A first line of 31 characters stays whole, while one of 32 is cut to 30, one below the limit.
constexpr int32_t kCutNameLength = 30;
// Leaves five places for the counter within the 31, enough for counters up to 99999.
constexpr int32_t kCountedNameLength = 26;

/// Shows the busy cursor for its life, also when a failure passes through.
class BusyCursorScope {
public:
    BusyCursorScope() { BeginBusyCursor(); }
    ~BusyCursorScope() { EndBusyCursor(); }
    // A copy would end the busy cursor a second time for a single begin.
    BusyCursorScope(const BusyCursorScope&) = delete;
    BusyCursorScope& operator=(const BusyCursorScope&) = delete;
};

/// The view `id` below `root` as a `View`; null when it is missing or of another class.
template <class View>
View* Find(KView* root, OSType id) {
    return root ? dynamic_cast<View*>(root->FindSubView(id)) : nullptr;
}

/// The default font, or null without one.
const TTextStyle* DefaultFont() {
    return GetFontList().GetDefaultFont();
}

/// Cuts `text` to its first `count` characters.
void CutTo(TString& text, int32_t count) {
    // Delete counts characters from one: cutting 35 characters to 30 deletes 5, beginning with the
    // 31st. A shorter text stays as it is.
    if (text.GetCharCount() > count) text.Delete(count + 1, text.GetCharCount() - count);
}

} // namespace

TextEditorModule::TextEditorModule() = default;

TextEditorModule::~TextEditorModule() {
    // The module does not delete the selection; it only makes it let go of the editing view before
    // dropping the pointer.
    if (fSelection) fSelection->ReleaseEditingView();
    fSelection = nullptr;
}

// Attaching and the views ---------------------------------------------------------------------------

void TextEditorModule::AttachObject(TSceneNode* object) {
    if (!object) Failure(-5, 0);
    // Node, scene and pane history are set before the master is checked, so they already belong to
    // the new object if the check below fails.
    fSceneNode = object;
    TScene* scene = object->GetScene();
    SetDocumentScene(scene ? scene->GetSettingsScene() : nullptr);
    if (TViewPane* pane = fPane.Get()) pane->EnterObject(object);
    // The kind is tested before the static cast. A node of another kind leaves the master null and
    // ends in the failure below.
    auto* node = object->GetKind() == kObjectNodeKind ? static_cast<TObjectNode*>(object) : nullptr;
    TMaster* master = node ? node->GetMaster() : nullptr;
    auto* text = dynamic_cast<TTextObject3D*>(master);
    // Both the class and the tag must match. A non-null text implies a non-null master, so the tag
    // is read only when there is a master.
    if (!text || master->GetTokenKey() != kTextObjectTag) {
        // Cleared before the failure leaves the method, so that Apply and LoadDialog find no
        // object instead of the former one.
        fTextObject = nullptr;
        Failure(kNotTextObjectFailure, 0);
    }
    fTextObject = text;
    // Fills the views only if InstallViews has already run; InstallViews does not load them
    // itself.
    LoadDialog();
}

void TextEditorModule::InstallViews(KView* clientView) {
    if (!clientView) Failure(-5, 0);
    if (!DefaultFont()) Failure(kNoDefaultFontFailure, 0);

    // The editor's views, filling the client view.
    std::unique_ptr<KView> main(
        GetViewServer().MakeViewTree(nullptr, nullptr, kTextEditorView, {0, 0}, true));
    if (auto* fonts = Find<KPopupView>(main.get(), kFontPopupId)) FillFontPopup(*fonts);
    // The text view is required, unlike the font popup above. A failure here or below frees the
    // whole tree, because the unique pointer still owns it.
    auto* textView = FailIfNull(Find<TTextDlogSuperView>(main.get(), kTextMainViewId));

    // The shared dialog view tree beside 'lcrs', which grows to hold it.
    KView* anchor = FailIfNull(textView->FindSubView(kDialogTreeAnchor));
    KView* anchorParent = FailIfNull(anchor->GetSuperView());
    const Point32 anchorSize = anchor->GetSize();
    // Points are given as v, then h. An anchor at v 40 with a height of 100 puts the dialog tree
    // at v 140, with the same left edge.
    const Point32 below{anchor->GetLocation().v + anchorSize.v, anchor->GetLocation().h};
    KView* tree = GetViewServer().MakeViewTree(nullptr, anchorParent, kModelerDialogViewTree, below, true);
    // Only the height grows: an anchor 100 high with a tree 60 high becomes 160.
    anchor->SetSize({anchorSize.v + tree->GetSize().v, anchorSize.h}, false);

    clientView->AddSubView(main.get());
    // Ownership leaves the unique pointer only after the tree hangs in the client view. From here
    // SaveViewState is what deletes it.
    fMainView = main.release();
    const Rect32 extent = clientView->GetExtent();
    // The extent's difference gets one added on each axis: an extent from 0 to 330 gives 331.
    fMainView->SetSize({extent.bottom - extent.top + 1, extent.right - extent.left + 1}, false);
    fTextView = textView;

    // The text field takes the keys; the window is at least the editor's size.
    KWindow* window = GetWindow();
    KView* field = fMainView->FindSubView(kTextFieldId);
    // Return applies, as the window says; Shift+Return breaks the text's line.
    if (field) field->AddBehavior(new ReturnAppliesBehavior);
    if (window && field) window->SetTarget(field);
    if (KApplication* application = GetApplication(); application && field) application->SetTarget(field);
    if (window) {
        Rect16 limits;
        window->GetPlacement(limits);
        // Only the left and top of the placement are the minimum size. Right and bottom are passed
        // back unchanged, here and in RemoveViews, so the other limit survives.
        fRecordedPlacement = {limits.left, limits.top};
        window->SetPlacement(fWindowSize, {limits.right, limits.bottom});
    }
}

void TextEditorModule::RemoveViews(KView* clientView) {
    // Must come first, while the views still exist and hold what the user typed.
    Apply();
    KWindow* window = GetWindow();
    if (window) {
        // The target was set to a field inside the tree, so it is taken away before the tree
        // leaves the window.
        window->SetTarget(nullptr);
        Rect16 limits;
        window->GetPlacement(limits);
        window->SetPlacement(fRecordedPlacement, {limits.right, limits.bottom});
    }
    // Removed only from the view that really holds it. The pointer stays set, since SaveViewState
    // deletes the tree later.
    if (fMainView && clientView && fMainView->GetSuperView() == clientView) {
        clientView->RemoveSubView(fMainView);
        clientView->InvalidateAll();
    }
}

void TextEditorModule::SaveViewState() {
    // Detached from its window: the window's next module may adopt the pane.
    fPane.LeaveForWindow();
    // The text view lies inside this tree and goes with it, so both pointers are cleared. Apply
    // and LoadDialog then return without touching a view.
    delete fMainView;
    fMainView = nullptr;
    fTextView = nullptr;
}

void TextEditorModule::LoadDialog() {
    // 1. A text is shown in the default font.
    const TTextStyle* font = DefaultFont();
    // Tested before the object and the views, so the alert appears even when there is nothing to
    // fill.
    if (!font) {
        AlertByIDNoParams(kNoFontsAlertId);
        return;
    }
    if (!fTextObject || !fMainView || !fTextView) return;

    // 2. The text.
    TDrawStyle drawStyle;
    fTextView->SetUp(fTextObject->GetText(), *font, drawStyle);

    // 3. The bevels that are on; the settings dimmed without either.
    const int16_t front = fTextObject->GetBevelKind(true);
    const int16_t back = fTextObject->GetBevelKind(false);
    if (auto* box = Find<KCheckBox>(fMainView, kFrontBevelBox)) box->SetChecked(front != 0, true);
    if (auto* box = Find<KCheckBox>(fMainView, kBackBevelBox)) box->SetChecked(back != 0, true);
    // Comes after both boxes are set, because the dimming depends on their state.
    if (auto* bevelView = dynamic_cast<TmtxtView*>(fMainView)) bevelView->UpdateBevelDimming();

    // 4. The front bevel's size.
    float depth = 0, height = 0;
    // Only the front's size is shown, and Apply writes the shown size to both bevels. With 2 in
    // front and 5 behind, both are 2 after the next Apply.
    fTextObject->GetBevelSize(true, depth, height);
    if (auto* field = Find<TFixedNumberText>(fMainView, kBevelHeightField)) field->SetValue(height, true);
    if (auto* field = Find<TFixedNumberText>(fMainView, kBevelDepthField)) field->SetValue(depth, true);

    // 5. The kind shown: the front's, else the back's; none keeps the cluster as it is.
    const int16_t kind = front != 0 ? front : back;
    // Keeps the index within the five radios, since kind 1 is at index 0 and kind 5 at index 4.
    if (kind >= 1 && kind <= 5)
        if (auto* cluster = Find<KGroupView>(fMainView, kBevelCluster))
            cluster->SelectById(kBevelRadios[kind - 1]);

    // 6. The extrusion depth.
    if (auto* field = Find<TFixedNumberText>(fMainView, kExtrusionDepthField))
        field->SetValue(fTextObject->GetDepth(), true);
}

int16_t TextEditorModule::GetSelectedBevelKind() const {
    // A radio that is missing or of another class is passed over, and the search goes on with the
    // next.
    for (int16_t k = 1; k <= 5; ++k)
        if (auto* radio = Find<KRadio>(fMainView, kBevelRadios[k - 1]); radio && radio->IsOn()) return k;
    // With no radio on, Apply writes kind 0 to both sides, even where a box is checked.
    return 0;
}

void TextEditorModule::Apply() {
    // RemoveViews and PrepareForSave call this without checking, so a module without views or
    // object must simply do nothing here.
    if (!fMainView || !fTextView || !fTextObject || !fSceneNode) return;
    BusyCursorScope busy;

    // 1. The text.
    TDrawStyle drawStyle;
    // The old text is an input of the new one, so the new shape is built completely before SetText
    // replaces the old.
    TTextShape* shape = fTextView->BuildText(fTextObject->GetText(), {0, 0}, drawStyle, kMaxDialogTextLength);
    fTextObject->SetText(shape);
    // Stays empty when no shape was built, and the object then gets the name meant for an empty
    // text.
    TString255 text;
    if (shape) shape->GetPlainText(text);

    // 2. The bevel kinds.
    const int16_t kind = GetSelectedBevelKind();
    auto* frontBox = Find<KCheckBox>(fMainView, kFrontBevelBox);
    auto* backBox = Find<KCheckBox>(fMainView, kBackBevelBox);
    // One kind serves both sides, and an unchecked or missing box gives 0. With the third radio on
    // and only the front box checked, the front gets 3 and the back 0.
    fTextObject->SetBevelKind(frontBox && frontBox->IsChecked() ? kind : 0, true);
    fTextObject->SetBevelKind(backBox && backBox->IsChecked() ? kind : 0, false);

    // 3. Both bevels take the shared size; then the depth.
    auto* depthField = Find<TFixedNumberText>(fMainView, kBevelDepthField);
    auto* heightField = Find<TFixedNumberText>(fMainView, kBevelHeightField);
    // A missing size field counts as 0, whereas a missing extrusion field below leaves the
    // object's depth alone.
    const float depth = depthField ? depthField->GetValue() : 0;
    const float height = heightField ? heightField->GetValue() : 0;
    // The side flag comes last here but first in GetBevelSize.
    fTextObject->SetBevelSize(depth, height, true);
    fTextObject->SetBevelSize(depth, height, false);
    if (auto* field = Find<TFixedNumberText>(fMainView, kExtrusionDepthField))
        fTextObject->SetDepth(field->GetValue());

    // 4. The new geometry at once, the hot point at its centre.
    fTextObject->DropFacets();
    if (KCommandHandler* handler = GetCommandHandler()) handler->Changed(kTextEditorChange, nullptr);
    fTextObject->EnsureMesh();
    fSceneNode->CenterHotPoint();

    // 5. The name after the text.
    TScene* scene = fSceneNode->GetScene();
    if (scene) {
        TString31 name;
        // The object itself is passed along so that its present name counts as free. Otherwise
        // applying twice would turn "Sun" into "Sun1".
        MakeTextObjectName(*scene, fTextObject, text, name);
        fTextObject->SetName(name);
    }

    // 6. The instances drop what they cached of the old geometry; the windows hear of it.
    if (scene) {
        TPointerList instances;
        scene->CollectInstances(fTextObject, instances, true);
        // The list counts from one, and its untyped entries are cast back to nodes.
        for (int32_t i = 1; i <= instances.Count(); ++i)
            static_cast<TSceneNode*>(instances.At(i))->FreeCachedData();
    }
    // Posted last, when the instances have already dropped their caches, and also when the node
    // has no scene.
    GetChangeNotificationQueue().Post(scene, ChangeMessage::kMasterGeometryChanged, fSceneNode);
}

// Menus, keys and commands --------------------------------------------------------------------------

void TextEditorModule::SetupMenus() {
    ModuleBase::SetupMenus();
    EnableCommand(kFidelityCommand, true);
    EnableCommand(kPartnerEnterCommand, true);
}

bool TextEditorModule::DoKeyEvent(KEvent* event) {
    // A null event, or a key without a command, gives 0 and goes on to the base.
    if (const int32_t command = event ? DialogModelerKeyCommand(event->fCharacter, event->IsCtrlKeyDown()) : 0) {
        DoCommand(command);
        return true;
    }
    return ModuleBase::DoKeyEvent(event);
}

bool TextEditorModule::DoCommand(int32_t command) {
    if (KApplication* application = GetApplication()) application->SetupMenusNow();
    switch (command) {
    case kPartnerEnterCommand:
    case kPartnerSecondCommand:
        // The command is posted, not run within this call. Without a partner or a handler nothing
        // is posted, yet the command still counts as handled.
        if (ModuleBase* partner = GetPartner())
            if (KCommandHandler* handler = GetCommandHandler())
                handler->PostCommand(new ForwardedModuleCommand(*partner, command));
        return true;
    case kFidelityCommand:
        if (fTextObject) ModelerModuleBase::RunFidelityDialog(*fTextObject, GetCommandHandler());
        return true;
    default:
        return ModuleBase::DoCommand(command);
    }
}

bool TextEditorModule::Activate(bool active) {
    const bool answer = ModuleBase::Activate(active);
    // Deactivation leaves this null, which skips the reopening below.
    ModuleBase* partner = active ? GetPartner() : nullptr;
    TDocumentManager* manager = GetDocumentManager();
    if (partner && partner->GetWindow() && manager) {
        KWindow* window = partner->GetWindow();
        // Window and selection are read before OpenModule, which may put another module into that
        // window. The partner pointer is not used after that call.
        TSelection* selection = partner->GetSelection();
        TModuleRequest request;
        request.window = window;
        request.family = ListWindowFamily;
        request.object = fSceneNode;
        manager->OpenModule(request);
        // The window's module now (the partner itself when it shows the list already).
        if (ModuleBase* reopened = manager->FindModuleOfWindow(window)) reopened->SetSelection(selection);
    }
    return answer;
}

intptr_t TextEditorModule::HandleMessage(OSType message, intptr_t data) {
    switch (message) {
    case 'ClsW':
        return 1;
    case 'WKCa': {
        // The data is taken to be a camera node's pointer, so the sender has to pass one with this
        // message.
        return fPane.UsesCamera(reinterpret_cast<TCameraNode*>(data)) ? 1 : 0;
    }
    default:
        return ModuleBase::HandleMessage(message, data);
    }
}

// View pane and selection ---------------------------------------------------------------------------

void TextEditorModule::CreateViewPane() {
    fPane.Create();
}

void TextEditorModule::DestroyViewPane() {
    fPane.Destroy();
}

void TextEditorModule::SetViewPane(KView* pane) {
    fPane.Adopt(pane);
}

KView* TextEditorModule::GetViewPane() {
    return fPane.GetRoot();
}

void TextEditorModule::SetSelection(TSelection* selection) {
    // Setting the same selection again does not make it release its editing view. Null is accepted
    // and leaves the module without a selection or partner.
    if (fSelection && fSelection != selection) fSelection->ReleaseEditingView();
    fSelection = selection;
    if (selection) selection->SetModelerModule(this);
}

TSelection* TextEditorModule::GetSelection() {
    return fSelection;
}

void TextEditorModule::SelectionChanged() {}

bool TextEditorModule::CheckNodeDrop(TSceneNode* node, TSceneNode* target, bool& allowed) {
    allowed = node != target;
    return true;
}

void* TextEditorModule::GetSelectionData() {
    return GetPartner();
}

// The arguments are ignored: the edits go into the object for every kind of save, copies included.
void TextEditorModule::PrepareForSave(KFileSpec&, int32_t, bool, OSType) {
    Apply();
}

ModuleBase* TextEditorModule::GetPartner() {
    return fSelection ? fSelection->GetPartner(this) : nullptr;
}

// Names, the wizard's texts and the classes ---------------------------------------------------------

void MakeTextObjectName(TScene& scene, const TMaster* self, const TString& text, TString& name) {
    TString255 base;
    if (text.GetCharCount() == 0)
        GetIndexedString(base, kTextEditorStrings, kEmptyTextNameItem);
    else
        base.Assign(text);
    // The first line only.
    for (int32_t i = 0; i < base.GetCharCount(); ++i)
        if (base.CharAt(i) == '\r' || base.CharAt(i) == '\n') {
            // CharAt counts from zero, so the index of the break equals the number of characters
            // before it: in "Sun", break, "Moon" it is 3, and "Sun" stays.
            CutTo(base, i);
            break;
        }
    if (base.GetCharCount() > kMaxNameLength) CutTo(base, kCutNameLength);
    // The first try is the name without a counter, so this copy is taken before the base is
    // shortened for the counted names.
    name.Assign(base);
    CutTo(base, kCountedNameLength);
    // Each try starts again from the shortened base, so digits never pile up: with "Sun" and
    // "Sun1" taken, the next is "Sun2". A taken name of 31 characters becomes its first 26 and
    // "1".
    for (int32_t counter = 1;; ++counter) {
        const TMaster* other = scene.FindMaster(name);
        if (!other || other == self) return;
        TString15 number;
        number.SetInteger(counter);
        name.Assign(base);
        name.Append(number);
    }
}

void SetTextObjectString(TMaster* text, const TString& string) {
    auto* object = dynamic_cast<TTextObject3D*>(text);
    // A null master or one of another class is left alone without a failure.
    if (!object) return;
    if (!object->GetText()) {
        const TTextStyle* font = DefaultFont();
        if (!font) return;
        TTextStyle style;
        style.CopyFrom(*font);
        auto shape = std::make_unique<TTextShape>();
        shape->BeginText(TDrawFillMode(), TDrawParagraph());
        // An empty run is opened and closed to give the new shape a text style before it receives
        // its string below.
        shape->BeginRun(style, TDrawStyle());
        shape->EndRun();
        shape->EndText();
        // Handed over only when complete; a failure while building frees the half-made shape.
        object->SetText(shape.release());
    }
    object->GetText()->SetString(string);
    // Drops the facets of the old string. Unlike Apply, this neither rebuilds the mesh nor renames
    // the object or tells its instances.
    object->DropFacets();
}

void RegisterTextEditorClasses() {
    RegisterHilitableIconClass();
    RegisterTmtxtViewClass();
}
