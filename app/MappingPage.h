// app/MappingPage.h - the mapping page of the properties palette: how the paint shapes of an
// object or master are projected (its own UV space, box, cylinder or sphere), which faces or axis
// are used and, for a custom orientation, three angles. It edits a working copy of the shading
// element that the shading page borrows and applies; every change is reported to the shading
// page 'SHAD', never to the mapping page itself. Main thread only.
#pragma once

#include "app/TPropPalPage.h"
#include "foundation/Vector.h"

#include <cstdint>

class KCollapsibleView;
class KGroupView;
class KPopupView;
class KRadio;
class KScrollView;
class TFixedNumberText;
class TPaintShapeList;
class TShadingElement;

/// The ids of the two pages that share the working copy.
constexpr OSType kMappingPageId = 'MAPM';
constexpr OSType kShadingPageId = 'SHAD';
/// The page's mode popup, and the templates of the box, cylindrical and spherical mode views.
constexpr int16_t kMappingModeMenu = 8640;
constexpr int16_t kMappingModeViews[3] = {8642, 8643, 8644};
/// The shading pages' texts: 1 the region item, 2 the own-UV-space item, 3 an element's title.
constexpr int16_t kShadingPageTexts = 8561;
/// The icon value of the own-UV-space item.
constexpr int32_t kOwnUVSpaceItemValue = 310;
/// The event by which a mode view or a page reports an edit of the shading element.
constexpr int32_t kShadingChangedEvent = 1600;
/// The custom-orientation bit of the direction flags, and the six face bits of 'FULL'.
constexpr int16_t kCustomMappingFlag = 64;
constexpr int16_t kAllFacesFlags = 63;

/// What both mode views share: the shading element they show (not owned), the custom-angle fields
/// 'PHY ' 'THET' 'PSY ' and their container 'CUSV'.
class TMappingModeViewBase : public KView {
public:
    /// Fills the controls from `list` (kept, not owned).
    virtual void LoadShading(TPaintShapeList* list) = 0;
    TPaintShapeList* GetShading() const { return fList; }

protected:
    /// Finds the angle fields and 'CUSV' (-5 when one is missing).
    void FindAngleControls();
    /// The angles of the mapping matrix, in degrees; 'CUSV' dimmed unless the custom bit is set.
    void LoadAngles();
    /// The three fields build the mapping matrix in the mirrored Euler form; then 1600 up.
    void WriteAngles();
    /// 'CUSV' dimmed unless the direction flags carry the custom bit.
    void DimCustomAngles();
    /// `flags` become the direction flags; 1600 up; 'CUSV' re-dimmed.
    void ChangeFlags(int16_t flags);

    TPaintShapeList* fList = nullptr;
    TFixedNumberText* fAngles[3] = {};
    KView* fCustomAngles = nullptr;
};

/// The box view: 'FULL' and the six face buttons in the group 'FACE', 'ALGN' and 'CUST', the angle
/// fields. Registered as "TBoxMappingModeView".
class TBoxMappingModeView : public TMappingModeViewBase {
public:
    /// The view's step, then every control (-5 when one is missing).
    void DoPostCreate(KContentHandler* document) override;
    /// The face button of the flags without the custom bit ('FULL' for any other value),
    /// 'CUST' or 'ALGN', the angles.
    void LoadShading(TPaintShapeList* list) override;
    /// Radio changes set the flags (see the .cpp); angle fields (1500, 1501) the matrix; others
    /// go on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

private:
    KGroupView* fFaces = nullptr;
    KRadio* fAligned = nullptr;
    KRadio* fCustom = nullptr;
};

/// The cylindrical and spherical view: 'X   ', 'Y   ', 'Z   ' and 'CUST' in the group 'ORIE', the
/// angle fields. Registered as "TSphCylMappingModeView".
class TSphCylMappingModeView : public TMappingModeViewBase {
public:
    void DoPostCreate(KContentHandler* document) override;
    /// Flags 1, 2, 4 and 64 choose 'X   ', 'Y   ', 'Z   ' and 'CUST' (any other none); the angles.
    void LoadShading(TPaintShapeList* list) override;
    /// A radio change sets the flags to that button's alone (the custom bit is not kept); angle
    /// fields as in the box view; others go on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;

private:
    KGroupView* fAxes = nullptr;
};

/// The mapping page ('MAPM'). Registered as "TMappingModePage".
class TMappingModePage : public TPropPalPage {
public:
    TMappingModePage();
    /// Releases the working copy and the mode views not shown.
    ~TMappingModePage() override;

    /// The page's step; finds 'SCRL' (-5 when missing); the first time, makes the mode popup
    /// (menu 8640) in the header of an expanded collapsible view in the scroller, and the three
    /// mode views (templates 8642 to 8644, each must exist).
    void DoPostCreate(KContentHandler* document) override;
    /// The popup (11) shows the chosen mode; every other event goes to the shading page 'SHAD'
    /// (-5 when there is none in the window): this page is never marked changed itself.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The copy := a clone of the node's shading element; the popup fitted to its master; the
    /// mode view of the copy's kind shown and loaded. Loading never edits the copy.
    void LoadFromObject(TSceneNode* node) override;
    void LoadFromMaster(TMaster* master) override;
    /// Nothing: the shading page applies the copy.
    void ApplyToObject(TSceneNode* node) override;
    void ApplyToMaster(TMaster* master) override;

    /// The working copy (owned); null before the first load or for an object without shading.
    TPaintShapeList* GetShading() const { return fList; }
    KPopupView* GetModePopup() const { return fPopup; }
    /// The mode view shown now; null for the own UV space.
    KView* GetShownModeView() const { return fShown; }
    /// The mode view of kind 1, 2 or 3.
    TMappingModeViewBase* GetModeView(int32_t kind) const;

private:
    /// Inserts or deletes the own-UV-space item for `master`.
    void FitPopupTo(TMaster* master);
    void LoadElement(TShadingElement* element, TMaster* master);
    /// The popup item that shows `kind`, and the kind (view index) of the current item.
    int32_t ItemOfKind(int32_t kind);
    int32_t KindOfCurrentItem();
    /// Shows the mode view of the current item and loads it; with `Edit::Yes` a changed kind is
    /// written into the copy. Answers whether the kind changed.
    enum class Edit { No, Yes };
    bool ShowModeView(Edit edit);

    TPaintShapeList* fList = nullptr;
    int16_t fItem = 0;
    KScrollView* fScroller = nullptr;
    KPopupView* fPopup = nullptr;
    KCollapsibleView* fHeader = nullptr;
    TMappingModeViewBase* fModeViews[3] = {};
    KView* fShown = nullptr;
    int32_t fShownKind = -1;
};

/// The page of `id` in the window of `view`; -5 when there is none.
TPropPalPage* FindSiblingPage(KView& view, OSType id);

/// Registers the page and its two mode views.
void RegisterMappingPage();
