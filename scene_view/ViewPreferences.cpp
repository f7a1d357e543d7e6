// scene_view/ViewPreferences.cpp - the 3D window's preference blocks, their registration, the
// pages' popups and the context menu with the presets.
#include "scene_view/ViewPreferences.h"

#include "app/TDocumentManager.h"
#include "app/TRFeaturePrefsView.h"
#include "extension_views/TViewParamDialog.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "framework/KApplication.h"
#include "framework/KMenu.h"
#include "interfaces/RendererInterface.h"
#include "scene/TTimeManager.h"
#include "scene/ViewPreferenceValues.h"
#include "scene_view/InteractivePreviewPrefs.h"
#include "scene_view/TPlanesWindow.h"

#include <cstring>

namespace {

// Connects the 3D window's program-wide settings to the preferences dialog, the scene and the
// menus. Registration gives the document manager the addresses of the static blocks and the scene
// pointers to single fields in them, so an edit in a block is seen without copying. When a page is
// shown, its root view hands out a control adapter per field, which translates between stored
// values and popup items. Presets reach the user both through the preview popup and through the
// context menu.
TMotionPathPrefs sMotionPathPrefs{};
TViewColorPrefs sViewColorPrefs{};

/// Registers one page: its key, its id for view, map and defaults, its block and its title.
void AddPage(TDocumentManager& manager, OSType key, int16_t id, int16_t titles, void* block) {
    TString255 title;
    GetIndexedString(title, titles, 1);
    manager.AddPreference(key, id, id, id, block, title.GetText());
}

} // namespace

TMotionPathPrefs& GetMotionPathPrefs() {
    return sMotionPathPrefs;
}

TViewColorPrefs& GetViewColorPrefs() {
    return sViewColorPrefs;
}

const TViewColorPrefs* GetRegisteredViewColorPrefs() {
    // The document manager's entry, so that the answer ends with the manager.
    TDocumentManager* manager = GetDocumentManager();
    // Finding the key is not enough: an earlier registration keeps its own block, so the entry
    // counts only when it points at the block here.
    TPreferenceEntry* entry = manager ? manager->FindPreferenceEntry(kViewColorPrefsKey) : nullptr;
    return entry && entry->GetParamBlock() == reinterpret_cast<uint8_t*>(&sViewColorPrefs) ? &sViewColorPrefs
                                                                                           : nullptr;
}

TDisplayRecord DisplayRecordOf(const TColor& color) {
    static_assert(sizeof(TDisplayRecord) == sizeof(TColor), "the record is a colour's five values");
    TDisplayRecord record;
    // A bytewise copy works only while both types lay out their values in the same order; the
    // assertion above checks the size alone.
    std::memcpy(&record, &color, sizeof record);
    return record;
}

void RegisterViewPreferences(TDocumentManager& manager) {
    // Static locals are constructed on the first call only, so calling again does not construct
    // the registrations twice, and they last until the program exits.
    static TRegisteredClass<TShadedPreviewPopup> popupClass("TShadedPreviewPopup");
    static TRegisteredClass<TViewPrefsPage> pageClass("TViewPrefsPage");

    if (KApplication* application = GetApplication()) InstallPlanesPaletteBehavior(*application);
    AddPage(manager, kInteractivePreviewPrefsKey, kInteractivePreviewPrefsId, kInteractivePreviewPrefsTitles,
            &GetInteractivePreviewPrefs());
    // Without animation the page is left out, but the block still exists and its getter keeps
    // answering it.
    if (IsAnimationAvailable())
        AddPage(manager, kMotionPathPrefsKey, kMotionPathPrefsId, kMotionPathPrefsTitles, &sMotionPathPrefs);
    AddPage(manager, kViewColorPrefsKey, kViewColorPrefsId, kViewColorPrefsTitles, &sViewColorPrefs);
    RegisterRenderFeaturePreferences(manager);

    // The scene reads its fields in place: the blocks are edited there, by the preferences file
    // and by the dialog alike.
    TViewPreferenceFields fields;
    // These pointers stay valid because the blocks have static storage. The scene gets the light
    // nodes' colour, not lightColor, which is for lights drawn in the views.
    fields.lightColor = &sViewColorPrefs.lightNodeColor;
    fields.cameraColor = &sViewColorPrefs.cameraColor;
    fields.textureQuality = &GetInteractivePreviewPrefs().geometryValue;
    SetViewPreferenceFields(fields);
}

int32_t PopUpViewContextMenu(KView& view, int16_t menuId, Point32 point) {
    view.Focus(true, nullptr);
    return PopUpMenuFromCMNU(menuId, view.GetWindow(), view.ViewToPortPoint(point), 0, 0,
                             &InsertPresetMenuItems, nullptr);
}

// TShadedPreviewPopup Definition

TShadedPreviewPopup::~TShadedPreviewPopup() = default;

void TShadedPreviewPopup::DoPostCreate(KContentHandler* document) {
    // Must run first, so that the popup's own items come before the presets.
    KPopupView::DoPostCreate(document);
    const TPointerList& presets = GetInteractivePresets();
    // The list counts from 1, and its untyped entries are cast, so each must really be a
    // TString255.
    for (int32_t n = 1; n <= presets.Count(); ++n)
        AppendItem(*static_cast<const TString255*>(presets.At(n)), false);
}

// TViewPrefsPage Definition

/// A plain popup whose items are the choices 0, 1, ... of an integer field.
class TViewPrefsPage::TChoicePopup final : public TParamControl {
public:
    // Keeps a reference without owning the popup, so the popup must outlive this adapter.
    explicit TChoicePopup(KPopupView& popup) : fPopup(popup) {}

    KPopupView& GetPopup() const { return fPopup; }
    OSType GetControlKind() override { return kPopupTypeKey; }
    // Field value 0 selects item 1 and value 2 selects item 3; GetLongValue takes the 1 off again.
    void SetLongValue(int32_t value, Redraw redraw) override {
        fPopup.SetCurrentItem(value + 1, redraw == Redraw::Yes);
    }
    int32_t GetLongValue() override { return fPopup.GetCurrentItem() - 1; }

private:
    KPopupView& fPopup;
};

// Constructor and destructor are defined here because the unique_ptr members need the complete
// types, which the header only forward-declares.
TViewPrefsPage::TViewPrefsPage() = default;
TViewPrefsPage::~TViewPrefsPage() = default;

TParamControl* TViewPrefsPage::FindParamControl(OSType id) {
    auto* popup = dynamic_cast<KPopupView*>(KView::FindSubView(id));
    // The preview popup is excluded because its items are 1-based presets, which the shift by one
    // would falsify; it falls through to the general dialog below.
    if (popup && !dynamic_cast<TShadedPreviewPopup*>(popup)) {
        // An adapter made earlier is reused, so a popup has one at most. Returned pointers survive
        // growth of the vector, since it moves the unique_ptrs and not the adapters.
        for (const std::unique_ptr<TChoicePopup>& choice : fChoices)
            if (&choice->GetPopup() == popup) return choice.get();
        return fChoices.emplace_back(std::make_unique<TChoicePopup>(*popup)).get();
    }
    if (!fControls) fControls = std::make_unique<TViewParamDialog>(*this);
    return fControls->FindSubView(id);
}
