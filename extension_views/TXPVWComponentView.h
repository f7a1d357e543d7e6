// extension_views/TXPVWComponentView.h: the component view whose controls come from the component's
// view description (TXPVWElementReader.h) instead of a native dialog.
//
// Showing a component deletes the tree of the previous description, then reads the component's
// description inside the component's resources: the view takes the size of the description's
// root and the root's tree becomes its subview. The controls carry the parameter keys as their
// ids, so the component view's parameter exchange (`TComponentView`) fills and reads them. A
// component without a description leaves the view empty, 0 by 0. Main thread only.
#pragma once

#include "extension_views/TComponentView.h"

/// Raised when a description does not begin with "View".
constexpr int16_t kBadViewDescription = -1;

/// Registers the class "TXPVWComponentView" with the program's classes, so that 'View' 2624
/// can make it; later calls do nothing. `InstallExtensionAPI` calls it.
void RegisterXPVWComponentViewClass();

/// Registered as "TXPVWComponentView".
class TXPVWComponentView : public TComponentView {
public:
    TXPVWComponentView() = default;
    /// The tree goes with the view.
    ~TXPVWComponentView() override;

    /// `TComponentView::SetComponent`, then the view tree of the component's description (see the
    /// file comment). A description that does not begin with "View" raises -1, and any failure
    /// while it is read, after the component's resources were restored; the view then shows
    /// nothing.
    void SetComponent(TExternalComponent* component) override;

    /// The root of the shown description's tree (a subview); null when none is shown.
    KView* GetDescriptionRoot() const { return fRoot; }

private:
    /// Builds the tree of `component`'s description; false when it has none.
    bool BuildDescription(TExternalComponent* component);

    KView* fRoot = nullptr; ///< a subview; cleared if it goes with the tree
};
