// extension_views/TViewParamDialog.h: a view tree as the parameter exchange sees it.
//
// `ParamsToDialog` and `DialogToParams` (components/ParamDialog.h) find a parameter's control by
// the parameter's key and move the value by the control's kind. This adapter gives them the
// controls of a framework view tree: the subview whose id is the key, seen through its type key.
// A view that implements `TParamControl` itself is used as it is (views of the libraries above
// this one do that); the standard controls are wrapped here: 'ColB' colour buttons, 'PlnV' planes
// views, 'chkb' check boxes, 'clus' group boxes (the id of their checked radio button), 'edit'
// text fields, 'nmbr' number fields (whole numbers, or the float of fixed number fields), 'popp'
// popups (the current item), 'sldr' sliders, 'stat' static texts and 'xviw' external views. Any
// other view answers its own type key, so that the exchange refuses it with `kBadParamType`.
//
// A native dialog panel is reached through a `KPlatformDlogView` root or its "PFDG" subview.
// The adapter lives for one exchange: it owns the wrappers it made and must not outlive the
// tree. Main thread only.
#pragma once

#include "components/ParamDialog.h"

#include <memory>
#include <vector>

class KView;
class TViewControlWrapper;

/// The id of the native dialog view of a platform component view.
constexpr OSType kPlatformDialogViewId = 'PFDG';

/// The controls of the view tree under `root` (the root included), found by id.
class TViewParamDialog final : public TParamDialog {
public:
    explicit TViewParamDialog(KView& root);
    ~TViewParamDialog();
    TViewParamDialog(const TViewParamDialog&) = delete;
    TViewParamDialog& operator=(const TViewParamDialog&) = delete;

    /// The view whose id is `id` (`KView::FindSubView` from the root) as a control; null when
    /// there is none.
    TParamControl* FindSubView(OSType id) override;
    /// The panel of the root when it is a `KPlatformDlogView`, else of its "PFDG" subview; null
    /// when neither has one.
    TDialogPanelValues* GetNativeDialogPanel() override;

private:
    KView& fRoot;
    std::vector<std::unique_ptr<TViewControlWrapper>> fWrappers; ///< the standard controls' wrappers
};
