// extension_views/TComponentChooserView.h - the views that let the user pick one component of a
// family: a popup of the family's components ("MENU"), optionally headed by an item for no
// component, and below it the chosen component's own view, built from the view resource its
// module supplies into the container "COVW" (whose root has the id "EDIT").
//
// `TComponentChooserView` keeps the chosen instance in an instance slot (its own by default; a
// list chooser points it into its array). It holds no reference of its own: an instance handed to
// it, or made by it, stays in the slot until a choice replaces it, and whoever owns the dialog
// takes it out with `GetComponent`. `TCoChViewWithPrvw` adds a preview ("PRVW", a `TCoChPreview`)
// whose subclasses render the chosen component; `ComponentListChooserView` and
// `ComponentListView` choose an ordered list of instances. Popup items are numbered from 1; the
// none item, when there is one, is item 1. Main thread only.
#pragma once

#include "controls/KTextListView.h"
#include "framework/KView.h"
#include "shading/BGAdorner.h"

#include <cstdint>
#include <memory>

class KPopupView;
class TComponentInfo;
class TDynamicArray;
class TExternalComponent;
class TStoredImage;

/// The component id that stands for no component.
constexpr OSType NoneComponentID = '@%^&';

/// Events the choosers take from their controls: the default messages of buttons (3), check
/// boxes (4), popups (11) and radio buttons (12), and the change events of parameter controls
/// (1600, 1601), which a chooser also sends when its choice changes.
constexpr int32_t kChooserButtonEvent = 3;
constexpr int32_t kChooserCheckBoxEvent = 4;
constexpr int32_t kChooserPopupEvent = 11;
constexpr int32_t kChooserRadioEvent = 12;
constexpr int32_t kChooserChangeEvent = 1600;
constexpr int32_t kChooserChangeDoneEvent = 1601;
/// A view without help.
constexpr int16_t kChooserNoHelpID = -1;
/// The item that accepts the add window.
constexpr OSType kChooserOkItem = 'ok  ';

/// Item 1 of this 'STR#' is the text of the none item.
constexpr int16_t kChooserNoneTexts = 2660;
/// The window in which a list chooser's add button picks a component.
constexpr int16_t kAddComponentWindow = 2616;
/// The failure of a preview class that does not render.
constexpr int16_t kNoPreviewFailure = 1022;

/// The subviews the choosers look for.
constexpr OSType kChooserPopupId = 'MENU';
constexpr OSType kChooserFamilyNameId = 'NAME';
constexpr OSType kComponentViewContainerId = 'COVW';
constexpr OSType kComponentViewRootId = 'EDIT';
constexpr OSType kChooserPreviewId = 'PRVW';
constexpr OSType kPreviewAdornerId = 'BGcc';
constexpr OSType kComponentEditButtonsId = 'EDTB';
constexpr OSType kAddWindowListId = 'LIST';

/// Called when a chooser has built a component view: (the shown instance, the data given).
using ChooserViewCallback = void (*)(TExternalComponent* instance, void* data);

/// The chooser. Registered as "TComponentChooserView" ('View' fields: the view's).
///
/// Virtual operations added after those of `KView`, in slot order: `SetFamily`, `SelectID`,
/// `GetComponent`, `NewComponent`, `SelectDescriptor`, `ShowComponentView`, `SelectComponent`,
/// `GetNoneText`, `GetNoneViewID`, `AcceptsComponent`.
class TComponentChooserView : public KView {
public:
    /// Whether the instance taken out of the slot is released.
    enum class Release { No, Yes };
    /// Whether the component view is told that it is shown (`TComponentView::ComponentShown`).
    enum class Refresh { No, Yes };
    /// Whether the popup shows the chosen id's item.
    enum class SelectItem { No, Yes };

    TComponentChooserView() = default;
    ~TComponentChooserView() override;

    /// The popup is the subview "MENU" (none when absent).
    void DoPostCreate(KContentHandler* document) override;
    /// Event 11 from "MENU" with a popup: the chosen item's id, when it is not the current one,
    /// is selected (a new instance, the old one released, refresh). Every other event goes to
    /// the next handler.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    // Virtual operations added -------------------------------------------------------------------

    /// Shows `family`'s components (`unused` is ignored) and `instance` (null: none): the family
    /// name in "NAME"; the popup filled when it is empty (the none item first when `noneAllowed`)
    /// and showing the instance's item; then the instance's view, the none view, or (neither an
    /// instance nor none allowed) item 1's component made anew, which sets the changed flag;
    /// the other two clear it.
    virtual void SetFamily(OSType family, int32_t unused, TExternalComponent* instance, bool noneAllowed);
    /// Nothing when `id` is current and no instance is given; else sets the changed flag,
    /// `SelectComponent` (no refresh) and, with `SelectItem::Yes`, shows the id's popup item
    /// (-50 when the popup has no item for it).
    virtual void SelectID(OSType id, TExternalComponent* instance, Release release, SelectItem select);
    /// The instance in the slot (may be null) into `out`; answers the changed flag.
    virtual bool GetComponent(TExternalComponent*& out);
    /// A new instance of (family, id) passed through the family's adapter; null when none.
    virtual TExternalComponent* NewComponent(OSType family, OSType id);
    /// Appends an item with the descriptor's name to the popup (no redraw).
    virtual void SelectDescriptor(TComponentInfo* descriptor);
    /// Replaces the component view in "COVW" (-5 when missing) by the view tree `viewID`: none
    /// for -1 with none allowed, the chooser's none view for `GetNoneViewID`, else the chosen
    /// instance's view built inside its module's resources (-5 without an instance; none, an
    /// empty area, for a component without a parameter view: `MakeParameterView`), given the
    /// instance, announced to the view callback; the window takes its help id.
    virtual void ShowComponentView(int16_t viewID);
    /// Makes `id` current with `instance` (null: a new one, -5 when none is made) in the slot, or
    /// an empty slot for `NoneComponentID`; shows its view and fills its controls, and with
    /// `Refresh::Yes` tells it that it is shown. The old instance is released at the end with
    /// `Release::Yes`, otherwise the caller keeps it. Sets the changed flag.
    virtual void SelectComponent(OSType id, TExternalComponent* instance, Release release, Refresh refresh);
    /// Item 1 of 'STR#' 2660.
    virtual void GetNoneText(TString& text);
    /// -1.
    virtual int16_t GetNoneViewID();
    /// Whether the popup lists `descriptor`: true here.
    virtual bool AcceptsComponent(TComponentInfo* descriptor);

    // Items --------------------------------------------------------------------------------------

    /// The id of popup item `item` (1-based): the none id for item 1 with none allowed, else the
    /// component counted at that place; 0 when none is.
    OSType GetItemID(int32_t item);
    /// The popup item of `id` (aliases resolved); 0 when it has none.
    int32_t GetIDItem(OSType id);

    /// The function called with the instance whenever a component view has been built.
    void SetViewCallback(ChooserViewCallback callback, void* data);

    KPopupView* GetPopup() const { return fPopup; }
    OSType GetFamily() const { return fFamily; }
    OSType GetCurrentID() const { return fCurrentID; }
    /// The view built for the chosen component in "COVW"; null when none is shown.
    KView* GetComponentView() const { return fComponentView; }
    bool IsNoneAllowed() const { return fNoneAllowed != 0; }
    bool IsChanged() const { return fChanged != 0; }

protected:
    /// The instance in the slot.
    TExternalComponent* GetSlotInstance() const { return *fInstanceSlot; }
    void SetSlotInstance(TExternalComponent* instance) { *fInstanceSlot = instance; }
    /// Where the chosen instance lives (null: the chooser's own slot).
    void SetInstanceSlot(TExternalComponent** slot) { fInstanceSlot = slot ? slot : &fOwnInstance; }
    void SetNoneAllowed(bool allowed) { fNoneAllowed = allowed ? 1 : 0; }

private:
    /// Fills the component view's controls from the slot's instance (no redraw).
    void FillComponentView();

    TExternalComponent* fOwnInstance = nullptr;
    KPopupView* fPopup = nullptr;
    OSType fFamily = '****';
    KView* fComponentView = nullptr;
    OSType fCurrentID = '****';
    uint8_t fChanged = 0;
    uint8_t fNoneAllowed = 0;
    TExternalComponent** fInstanceSlot = &fOwnInstance;
    ChooserViewCallback fViewCallback = nullptr;
    void* fViewCallbackData = nullptr;
};

class TCoChPreview;

/// A chooser with a preview of the chosen component in its subview "PRVW". Registered as
/// "TCoChViewWithPrvw".
class TCoChViewWithPrvw : public TComponentChooserView {
public:
    /// The base's, then the preview (when there is one) shows the chosen instance in image mode,
    /// or, for the none view with none allowed, no component outside image mode; its image is
    /// cleared and it is invalidated.
    void ShowComponentView(int16_t viewID) override;
    /// Events 4, 11, 12, 1600 and 1601 first invalidate the preview and redraw it at once; then
    /// the base's.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The subview "PRVW"; null when there is none.
    TCoChPreview* GetPreview();
};

/// The preview area of a chooser. Registered as "TCoChPreview"; subclasses that render a
/// component override `BuildPreview`.
///
/// Virtual operations added after those of `KView`, in slot order: `SetComponent`,
/// `BuildPreview`, `MakePreviewImage`, `SetImageMode`, `Invalidate`.
class TCoChPreview : public KView {
public:
    TCoChPreview();
    /// Deletes the preview image.
    ~TCoChPreview() override;

    /// Nothing without a component. In image mode the preview is built once and its image drawn
    /// into the extent; otherwise the extent is painted white.
    void Draw(KPort& port, const Rect32& area) override;

    // Virtual operations added -------------------------------------------------------------------

    /// The component previewed (not owned; null: none).
    virtual void SetComponent(TExternalComponent* component);
    /// Renders the preview into the preview image. Raises 1022 here.
    virtual void BuildPreview();
    /// Replaces the preview image by a new one of the view's width and height at `depth` bits.
    virtual void MakePreviewImage(int16_t depth);
    /// Stores the mode and clears the built flag.
    virtual void SetImageMode(bool on);
    /// Stops the background drawing of the "BGcc" adorner when it runs; clears the built flag.
    virtual void Invalidate();

    /// Discards the preview image's tiles and clears the built flag.
    void ClearImage();

    TExternalComponent* GetComponent() const { return fComponent; }
    bool IsBuilt() const { return fBuilt != 0; }
    bool IsImageMode() const { return fImageMode != 0; }
    /// The preview image; null until `MakePreviewImage`.
    TStoredImage* GetPreviewImage() const { return fImage.get(); }

private:
    uint8_t fBuilt = 0;
    uint8_t fImageMode = 0;
    std::unique_ptr<TStoredImage> fImage;
    TExternalComponent* fComponent = nullptr; ///< not owned
};

/// The background adorner of chooser previews: only a preview that is not built yet draws in the
/// background. Registered as "CoChPreviewBGAdorner".
class CoChPreviewBGAdorner : public BGAdorner {
public:
    /// True only for a `TCoChPreview` whose preview is not built.
    bool WantsBackground(KView& view, const Rect32& area) override;
};

/// A list of instance slots, one row each: the name of the instance's component, or "None" for
/// an empty slot. Registered as "ComponentListView".
class ComponentListView : public KTextListView {
public:
    /// Empty outside the slots.
    void GetRowText(int16_t row, TString& text) override;

    /// The slots shown (elements are `TExternalComponent*`; not owned; null: none).
    void SetSlots(TDynamicArray* slots) { fSlots = slots; }
    TDynamicArray* GetSlots() const { return fSlots; }

private:
    TDynamicArray* fSlots = nullptr; ///< not owned
};

/// A chooser of an ordered list of instances: the list view shows the slots, the buttons add,
/// remove and move them, and the chooser above edits the selected slot. Registered as
/// "ComponentListChooserView". Nothing sets its buttons, list view or list family yet, so that
/// its list operations do nothing.
class ComponentListChooserView : public TComponentChooserView {
public:
    ComponentListChooserView();
    /// Deletes the slot array (not the instances).
    ~ComponentListChooserView() override;

    /// The selection notice of its own list view runs `SelectionChanged`; other notices go no
    /// further.
    void PassToOwner(KObject* value) override;
    /// Button events (3) add, remove and move slots; event 46 with a selected row sends 2600 to
    /// the component view's "EDTB"; then the base's, after which a popup choice invalidates the
    /// list.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

    /// The selected row's slot becomes the instance slot (an empty slot gets a new instance of
    /// popup item 1's component, -5 when none is made) and its instance is selected; without a
    /// selected row the none view is shown.
    void SelectionChanged();
    using KView::SelectionChanged;
    /// Lets the user pick a component of the list's family in window 2616 (-5 when missing) and
    /// inserts a new instance of it after `row` (0: at the end), selecting its row.
    void AddComponent(int16_t row);

    TDynamicArray* GetSlots() const { return fSlots.get(); }
    ComponentListView* GetListView() const { return fListView; }

private:
    /// The selected row when it lies in the slots; 0 otherwise.
    int16_t SelectedSlotRow();

    std::unique_ptr<TDynamicArray> fSlots; ///< of `TExternalComponent*`
    KView* fAddButton = nullptr;
    KView* fRemoveButton = nullptr;
    KView* fUpButton = nullptr;
    KView* fDownButton = nullptr;
    ComponentListView* fListView = nullptr;
    OSType fListFamily = 0;
};

/// Registers the chooser classes and the preview adorner (idempotent).
void RegisterComponentChooserClasses();
