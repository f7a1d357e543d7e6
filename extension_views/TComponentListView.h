// extension_views/TComponentListView.h - the list of a multiple component chooser
// (TMultipleComponentChooser.h): one selectable collapsible element per instance, its title the
// component's name and its body the instance's parameter view; the selected elements drag their
// instances, and drops of the chooser's family go between the elements.
//
// A drag offers the chooser's family as its only flavour. Its data is a `TPointerList` of
// `TExternalComponent*`: for a move within the list (`kDropMove`) the dragged instances
// themselves, for any other drop a new list of clones, each with one reference the target takes
// over. The drag source owns the lists it hands out (not the instances); the list view owns the
// drag source it made last. Main thread only.
#pragma once

#include "controls/KCollapsibleView.h"
#include "controls/KDragTracker.h"
#include "foundation/TPointerList.h"

#include <cstdint>
#include <memory>
#include <vector>

class TComponentListView;
class TExternalComponent;
class TMultipleComponentChooser;

/// The element of one instance, with the header geometry of a single chooser's section
/// (TSingleComponentChooser.h: the contents at (20, 16), their frame grown by 4 and by 8 more at
/// the top). Registered as "TComponentListViewElem".
class TComponentListViewElem : public KSelectableCollapsibleView {
public:
    TComponentListViewElem();
    /// An element of `list` (may be null) showing `contents` (owned as a subview; may be null)
    /// under `title`, in `state`, not selected; the instance (not owned) is `instance`.
    TComponentListViewElem(TComponentListView* list, KView* contents, const TString& title, int32_t state,
                           TExternalComponent* instance);

    /// The view's, then the contents put in place again (with relayout).
    void DoPostCreate(KContentHandler* document) override;
    /// The instance's expanded byte is set for expanded (0) and cleared otherwise; then the
    /// collapsible view's.
    void SetState(int32_t state, bool relayout) override;

    /// The instance shown (not owned); null when none.
    TExternalComponent* GetInstance() const { return fInstance; }
    void SetInstance(TExternalComponent* instance) { fInstance = instance; }

private:
    /// The header geometry above, then `contents` as the contents.
    void PlaceContents(KView* contents);

    TExternalComponent* fInstance = nullptr; ///< not owned
};

/// The list view of a multiple chooser (its subview "LIST"). Registered as "TComponentListView".
class TComponentListView : public KSelectableCollapsibleListView {
public:
    TComponentListView();
    ~TComponentListView() override;

    /// `MakeDragSource`; the list keeps the source until it makes the next one or goes.
    KDragSource* GetDragSource() override;
    /// Without a chooser none; otherwise the chooser's `MakeDropTarget` at the point (converted
    /// from the list's coordinates into the chooser's).
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;

    /// Without a chooser or without selected elements none; otherwise a source offering the
    /// chooser's family with the instances of the selected elements, in order.
    KDragSource* MakeDragSource();

    /// The element of item `index` (1-based); null outside.
    TComponentListViewElem* GetElementAt(int32_t index);

    TMultipleComponentChooser* GetChooser() const { return fChooser; }
    void SetChooser(TMultipleComponentChooser* chooser) { fChooser = chooser; }

private:
    TMultipleComponentChooser* fChooser = nullptr; ///< not owned
    std::unique_ptr<KDragSource> fDragSource;     ///< the last one made
};

/// The drag of a list's selected elements.
class TComponentListDragSource : public KDragSource {
public:
    /// Offers `family`; `instances` (not owned, no reference held) are the dragged ones, in
    /// order.
    TComponentListDragSource(TComponentListView* list, OSType family, const std::vector<TExternalComponent*>& instances);
    ~TComponentListDragSource() override;

    /// Null for any other flavour than the family. `kDropMove`: the list of the dragged
    /// instances; other actions: a new list with a clone of each (the clones' references go to
    /// whoever takes the drop). The lists stay the source's.
    void* GetData(OSType flavor, int32_t action) override;
    KView* GetSourceView() override;

    OSType GetFamily() const { return fFamily; }
    const TPointerList& GetInstances() const { return fInstances; }

private:
    TComponentListView* fList; ///< not owned
    OSType fFamily;
    TPointerList fInstances;                          ///< of `TExternalComponent*`, not owned
    std::vector<std::unique_ptr<TPointerList>> fCopies; ///< the lists of clones handed out
};

/// Where a drop on a multiple chooser goes: after element `index` (0: at the front). Its
/// feedback is the collapsible list's insertion mark (icon 500 and the red line) in the gap
/// above element index + 1.
class TComponentListDropTarget : public KCollapsibleListDropTarget {
public:
    TComponentListDropTarget(TComponentListView* list, TMultipleComponentChooser* chooser, OSType family,
                             int32_t index);

    /// Takes the family when it is offered.
    bool ChooseFlavor(const TPointerList& offered, OSType& flavor) override;
    /// The same chooser and the same index.
    bool IsEqual(KDropTarget* other) override;
    /// A single chooser's section (`TComponentDragSource`) gives one clone, inserted after the
    /// index with the change event. Of other drags only the data of a `TComponentListDragSource`
    /// is taken: a list of instances (see the file comment). A move first takes every dropped instance out of the chooser (the index drops
    /// by one for each one taken out at or before it); then each is inserted after the index
    /// with the change event, in the list's order, so that later ones land before earlier
    /// ones. A copy inserts the clones the same way.
    void Drop(KDragSource* source, OSType& flavor, void* data, int32_t action, Point32 point) override;

    TMultipleComponentChooser* GetChooser() const { return fChooser; }
    OSType GetFamily() const { return fFamily; }

private:
    TMultipleComponentChooser* fChooser; ///< not owned
    OSType fFamily;
};

/// Registers "TComponentListView", "TComponentListViewElem" and "TMultipleComponentChooser"
/// (idempotent).
void RegisterMultipleChooserClasses();
