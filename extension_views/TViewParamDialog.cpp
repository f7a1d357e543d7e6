// extension_views/TViewParamDialog.cpp
#include "extension_views/TViewParamDialog.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KGroupView.h"
#include "controls/KPlatformDlogView.h"
#include "controls/KPopupView.h"
#include "controls/KStaticText.h"
#include "controls/TColorChooser.h"
#include "controls/TFixedNumberText.h"
#include "controls/TSlider.h"
#include "extension_api/TExternalView.h"
#include "framework/KView.h"
#include "interfaces/PlanesViewFlags.h"

#include <cmath>

// One standard control of the tree, answering the accessors of its type key. A view whose type
// key has no wrapper here answers only its key, so that every exchange refuses it.
class TViewControlWrapper final : public TParamControl {
public:
    // Copies the view's type key at construction; `FindSubView` later compares the copy with the
    // view's current key to see whether this wrapper still fits.
    TViewControlWrapper(OSType id, KView& view) : fId(id), fView(&view), fKind(view.GetTypeKey()) {}

    OSType GetId() const { return fId; }
    KView* GetView() const { return fView; }

    OSType GetControlKind() override { return fKind; }

    // Only a colour button takes the value; for a view of another kind the call does nothing.
    void SetColor(const TColor& color, Redraw redraw) override {
        if (auto* button = As<TColorButton>(kColorButtonTypeKey)) button->SetColor(color, Draws(redraw), false);
    }
    // A view that is not a colour button yields the default-constructed `TColor`.
    TColor GetColor() override {
        TColor color;
        if (auto* button = As<TColorButton>(kColorButtonTypeKey)) button->GetColor(color);
        return color;
    }

    // One integer serves several kinds, and `fKind` picks how it is read: flags, checked state,
    // radio button id, number, item number or slider value. A kind without a branch drops the
    // value. External views have no branch here, although `GetLongValue` reads them.
    void SetLongValue(int32_t value, Redraw redraw) override {
        const bool draw = Draws(redraw);
        if (auto* planes = As<TPlanesViewFlags>(kPlanesViewTypeKey)) {
            planes->SetFlags(value, draw);
        } else if (auto* box = As<KCheckBox>(kCheckBoxTypeKey)) {
            // Any nonzero value checks the box, but the getter answers only 0 or 1, so a 5 written
            // here reads back as 1.
            box->SetChecked(value != 0, draw);
        } else if (auto* group = As<KGroupView>(kGroupViewTypeKey)) {
            // The integer carries the four-character id of the radio button to check. `SelectById`
            // gets no redraw flag, so the drawing is requested separately below.
            group->SelectById(OSType(value));
            if (draw) group->InvalidateAll();
        } else if (auto* field = As<KEditNumber>(kEditNumberTypeKey)) {
            field->SetNumber(value, draw);
        } else if (auto* popup = As<KPopupView>(kPopupTypeKey)) {
            popup->SetCurrentItem(value, draw);
        } else if (auto* slider = As<TSlider>(kSliderTypeKey)) {
            slider->SetValue(value, draw);
        }
    }
    int32_t GetLongValue() override {
        if (auto* planes = As<TPlanesViewFlags>(kPlanesViewTypeKey)) return planes->GetFlags();
        if (auto* box = As<KCheckBox>(kCheckBoxTypeKey)) return box->IsChecked() ? 1 : 0;
        if (auto* group = As<KGroupView>(kGroupViewTypeKey)) return int32_t(group->GetSelectedId());
        if (auto* field = As<KEditNumber>(kEditNumberTypeKey)) return field->GetNumber();
        if (auto* popup = As<KPopupView>(kPopupTypeKey)) return popup->GetCurrentItem();
        if (auto* slider = As<TSlider>(kSliderTypeKey)) return slider->GetValue();
        // NOTE: an external view's 32-bit value is its reference value (the id of its component):
        // the plug-in object itself is a pointer and goes through GetViewObject.
        if (auto* external = As<TExternalView>(kExternalViewTypeKey)) return external->GetReferenceValue();
        return 0;
    }

    void SetFloatValue(float value, Redraw redraw) override {
        const bool draw = Draws(redraw);
        // Fixed number fields share the type key of whole-number fields and derive from
        // `KEditNumber`, so they must be tried first; in the other order their decimals would be
        // rounded away.
        if (auto* fixed = As<TFixedNumberText>(kEditNumberTypeKey)) {
            fixed->SetValue(value, draw);
        } else if (auto* field = As<KEditNumber>(kEditNumberTypeKey)) {
            field->SetNumber(int32_t(std::lround(value)), draw); // a whole-number field shows the nearest one
        } else if (auto* slider = As<TSlider>(kSliderTypeKey)) {
            slider->SetFloatValue(value, draw);
        }
    }
    // Tests in the same order as the setter. A 2.5 written to a whole-number field was rounded to
    // 3, so it reads back as 3.0.
    float GetFloatValue() override {
        if (auto* fixed = As<TFixedNumberText>(kEditNumberTypeKey)) return fixed->GetValue();
        if (auto* field = As<KEditNumber>(kEditNumberTypeKey)) return float(field->GetNumber());
        if (auto* slider = As<TSlider>(kSliderTypeKey)) return float(slider->GetFloatValue());
        return 0;
    }

    void SetText(const TString& text, Redraw redraw) override {
        if (auto* field = AsText()) field->SetText(text, Draws(redraw));
    }
    // Leaves `text` as the caller passed it when the view has no text.
    void GetText(TString& text) override {
        if (auto* field = AsText()) field->GetText(text);
    }

    void* GetViewObject() override {
        auto* external = As<TExternalView>(kExternalViewTypeKey);
        return external ? static_cast<void*>(external->GetPlugIn()) : nullptr;
    }

private:
    static bool Draws(Redraw redraw) { return redraw == Redraw::Yes; }

    // The view as `Kind` when its type key is `key` and it is one.
    template <class Kind>
    Kind* As(OSType key) {
        // The key chooses the kind and the cast confirms the class, so a view that answers the key
        // without being a `Kind` gives null and the caller's chain goes on to its next branch.
        return fKind == key ? dynamic_cast<Kind*>(fView) : nullptr;
    }

    // Text fields and static texts share the text accessors.
    KStaticText* AsText() {
        return fKind == kEditTextTypeKey || fKind == kStaticTextTypeKey ? dynamic_cast<KStaticText*>(fView) : nullptr;
    }

    OSType fId;
    // Not owned; the view must outlive every use of the wrapper.
    KView* fView;
    OSType fKind;
};

TViewParamDialog::TViewParamDialog(KView& root) : fRoot(root) {}

// Defined here because deleting the wrappers needs the complete `TViewControlWrapper`, which the
// header only declares.
TViewParamDialog::~TViewParamDialog() = default;

// The result belongs to the tree or to `fWrappers`, not to the caller. Growing the vector moves
// the owning pointers and not the wrappers, so controls handed out earlier stay valid until their
// own wrapper is replaced.
TParamControl* TViewParamDialog::FindSubView(OSType id) {
    KView* view = fRoot.FindSubView(id);
    if (!view) return nullptr;
    // A cross cast: the view's class may inherit `TParamControl` beside `KView`, and then no
    // wrapper is made.
    if (auto* control = dynamic_cast<TParamControl*>(view)) return control;
    for (auto& wrapper : fWrappers) {
        if (wrapper->GetId() != id) continue;
        // The tree may have put another view under the id since: wrap that one instead.
        if (wrapper->GetView() != view || wrapper->GetControlKind() != view->GetTypeKey())
            wrapper = std::make_unique<TViewControlWrapper>(id, *view);
        return wrapper.get();
    }
    fWrappers.push_back(std::make_unique<TViewControlWrapper>(id, *view));
    return fWrappers.back().get();
}

TDialogPanelValues* TViewParamDialog::GetNativeDialogPanel() {
    // A root of the right class but without a panel does not end the search; the subview is tried
    // next.
    if (auto* root = dynamic_cast<KPlatformDlogView*>(&fRoot); root && root->GetPanel()) return root->GetPanel();
    auto* platform = dynamic_cast<KPlatformDlogView*>(fRoot.FindSubView(kPlatformDialogViewId));
    return platform ? platform->GetPanel() : nullptr;
}
