// extension_views/TweenerChooser.cpp
#include "extension_views/TweenerChooser.h"

#include "components/TComponentRegistry.h"
#include "foundation/KObject.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KModalDialog.h"
#include "framework/KPort.h"
#include "framework/KView.h"
#include "scene/TAnimValue.h"
#include "scene/TTimeManager.h"
#include "scene/TTweener.h"

#include <algorithm>

namespace {

constexpr OSType kOkItem = 'ok  ';
// Both ends are sampled and drawn, so the curve has 220 - 20 + 1 = 201 points.
constexpr int32_t kFirstTime = 20, kLastTime = 220;

/// Hands the chooser's argument to the plug-in object of a component the user picked.
void HandArgument(TExternalComponent* instance, void* argument) {
    IUnknown* plugIn = instance ? instance->GetPlugInObject() : nullptr;
    void* answer = nullptr;
    // A component without a plug-in object, or whose object does not offer this interface, is
    // passed over silently: it can still be chosen, it just never receives the argument.
    if (!plugIn || FAILED(plugIn->QueryInterface(IID_TweenerChooserArgument, &answer)) || !answer) return;
    auto* second = static_cast<ITweenerSecond*>(answer);
    (void)second->SecondaryCall(argument);
    // Balances the reference that QueryInterface handed out.
    second->Release();
}

/// Releases a value object on every way out.
struct ValueHold {
    TAnimValue* value;
    ~ValueHold() {
        if (value) value->Release();
    }
};

} // namespace

// TweenerChooserView ----------------------------------------------------------------------------

bool TweenerChooserView::AcceptsComponent(TComponentInfo* descriptor) {
    return !fFilter || fFilter(descriptor);
}

void TweenerChooserView::ShowComponentView(int16_t viewID) {
    TCoChViewWithPrvw::ShowComponentView(viewID);
    // Nothing is reported while the slot is empty. In the dialog posed by ChooseTweenerComponent
    // the callback is HandArgument and fChoiceData is the argument it passes on.
    if (fChoiceCallback)
        if (TExternalComponent* shown = GetSlotInstance()) fChoiceCallback(shown, fChoiceData);
}

// TweenerPreview --------------------------------------------------------------------------------

std::vector<int16_t> TweenerPreviewCurve(TTweenerComponent& tweener) {
    // Four keys at the times 10, 20, 220 and 240 (16.16) with the values 80, 80, 20 and 20, and a
    // fifth value for the result.
    const int32_t times[4] = {10, 20, kLastTime, 240};
    // The two outer keys repeat the values of their inner neighbours, so a tweener that looks
    // beyond the interval from 20 to 220 finds a level run on either side.
    const int16_t values[4] = {80, 80, 20, 20};
    ValueHold holds[5] = {{NewAnimValue('shrt')}, {NewAnimValue('shrt')}, {NewAnimValue('shrt')},
                          {NewAnimValue('shrt')}, {NewAnimValue('shrt')}};
    TAnimKeyRecord keys[4];
    for (int i = 0; i < 4; ++i) {
        holds[i].value->SetValue(&values[i], 0);
        keys[i].value = holds[i].value;
        // The whole number goes into the upper 16 bits: time 20 becomes 1310720, and the largest,
        // 240, becomes 15728640, well within int32_t.
        keys[i].time = times[i] << 16;
        // The links point into this local array and the values belong to the holds, so the keys
        // are good only until the function returns.
        keys[i].previous = i > 0 ? &keys[i - 1] : nullptr;
        keys[i].next = i < 3 ? &keys[i + 1] : nullptr;
    }
    std::vector<int16_t> curve;
    for (int32_t x = kFirstTime; x <= kLastTime; ++x) {
        // The result starts at 80 for each sample; a tweener that leaves it untouched gives a
        // level line at 80 instead of repeating the sample before.
        int16_t value = values[1];
        holds[4].value->SetValue(&value, 0);
        // The key passed is the one that opens the interval; the tweener reaches the closing key
        // through its next link. This holds for the last sample too, where x equals the closing
        // key's time.
        ComputeTween(tweener, holds[4].value, x << 16, &keys[1]);
        holds[4].value->GetValue(&value, 0, nullptr);
        curve.push_back(value);
    }
    return curve;
}

void TweenerPreview::Draw(KPort& port, const Rect32&) {
    const Rect32 extent = GetExtent();
    port.FillRectRGB(ViewToPortRect(extent), 0xFFFF, 0xFFFF, 0xFFFF);
    // The white fill comes first, so an empty chooser or a component that is no tweener leaves a
    // blank pane without an old curve.
    auto* tweener = dynamic_cast<TTweenerComponent*>(GetComponent());
    if (!tweener) return;
    const Point16 origin = ViewToPortPoint(Point32{0, 0});
    // One unit of time is one pixel across and one unit of value one pixel down, so the curve runs
    // from the lower left (20, 80) to the upper right (220, 20).
    const auto at = [&](int32_t h, int32_t v) { return Point16{int16_t(origin.h + h), int16_t(origin.v + v)}; };
    // The reference lines at the two key values.
    port.SetPen(kPenModeCopy, kPenSolid, 1, 0xC000, 0xC000, 0xC000);
    for (int32_t v : {20, 80}) {
        const Point16 from = at(kFirstTime, v), to = at(kLastTime, v);
        port.DrawLine(from.h, from.v, to.h, to.v);
    }
    // The curve.
    port.SetPenNormal();
    const std::vector<int16_t> curve = TweenerPreviewCurve(*tweener);
    for (size_t i = 0; i < curve.size(); ++i) {
        // Index 0 is time 20 and index 200 is time 220.
        const Point16 point = at(kFirstTime + int32_t(i), curve[i]);
        if (i == 0)
            port.MoveTo(point.h, point.v);
        else
            port.LineTo(point.h, point.v);
    }
    // The labels (top, left, bottom, right).
    const Rect16 labels[2] = {{84, 170, 100, 270}, {6, 24, 22, 124}};
    for (int16_t i = 0; i < 2; ++i) {
        TString255 text;
        GetIndexedString(text, kTweenerPreviewTexts, int16_t(i + 1));
        const Point16 topLeft = at(labels[i].left, labels[i].top);
        // Rect16 takes top, left, bottom, right. With the origin at h 10, v 5 the first label's
        // box is 89, 180, 105, 280.
        const Rect16 box{topLeft.v, topLeft.h, int16_t(topLeft.v + labels[i].bottom - labels[i].top),
                         int16_t(topLeft.h + labels[i].right - labels[i].left)};
        port.DrawText(box, text, 0, 2);
    }
}

// The dialog ------------------------------------------------------------------------------------

TTweenerComponent* ChooseTweenerComponent(TTweenerComponent* current, void* argument) {
    TExternalComponent* shown = current;
    OSType item = 0;
    {
        KModalDialog dialog(kTweenerChooserView);
        auto* chooser = FindRequiredSubView<TweenerChooserView>(dialog.GetWindow(), kTweenerChooserId);
        // Set before SetFamily, so that a component which that call brings into view is reported
        // as well.
        chooser->SetChoiceCallback(&HandArgument, argument);
        // The chooser's slot holds the component from here; a choice replaces (and releases) it.
        shown = nullptr;
        chooser->SetFamily(kTweenerFamily, 0, current, false);
        item = dialog.Pose();
        // Fetched whatever item ended the dialog, so every path below must either hand this
        // reference to the caller or release it.
        chooser->GetComponent(shown);
        // The chooser and its component view go before the component they show.
        dialog.Close();
    }
    if (item == kOkItem)
        if (auto* chosen = dynamic_cast<TTweenerComponent*>(shown)) return chosen;
    if (shown) shown->Release();
    return nullptr;
}

// Registration ----------------------------------------------------------------------------------

void RegisterTweenerViewClasses() {
    // A function-local static is constructed on the first call only, which makes repeated calls
    // harmless.
    static TRegisteredClass<TweenerChooserView> chooserClass("TweenerChooserView");
    static TRegisteredClass<TweenerPreview> previewClass("TweenerPreview");
}

void RegisterTweenerViews() {
    if (!IsAnimationAvailable()) return;
    // The classes come before the chooser is lent out, because the dialog looks for a
    // TweenerChooserView among its views.
    RegisterTweenerViewClasses();
    SetTweenerChooser(&ChooseTweenerComponent);
}
