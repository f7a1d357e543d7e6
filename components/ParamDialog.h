// components/ParamDialog.h: moving parameter values between a block and the controls of a dialog.
//
// A parameter dialog's controls carry the parameter keys as their ids. The transfer is decided
// here, by the control's kind and the parameter's type; the dialog and its controls live in the
// framework and the controls library, above the component host, and reach it through the two
// small interfaces below and the native panel's value face, which they implement.
#pragma once

#include "foundation/TColor.h"
#include "foundation/TokenText.h"
#include "foundation/Vector.h"
#include "framework/KDialogPanel.h"

#include <cstdint>

class TParamBlock;
class TString;
class TTokenObject;

/// Whether a control redraws at once when its value is set.
enum class Redraw { No, Yes };

/// One control of a parameter dialog, as the exchange sees it. A control answers the accessors
/// of its kind; the others are never called for it (they do nothing here).
class TParamControl {
public:
    /// The control's kind (its type key): 'ColB' colour button, 'PlnV' planes view, 'chkb'
    /// check box, 'clus' cluster, 'dire' direction view, 'edit' text field, 'mapv' map view,
    /// 'nmbr' number field, 'popp' popup, 'sldr' slider, 'stat' static text, 'vsli'
    /// multi-thumb slider, 'xviw' external view.
    virtual OSType GetControlKind() = 0;

    /// 'ColB'.
    virtual void SetColor(const TColor&, Redraw) {}
    virtual TColor GetColor() { return {}; }
    /// The 32-bit value: plane flags ('PlnV'), checked 1 or 0 ('chkb'), the selected item's id
    /// ('clus'), the value ('nmbr', 'sldr', 'xviw'), the current item ('popp').
    virtual void SetLongValue(int32_t, Redraw) {}
    virtual int32_t GetLongValue() { return 0; }
    /// The real value ('nmbr' as fixed-point text, 'sldr').
    virtual void SetFloatValue(float, Redraw) {}
    virtual float GetFloatValue() { return 0; }
    /// 'dire'.
    virtual void SetDirection(const Vector3&, Redraw) {}
    virtual Vector3 GetDirection() { return {}; }
    /// 'edit', 'stat'.
    virtual void SetText(const TString&, Redraw) {}
    virtual void GetText(TString&) {}
    /// 'vsli': thumb n (1-based).
    virtual void SetThumbValue(int32_t, float, Redraw) {}
    virtual float GetThumbValue(int32_t) { return 0; }
    /// 'mapv': shows the object (a map's token face, or any object for 'ptr '), with the block
    /// as its owner.
    virtual void SetMapObject(TTokenObject*, TParamBlock*, Redraw) {}
    virtual TTokenObject* GetMapObject() { return nullptr; }
    /// 'xviw': the external view's plug-in object, which 'view' parameters hold (a pointer; the
    /// 32-bit value of `GetLongValue` cannot carry it).
    virtual void* GetViewObject() { return nullptr; }

protected:
    ~TParamControl() = default;
};

/// A dialog view as the exchange sees it.
class TParamDialog {
public:
    /// The subview whose id is `id`, as a parameter control; null when there is none.
    virtual TParamControl* FindSubView(OSType id) = 0;
    /// The values of the component's native dialog panel (framework/KDialogPanel.h); null when
    /// the view has none.
    virtual TDialogPanelValues* GetNativeDialogPanel() { return nullptr; }

protected:
    ~TParamDialog() = default;
};

/// Copies every parameter that has a control into it, in map order; parameters without a
/// control are skipped. A control kind that does not fit the type raises `kBadParamType`.
void ParamsToDialog(TParamBlock& block, TParamDialog& dialog, Redraw redraw);
/// Copies the control values back into the block. An 'mptr' or 'mvtr' parameter whose map view
/// shows another object moves the block's use from the old map to the new one.
void DialogToParams(TParamBlock& block, TParamDialog& dialog);
