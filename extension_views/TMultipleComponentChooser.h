// extension_views/TMultipleComponentChooser.h - the editor of an ordered list of components of one
// family: every instance shows as a collapsible element of the list view "LIST"
// (TComponentListView.h) with the instance's parameter view as its body. Elements are added from
// the family's components in window 2616 (command 2600), removed with Backspace, Delete or
// command 2601, and moved or copied by drag and drop. Every change the user makes sends the
// change event 1600 up the chooser's handler chain.
//
// The chooser holds one reference to each instance it shows; the lists it answers are new and
// the caller's. Indices are 1-based; insertion positions count the instances before the new one
// (0: at the front). Main thread only.
#pragma once

#include "extension_views/TComponentChooserView.h"
#include "foundation/TPointerList.h"
#include "framework/KView.h"

#include <cstdint>
#include <memory>

class KWindow;
class TComponentListView;
class TExternalComponent;

/// The chooser's commands: add a component, remove the selected ones.
constexpr int32_t kAddComponentCommand = 2600;
constexpr int32_t kRemoveComponentsCommand = 2601;

/// Whether two lists hold the same components: both absent, or the same count with pairwise
/// equal component ids (a null entry equals only a null entry).
bool ComponentListsEqual(const TPointerList* a, const TPointerList* b);

/// The chooser. Registered as "TMultipleComponentChooser" ('View' fields: the view's).
///
/// Virtual operation added after those of `KView`: `MakeAddWindow`.
class TMultipleComponentChooser : public KView {
public:
    /// Whether an insertion sends the change event.
    enum class Notify { No, Yes };

    TMultipleComponentChooser();
    /// `ClearList`.
    ~TMultipleComponentChooser() override;

    /// The view's, then the list view is the subview "LIST" (-5 when missing or of another
    /// class) and this is its chooser.
    void DoPostCreate(KContentHandler* document) override;
    /// 2600 `AddComponent`, 2601 `RemoveSelected` (both true); others to the command handler.
    bool DoMenuCommand(int32_t command) override;
    /// Backspace (8) and Delete (127) `RemoveSelected` and answer true; other keys the view's.
    bool DoKeyEvent(KEvent& event) override;
    /// A click on the chooser itself deselects every element and invalidates the view; true.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// A target inserting after the list position nearest to the point (the chooser's
    /// coordinates) when `flavors` holds the family (`out` becomes it); otherwise none. The
    /// caller owns the target.
    KObject* MakeDropTarget(Point32 point, const TPointerList& flavors, OSType& out) override;

    // Virtual operation added --------------------------------------------------------------------

    /// Window 2616 with the family's components in its "LIST" (-5 when either is missing; the
    /// window is closed first when only the list is). The caller closes it.
    virtual KWindow* MakeAddWindow();

    // The list -----------------------------------------------------------------------------------

    /// Stores the family. When `ComponentListsEqual`(`list`, the instances), every shown
    /// instance that differs from its counterpart (`TExternalComponent::IsEqual`) is replaced
    /// by a clone of it, in its element and parameter view, and released; the other elements
    /// stay as they are. Otherwise the list is cleared and a clone of every given instance is
    /// inserted in order. `list` (of `TExternalComponent*`; may be null) stays the caller's.
    void SetComponents(OSType family, const TPointerList* list);
    /// A new list with a clone of every instance, in order (the caller releases them).
    std::unique_ptr<TPointerList> GetComponents();
    /// A new list of the instances whose elements are selected, in order (no references).
    std::unique_ptr<TPointerList> GetSelectedComponents();
    /// The index of the first selected element; -1 when none is.
    int32_t GetFirstSelectedIndex();
    /// Nothing for null. Takes over the caller's reference to `instance` and shows it after
    /// `position` instances: its parameter view is made inside its module's resources (-5 when
    /// it cannot be) and filled, and its element is expanded when its expanded byte is set.
    /// With `Notify::Yes` the change event follows.
    void InsertComponent(TExternalComponent* instance, int32_t position, Notify notify);
    /// Takes instance `index` out of the list and its element out of the list view; answers it
    /// with its reference (not released). Null outside 1..count.
    TExternalComponent* RemoveAt(int32_t index);
    /// Removes and releases the selected instances, then the change event. Nothing (no event)
    /// without a selection.
    void RemoveSelected();
    /// Removes every element and releases every instance.
    void ClearList();
    /// Lets the user pick a component of the family in the add window and inserts a new instance
    /// of it at the front when an element is selected, else at the end, with the change event.
    /// Nothing is made when the window is cancelled or shows no row. The window is closed on
    /// every path; a failure passes on.
    void AddComponent();

    OSType GetFamily() const { return fFamily; }
    TComponentListView* GetListView() const { return fListView; }
    /// The instances shown (`TExternalComponent*`), in order.
    const TPointerList& GetInstances() const { return fInstances; }
    int32_t CountInstances() const { return fInstances.Count(); }
    /// Instance `index` (1-based); null outside.
    TExternalComponent* GetInstanceAt(int32_t index) const;
    /// The 1-based index of `instance`; -1 when it is not shown.
    int32_t IndexOfInstance(const TExternalComponent* instance) const;

private:
    TComponentListView* fListView = nullptr; ///< a subview
    OSType fFamily = 0;
    TPointerList fInstances; ///< of `TExternalComponent*`, one reference each
};
