// extension_views/TSingleComponentChooser.h - one component slot of an object shown as a
// collapsible section: the header carries the family's name and a popup of the family's
// components, the body is the chosen component's parameter view.
//
// A choice in the popup travels as a posted `TChangeComponentCommand`, which sends the change
// event (1600) up the chooser's handler chain when it is done or undone. The section can be
// dragged, carrying a clone of its instance in the family's flavour, and accepts drops of
// instances of its family. The shown instance's "isEx" byte records whether its section is
// expanded, so that a section the user collapsed comes back collapsed.
//
// Header geometry: the contents sit at (20, 16) and their frame is grown by 4 on each side with
// its top raised by 8 more, leaving room for the popup in the header line. The section's size is
// the union of the popup's frame, the disclosure box and title and, while expanded, the contents
// frame and the preview frame, grown by 2 at the bottom and right. The free functions below give
// other collapsible views (list elements) the same geometry. Main thread only.
#pragma once

#include "controls/KCollapsibleView.h"
#include "controls/KDragTracker.h"
#include "foundation/KCommand.h"
#include "foundation/Rect32.h"

#include <cstdint>
#include <memory>

class KPopupView;
class TCoChPreview;
class TExternalComponent;
class TSingleComponentChooser;

// Header geometry ---------------------------------------------------------------------------------

/// The contents frame of a chooser section: the contents grown by 4 on each side...
constexpr Point32 kChooserFrameInset{-4, -4};
/// ...with its top raised by 8 more.
constexpr int32_t kChooserFrameTopExtra = 8;
/// Where a chooser section places its contents (v, h).
constexpr Point32 kChooserContentsLocation{20, 16};
/// The header popup a chooser makes when its tree has no "MENU": its size (v, h), its menu.
constexpr Point32 kChooserPopupSize{15, 50};
constexpr int16_t kChooserPopupMenu = 2620;
/// The popup's top in the header line.
constexpr int32_t kChooserPopupTop = 2;
/// The popup's left when it does not follow the title.
constexpr int32_t kChooserHeaderStart = 150;
/// Room between the title's end and the popup, and beyond the widest item's text.
constexpr int32_t kChooserPopupGap = 10;
constexpr int32_t kChooserPopupTextMargin = 20;

/// The view tree a chooser with a preview builds into itself: "HOST" receives the contents,
/// "HOLD" the preview.
constexpr int16_t kChooserPreviewTree = 2626;
constexpr OSType kChooserHostId = 'HOST';
constexpr OSType kChooserHoldId = 'HOLD';
/// The movie player view that a chooser with a movie preview stops, and the id of the handler
/// that asks it to stop.
constexpr OSType kMoviePlayerViewId = 'MOPL';
constexpr OSType kStopMovieHandlerId = 'STOP';

/// The popup's frame in its superview's coordinates; empty without a popup.
Rect32 GetChooserPopupFrame(KPopupView* popup);
/// Moves the popup to (2, `titleRect.right` + 10) when `afterTitle`, else to (2, 150), widens it
/// to the widest item's text (in the popup's font) + 20 when it is narrower, and lets it rebuild.
/// Nothing without a popup.
void LayoutChooserPopup(KPopupView* popup, const Rect32& titleRect, bool afterTitle);
/// The size (v, h) of a chooser section in `state`: the union of `popupFrame`, the disclosure
/// box, `titleRect` and, while expanded, `contentFrame` and `previewFrame` (empty rectangles
/// count as nothing), plus 2 at the bottom and right. In a state other than expanded and
/// collapsed only the popup's frame counts.
Point32 CalcChooserSectionSize(int32_t state, const Rect32& popupFrame, const Rect32& titleRect,
                               const Rect32& contentFrame, const Rect32& previewFrame);

// The chooser --------------------------------------------------------------------------------------

/// One component slot as a collapsible section. Registered as "TSingleComponentChooser"; made
/// expanded, with an empty title and no contents.
///
/// Virtual operations added after those of `KCollapsibleView`, in slot order: `SetFamily`,
/// `SetComponent`, `SelectID`, `GetComponent`, `GetFamily`, `SetNoneItem`, `RejectObject`,
/// `ShowComponentView`, `SelectComponent`, `GetNoneText`, `GetNoneViewID`, `GetContentsView`.
class TSingleComponentChooser : public KCollapsibleView {
public:
    /// Whether the popup shows the item of the chosen id.
    enum class SelectItem { No, Yes };
    /// Whether the contents view is told that its component is shown.
    enum class Refresh { No, Yes };

    TSingleComponentChooser();
    /// Releases the shown instance.
    ~TSingleComponentChooser() override;

    // Overrides -----------------------------------------------------------------------------------

    /// The header popup is the subview "MENU"; without one a popup of size (15, 50) over 'CMNU'
    /// 2620 is made in the header, drawing no title.
    void DoPostCreate(KContentHandler* document) override;
    /// Event 11 from the header popup: unless the chosen item's id is the current one, posts a
    /// `TChangeComponentCommand`. Other events go to the next handler.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The instance's "isEx" byte follows the state (set for expanded); then the collapsible's.
    void SetState(int32_t state, bool relayout) override;
    /// The collapsible's; a chooser that left every window while it shows an instance shows none.
    void WindowChanged(KWindow* window) override;
    /// The collapsible's handling first; a click it did not take starts a drag of the section
    /// carrying a clone of the instance.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// A `TComponentDropTarget` when `flavors` hold the family (`out` receives it); else null.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;
    /// Takes the section's size from `CalcChooserSectionSize` (no redraw).
    void CalcBounds() override;

    // Virtual operations added ----------------------------------------------------------------------

    /// Stores the flags; a new family titles the section with the family's name and fills an
    /// empty popup (the none text first when `noneAllowed`, then one name per component); lays
    /// the header out; then `SetComponent`(instance, select item) and clears the changed flag.
    virtual void SetFamily(OSType family, bool noneAllowed, bool headerAfterTitle, TExternalComponent* instance);
    /// Shows `instance` (not taken over; null: the none id through `SelectID`), its section
    /// expanded when its "isEx" byte is set, else collapsed. Sets the changed flag. With
    /// `SelectItem::Yes` and a popup, shows its item (-50 when it has none).
    virtual void SetComponent(TExternalComponent* instance, SelectItem select);
    /// Shows a new instance of `id`; the none id shows no instance when none is allowed and item
    /// 1's component otherwise. Sets the changed flag; the popup item as in `SetComponent`.
    virtual void SelectID(OSType id, SelectItem select);
    /// A clone of the shown instance into `out` (null when none; the caller owns it); answers the
    /// changed flag.
    virtual bool GetComponent(TExternalComponent*& out);
    virtual OSType GetFamily();
    /// The none item's text ('STR#' list, index) and the view shown for none (0: none).
    virtual void SetNoneItem(int16_t list, int16_t index, int16_t viewID);
    /// Raises -1 for any object; null for null.
    virtual KObject* RejectObject(KObject* object);
    /// Builds the contents for `viewID` (see the .cpp's steps).
    virtual void ShowComponentView(int16_t viewID);
    /// Makes `id` shown: none, a new instance (-5 when none is made), `instance`'s parameters
    /// copied into the shown instance of the same component, or a clone of `instance` kept.
    /// Then its view; with `Refresh::Yes` the contents view hears `ComponentShown`.
    virtual void SelectComponent(OSType id, TExternalComponent* instance, Refresh refresh);
    /// 'STR#' (list, index) when either is set, else item 1 of 'STR#' 2660.
    virtual void GetNoneText(TString& text);
    /// The none view id; -1 when it is 0.
    virtual int16_t GetNoneViewID();
    /// The section's contents view; null when none.
    virtual KView* GetContentsView();

    // Header geometry -------------------------------------------------------------------------------

    /// Places the popup after the title or at the header's start and widens it to its items.
    void LayoutHeader();
    /// The popup's frame (this view's coordinates); empty without a popup.
    Rect32 GetPopupFrame();
    /// Sets the popup's frame, lays the header out again and lets the popup rebuild.
    void SetPopupFrame(const Rect32& frame);

    // Items ----------------------------------------------------------------------------------------

    /// The id of popup item `item` (1-based): the none id for item 1 with none allowed, else the
    /// family's named components in order; 0 when none is.
    OSType GetItemID(int32_t item);
    /// The popup item of `id` (aliases resolved); 0 when it has none.
    int32_t GetIDItem(OSType id);

    // Fields ---------------------------------------------------------------------------------------

    KPopupView* GetPopup() const { return fPopup; }
    OSType GetCurrentID() const { return fCurrentID; }
    /// The shown instance (the chooser holds one reference); null when none.
    TExternalComponent* GetInstance() const { return fInstance; }
    bool IsNoneAllowed() const { return fNoneAllowed != 0; }
    bool IsChanged() const { return fChanged != 0; }
    bool GetHeaderAfterTitle() const { return fHeaderAfterTitle; }

protected:
    /// The rectangle of a preview beside the contents; empty here.
    virtual Rect32 GetPreviewFrame();
    /// Takes `instance` as the shown one (one reference already held by the caller), releasing
    /// the instance it replaces.
    void ReplaceInstance(TExternalComponent* instance);
    /// Shows the popup item of `id` when asked and there is a popup (-50 without an item).
    void ShowItem(OSType id, SelectItem select);

    KPopupView* fPopup = nullptr;
    uint8_t fNoneAllowed = 0;
    OSType fFamily = '****';
    OSType fCurrentID = '****';
    TExternalComponent* fInstance = nullptr; ///< one reference held
    uint8_t fChanged = 0;
    int16_t fNoneTextList = 0;
    int16_t fNoneTextIndex = 0;
    int16_t fNoneViewID = 0;
    bool fHeaderAfterTitle = false;
    bool fKeepExpandedByte = false; ///< set while contents are put in place
    std::unique_ptr<KDragSource> fDragSource; ///< of the drag in progress
};

/// A choice made in a chooser's popup (or dropped onto it). Command number 0 with the chooser's
/// window as target; not undoable, no change counted. It holds a counted reference to the
/// chooser: once the chooser is gone (its window closed before the command's turn) the command
/// does nothing.
class TChangeComponentCommand : public KCommand {
public:
    /// Owns `oldInstance` (a clone of what was shown; may be null) and `newInstance` (may be
    /// null: then `newID` is selected).
    TChangeComponentCommand(TSingleComponentChooser* chooser, TExternalComponent* oldInstance, OSType newID,
                            TExternalComponent* newInstance);
    /// Releases both instances and the reference to the chooser.
    ~TChangeComponentCommand() override;

    /// `SetComponent`(new instance) or `SelectID`(new id), then event 1600 from the chooser.
    void DoIt() override;
    void RedoIt() override;
    /// `SetComponent`(the old instance's clone), then event 1600 from the chooser.
    void UndoIt() override;

    OSType GetNewID() const { return fNewID; }

private:
    /// The chooser; null once it is gone.
    TSingleComponentChooser* GetChooser() const;
    void SendChanged(TSingleComponentChooser& chooser);

    KViewReference* fChooser; ///< counted; null without a chooser
    OSType fNewID;
    TExternalComponent* fOldInstance; ///< owned
    TExternalComponent* fNewInstance; ///< owned
};

/// The data of a dragged section: the family as its only flavour; asked for it, a clone of the
/// chooser's instance (the receiver owns it; null when none is shown).
class TComponentDragSource : public KDragSource {
public:
    TComponentDragSource(TSingleComponentChooser* chooser, TExternalComponent* instance);
    void* GetData(OSType flavor, int32_t action) override;
    KView* GetSourceView() override;

private:
    TSingleComponentChooser* fChooser; ///< not owned
    TExternalComponent* fInstance;     ///< not owned
};

/// A chooser taking a dropped instance of its family: `SetComponent`, then event 1600.
class TComponentDropTarget : public KDropTarget {
public:
    explicit TComponentDropTarget(TSingleComponentChooser* chooser);
    /// The chooser's family when offered.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// Shows the dropped instance (a `TExternalComponent*` owned by the drop) and sends 1600.
    /// From a multiple chooser's list (a `TPointerList`) the first instance is shown and the
    /// list's clones released; drags of other kinds are not read.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;

    TSingleComponentChooser* GetChooser();
};

/// Registers the single choosers, those with a preview and their list (idempotent).
void RegisterSingleChooserClasses();
