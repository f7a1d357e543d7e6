// controls/TColorChooser.cpp - colour buttons, colour editors, colour choosers and the shared
// colour window.
#include "controls/TColorChooser.h"

#include "controls/KEditText.h"
#include "controls/KPopupView.h"
#include "controls/TSlider.h"
#include "foundation/Failure.h"
#include "foundation/KEvent.h"
#include "framework/KDrawers.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"
#include "framework/KUIDefaults.h"
#include "framework/KViewServer.h"

#include <iterator>

namespace {

// The popup item a new chooser starts with. It is read in TColorChooser::DoPostCreate, so a change
// affects choosers created later and leaves existing ones as they are.
int16_t gPreferredColorModel = kRGBModelItem;
// The one button whose colour the shared window edits, or null. Not owned: MakeCurrent sets it and
// the button's destructor clears it.
TFramableColorButton* gCurrentButton = nullptr;
// Made by the first framable button that finds none, and cleared by the window's own destructor,
// so that a later button builds a new one.
KColorWindow* gColorWindow = nullptr;

/// The frame drawer's priority, and how far dimming's invalidation reaches outside the extent.
constexpr uint8_t kColorFrameDrawerPriority = 95;
constexpr int32_t kFrameReach = 2;
/// The framable button's hilite frame lies this far outside its extent.
constexpr int16_t kHiliteFrameOffset = 3;
/// Where an editor is built in the chooser's container.
constexpr Point32 kEditorOffset{2, 2};
/// The stream key of number fields: their 1600 comes with a 1500 the chooser handles.
constexpr OSType kNumberFieldTypeKey = 'nmbr';

// Gives 0 for null and for an object that is no event handler, which matches none of the channel
// ids, so callers can compare without checking the source first.
OSType IdOf(KObject* object) {
    OSType id = 0;
    if (auto* handler = dynamic_cast<KEventHandler*>(object)) handler->GetId(id);
    return id;
}

/// A subview of that class with that id; -5 when there is none.
template <class View>
View& RequiredSubView(KView& view, OSType id) {
    // The cast makes a view of the wrong class fail just like a missing one.
    return *FailIfNull(dynamic_cast<View*>(view.FindSubView(id)));
}

// Both callers look for a 'fram' drawer first and call this only when there is none, so that a
// view doesn't get a second frame.
void AttachColorFrame(KView& view) {
    auto* drawer = new KFrameDrawer;
    drawer->SetPhase(kPhaseBeforeClip); // the frame lies outside the colour
    view.AddDrawer(drawer, kColorFrameDrawerPriority, false);
}

} // namespace

int16_t GetPreferredColorModel() {
    return gPreferredColorModel;
}

void SetPreferredColorModel(int16_t model) {
    gPreferredColorModel = model;
}

TFramableColorButton* GetCurrentColorButton() {
    return gCurrentButton;
}

KColorWindow* GetColorWindow() {
    return gColorWindow;
}

// TColorButton -------------------------------------------------------------------------------------

TColorButton::TColorButton() : fColor(1) {}

TColorButton::~TColorButton() = default;

// Only the button's own message opens the colour dialog. The change is announced through this same
// method, so fMessage must differ from kColorChangedEvent, or the announcement would open the
// dialog again.
void TColorButton::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber != fMessage) {
        KControl::DoEvent(eventNumber, source, data);
        return;
    }
    // The dialog works in RGB. The model is remembered so that a CMYK colour is converted back
    // afterwards; choosers pick their editor by IsCMYK.
    const bool wasCMYK = fColor.IsCMYK();
    uint16_t red = 0, green = 0, blue = 0;
    fColor.GetRGB16(red, green, blue);
    if (!RunColorDialog(red, green, blue)) return;
    fColor.SetRGB16(red, green, blue);
    if (wasCMYK) fColor.ConvertToCMYK();
    InvalidateAll();
    DoEvent(kColorChangedEvent, this, nullptr);
}

OSType TColorButton::GetTypeKey() {
    return kColorButtonTypeKey;
}

void TColorButton::DoPostCreate(KContentHandler* document) {
    KControl::DoPostCreate(document);
    // Only 1 and 2 are taken as a click count; with a reference value of 0, for example,
    // fOpenClicks keeps the value it had.
    if (const int32_t clicks = GetReferenceValue(); clicks == 1 || clicks == 2) fOpenClicks = clicks;
    TFailureFrame frame;
    try {
        // A frame that came with the view is reused and only moved to the phase before clipping,
        // since it is drawn outside the colour area.
        if (KDrawer* drawer = FindDrawer('fram'))
            drawer->SetPhase(kPhaseBeforeClip);
        else
            AttachColorFrame(*this);
        frame.Remove();
    } catch (const TFailure& failure) {
        // The button deletes itself before the failure is raised again, so a caller must not touch
        // it afterwards. Number and message come from the exception object, which outlives the
        // button.
        delete this;
        Failure(failure.Number(), failure.Message());
    }
}

// Shows dimming by taking the frame away and adds a new one on undimming. Checking for the frame
// makes a repeated call with the same state leave the drawers alone.
void TColorButton::SetDimmed(bool dimmed, bool redraw, bool recurse) {
    KView::SetDimmed(dimmed, redraw, recurse);
    KDrawer* frame = FindDrawer('fram');
    if (dimmed && frame) {
        RemoveDrawer(frame, false);
        // The frame lies outside the view: its pixels are not clipped to the view's own.
        const Rect32 extent = GetExtent();
        // The port is invalidated directly, with the frame's reach added: an extent of {0, 0, 20,
        // 40} gives {-2, -2, 22, 42}. Without that margin the removed frame would stay on screen.
        if (Focus(true, nullptr))
            InvalidatePortRect(ViewToPortRect({extent.top - kFrameReach, extent.left - kFrameReach,
                                               extent.bottom + kFrameReach, extent.right + kFrameReach}));
    } else if (!dimmed && !frame) {
        AttachColorFrame(*this);
    }
}

void TColorButton::Draw(KPort& port, const Rect32&) {
    uint16_t red = 0, green = 0, blue = 0;
    fColor.GetRGB16(red, green, blue);
    port.FillRectRGB(GetPortExtent(), red, green, blue);
}

void TColorButton::SetColor(const TColor& color, bool redraw, bool) {
    // An equal colour causes no redraw. The third parameter has no use here; it matters in
    // TFramableColorButton.
    if (!color.NotEquals(fColor)) return;
    fColor = color;
    if (redraw) InvalidateAll();
}

// TFramableColorButton -----------------------------------------------------------------------------

TFramableColorButton::~TFramableColorButton() {
    // No other button takes over at once: the next one created or clicked becomes current, because
    // MakeCurrent then finds no current button.
    if (gCurrentButton == this) gCurrentButton = nullptr;
    // NOTE: a destructor raises nothing: a colour window without its chooser has nothing to
    // detach.
    if (gColorWindow)
        if (auto* chooser = dynamic_cast<TBlindColorChooser*>(gColorWindow->FindSubView(kColorWindowChooserId)))
            if (chooser->GetSample() == this) chooser->SetSample(nullptr);
}

void TFramableColorButton::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Goes past TColorButton::DoEvent on purpose of the class's design: its colour comes from the
    // shared window, so no event opens the dialog here.
    KControl::DoEvent(eventNumber, source, data);
}

void TFramableColorButton::DoPostCreate(KContentHandler* document) {
    TColorButton::DoPostCreate(document);
    // Cleared after the inherited setup, so whatever message the button had until now is dropped.
    fMessage = 0;
    if (!gColorWindow) {
        KWindow* window = GetViewServer().MakeWindow(kColorWindowView, nullptr);
        // The global is set only when the cast succeeds, so after a failure it is still null and
        // the next button tries again.
        gColorWindow = dynamic_cast<KColorWindow*>(window);
        if (!gColorWindow) {
            delete window;
            Failure(-5, 0);
        }
    }
    // Must follow the creation of the window, because UpdateColorWindow returns without doing
    // anything while there is none.
    if (!gCurrentButton) MakeCurrent();
}

void TFramableColorButton::DrawHilite(KPort& port, const Rect32&) {
    const KUIDefaults& defaults = GetUIDefaults();
    const Rect16 extent = GetPortExtent();
    const Rect16 frame{int16_t(extent.top - kHiliteFrameOffset), int16_t(extent.left - kHiliteFrameOffset),
                       int16_t(extent.bottom + kHiliteFrameOffset), int16_t(extent.right + kHiliteFrameOffset)};
    // In the flat look the frame is inverted, so drawing it a second time removes it. In the 3D
    // look it is black when hilited and is otherwise painted over in the button face colour.
    if (!defaults.look3D)
        port.SetPen(kPenModeInvert, kPenSolid, 1, 0, 0, 0);
    else if (fHilite)
        port.SetPen(kPenModeCopy, kPenSolid, 1, 0, 0, 0);
    else
        port.SetPen(kPenModeCopy, kPenSolid, 1, defaults.buttonFace.red, defaults.buttonFace.green,
                    defaults.buttonFace.blue);
    port.FrameRect(frame);
    port.SetPenNormal();
}

bool TFramableColorButton::DoMouseDown(Point32 point, KEvent& event, void* data) {
    // With fOpenClicks at 2, the first press falls through to MakeCurrent and the second opens the
    // window, which by then shows this button's colour.
    if (event.fClickCount == fOpenClicks) {
        if (gColorWindow) {
            gColorWindow->Open();
            gColorWindow->Select();
        }
        return true;
    }
    MakeCurrent();
    KControl::DoMouseDown(point, event, data);
    return true;
}

void TFramableColorButton::UpdateHilite() {
    HandleEvent(kHiliteOnEvent, this, nullptr);
}

// updateWindow keeps button and chooser from calling each other endlessly: the button passes its
// colour to the chooser, and the chooser passes it back to its sample with false, which ends the
// round.
void TFramableColorButton::SetColor(const TColor& color, bool redraw, bool updateWindow) {
    fColor = color;
    if (redraw) InvalidateAll();
    if (updateWindow) UpdateColorWindow();
}

void TFramableColorButton::MakeCurrent() {
    if (gCurrentButton == this) return;
    if (gCurrentButton) gCurrentButton->SetHilite(false, true);
    // The old button loses its hilite first, and the new one is stored before UpdateColorWindow,
    // which ignores a button that isn't current.
    gCurrentButton = this;
    SetHilite(true, true);
    UpdateColorWindow();
}

void TFramableColorButton::UpdateColorWindow() {
    if (gCurrentButton != this || !gColorWindow) return;
    auto& chooser = RequiredSubView<TBlindColorChooser>(*gColorWindow, kColorWindowChooserId);
    // The sample is switched before the colour is set, because a chooser's SetColor also writes
    // into its sample and would otherwise change the previous button.
    chooser.SetSample(this);
    chooser.SetColor(fColor, true, false);
}

// Colour editors -----------------------------------------------------------------------------------

namespace {

// Each pair is the slider's id and the field's id. Their order has to match the order in which
// GetChannels and SetChannels use the values array.
constexpr TChannelEditor::Channel kRGBChannels[] = {{'R   ', 'RTXT'}, {'G   ', 'GTXT'}, {'B   ', 'BTXT'}};
constexpr TChannelEditor::Channel kCMYKChannels[] = {
    {'C   ', 'CTXT'}, {'M   ', 'MTXT'}, {'Y   ', 'YTXT'}, {'K   ', 'KTXT'}};
constexpr int32_t kRGBStep = 256;
// One field unit in slider units: 100 * 655 = 65500, and 65535 / 655 gives 100 again, so the field
// runs from 0 to 100.
constexpr int32_t kCMYKStep = 655;

} // namespace

// The index counts from 1, so index 1 reads channels[0]; it must not exceed the scale's count.
TSlider& TChannelEditor::GetSlider(int32_t index) {
    return RequiredSubView<TSlider>(*this, GetScale().channels[index - 1].slider);
}

KEditNumber& TChannelEditor::GetField(int32_t index) {
    return RequiredSubView<KEditNumber>(*this, GetScale().channels[index - 1].field);
}

int32_t TChannelEditor::SliderFromField(int32_t number) const {
    // The result keeps 16 bits: an RGB field of 255 gives 65280 and a CMYK field of 100 gives
    // 65500. A larger number wraps, as 256 * 256 becomes 0, so the fields have to stay within
    // their range.
    return uint16_t(number * GetScale().step);
}

void TChannelEditor::SetColor(const TColor& color, bool redraw) {
    const Scale scale = GetScale();
    uint16_t values[4] = {};
    GetChannels(color, values);
    for (int32_t i = 1; i <= scale.count; ++i) {
        TSlider& slider = GetSlider(i);
        slider.SetValue(values[i - 1], redraw);
        slider.SetStep(scale.step);
        GetField(i).SetNumber(FieldFromSlider(values[i - 1]), redraw);
    }
}

// The sliders hold the full 16 bits, the fields only multiples of the step. An RGB slider at 51455
// shows 200 in its field, and reading the field gives 51200.
void TChannelEditor::GetColor(TColor& color, bool fromSliders) {
    const Scale scale = GetScale();
    uint16_t values[4] = {};
    for (int32_t i = 1; i <= scale.count; ++i)
        values[i - 1] = uint16_t(fromSliders ? GetSlider(i).GetValue() : SliderFromField(GetField(i).GetNumber()));
    SetChannels(color, values);
}

void TChannelEditor::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    const Scale scale = GetScale();
    const OSType id = IdOf(source);
    for (int32_t i = 1; i <= scale.count; ++i) {
        const Channel& channel = scale.channels[i - 1];
        if (eventNumber == kStepFinishedEvent && id == channel.field) {
            const int32_t value = SliderFromField(GetField(i).GetNumber());
            TSlider& slider = GetSlider(i);
            // Compared in slider units, so a slider at 51455 with 200 in its field counts as
            // changed and moves to 51200.
            if (value != slider.GetValue()) {
                slider.SetValue(value, true);
                // Sent through the base class, so that it doesn't run through this loop again.
                KEventHandler::DoEvent(kColorChangedEvent, source, data);
            }
        } else if ((eventNumber == kValueChangedEvent || eventNumber == kValueChangingEvent) && id == channel.slider) {
            GetField(i).SetNumber(FieldFromSlider(GetSlider(i).GetValue()), true);
        }
    }
    // The event goes on even when a channel handled it, since the chooser reads the editor on the
    // same events.
    KEventHandler::DoEvent(eventNumber, source, data);
}

TChannelEditor::Scale TRGBEditor::GetScale() const {
    return {kRGBChannels, int32_t(std::size(kRGBChannels)), kRGBStep};
}

void TRGBEditor::GetChannels(const TColor& color, uint16_t values[4]) const {
    color.GetRGB16(values[0], values[1], values[2]);
}

void TRGBEditor::SetChannels(TColor& color, const uint16_t values[4]) const {
    color.SetRGB16(values[0], values[1], values[2]);
}

int32_t TRGBEditor::FieldFromSlider(int32_t value) const {
    return value >> 8;
}

TChannelEditor::Scale TCMYKEditor::GetScale() const {
    return {kCMYKChannels, int32_t(std::size(kCMYKChannels)), kCMYKStep};
}

void TCMYKEditor::GetChannels(const TColor& color, uint16_t values[4]) const {
    color.GetCMYK16(values[0], values[1], values[2], values[3]);
}

void TCMYKEditor::SetChannels(TColor& color, const uint16_t values[4]) const {
    color.SetCMYK16(values[0], values[1], values[2], values[3]);
}

int32_t TCMYKEditor::FieldFromSlider(int32_t value) const {
    return value / kCMYKStep;
}

void THSLEditor::SetColor(const TColor&, bool) {}

void THSLEditor::GetColor(TColor& color, bool) {
    color.SetPreset(1);
}

// TColorChooser ------------------------------------------------------------------------------------

TColorChooser::TColorChooser() : fColor(8) {}

TColorChooser::~TColorChooser() = default;

void TColorChooser::DoPostCreate(KContentHandler* document) {
    KView::DoPostCreate(document);
    fModelPopup = dynamic_cast<KPopupView*>(FindSubView(kColorModelPopupId));
    // The popup is required, and the code below uses it without a check; the sample at the end may
    // be missing.
    if (!fModelPopup) Failure(-192, 0);
    fModelPopup->SetCurrentItem(GetPreferredColorModel(), false);
    InstallEditor(fModelPopup->GetCurrentItem(), true);
    // Also makes sure the new editor can be found under kColorEditorId, the id by which
    // InstallEditor finds the old editor when the model changes.
    fEditor = &RequiredSubView<TColorEditor>(*this, kColorEditorId);
    fSample = dynamic_cast<TColorButton*>(FindSubView(kColorSampleId));
}

void TColorChooser::SetColor(const TColor& color, bool redraw, bool updateSample) {
    fColor = color;
    const int32_t item = color.IsCMYK() ? kCMYKModelItem : kRGBModelItem;
    bool rebuilt = false;
    if (fModelPopup && fModelPopup->GetCurrentItem() != item) {
        fModelPopup->SetCurrentItem(item, redraw);
        // The new editor takes over the old editor's colour: the given one is stored again after
        // it, and only then does the sample hear of it.
        InstallEditor(item, false);
        fColor = color;
        rebuilt = true;
    }
    if (fEditor) fEditor->SetColor(color, redraw);
    if (fSample) fSample->SetColor(color, redraw, false);
    if (rebuilt && updateSample) UpdateSample();
}

void TColorChooser::GetColor(TColor& color, bool fromSliders) {
    ReadEditor(fromSliders);
    color = fColor;
}

void TColorChooser::ReadEditor(bool fromSliders) {
    if (fEditor) fEditor->GetColor(fColor, fromSliders);
}

void TColorChooser::UpdateSample() {
    if (!fSample) return;
    fSample->SetColor(fColor, true, false);
    // When this event comes back to the chooser, DoEvent recognises the sample as its source and
    // takes the colour over without another UpdateSample, so the exchange ends there.
    fSample->DoEvent(kColorChangedEvent, fSample, nullptr);
}

void TColorChooser::InstallEditor(int32_t item, bool updateSample) {
    KView& container = RequiredSubView<KView>(*this, kEditorContainerId);
    container.Focus(true, nullptr);
    bool dimmed = false;
    if (auto* old = dynamic_cast<TColorEditor*>(FindSubView(kColorEditorId))) {
        dimmed = old->IsDimmed();
        fEditor = old;
        // The old editor's sliders are read before it is deleted, so the edited colour carries
        // over. ReadEditor works through fEditor, which is why that is set first and then cleared,
        // leaving no dangling pointer if the new view fails.
        ReadEditor(true);
        fEditor = nullptr;
        delete old;
    }
    // Every item other than the CMYK one gets the RGB editor.
    const int16_t id = item == kCMYKModelItem ? kCMYKEditorView : kRGBEditorView;
    KView* made = GetViewServer().MakeViewTree(GetDocument(), &container, id, kEditorOffset, false);
    auto* editor = dynamic_cast<TColorEditor*>(made);
    if (!editor) {
        delete made;
        Failure(-5, 0);
    }
    fEditor = editor;
    if (dimmed) editor->SetDimmed(true, false, true);
    editor->SetColor(fColor, false);
    // Reading the colour straight back stores it in the new editor's model, since its SetChannels
    // writes RGB or CMYK values into fColor.
    editor->GetColor(fColor, true);
    container.InvalidateAll();
    if (updateSample) UpdateSample();
}

void TColorChooser::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kStepFinishedEvent) {
        // Reads the fields and not the sliders, because this event reports a finished number. It
        // stops here, and the sample announces the change.
        ReadEditor(false);
        UpdateSample();
        return;
    }
    if (eventNumber == kColorChangedEvent) {
        if (fSample && source == fSample) {
            TColor color;
            fSample->GetColor(color);
            // Called with false, so the sample that reported the colour isn't notified in return.
            SetColor(color, true, false);
        } else if (auto* view = dynamic_cast<KView*>(source); !view || view->GetTypeKey() != kNumberFieldTypeKey) {
            // A colour change from a number field is left out, because the field's finished step
            // already brings the new value through the branch above.
            ReadEditor(true);
            UpdateSample();
        }
    } else if (eventNumber == kPickColorEvent && IdOf(source) == kPickColorId) {
        TColor color;
        GetColor(color, true);
        uint16_t red = 0, green = 0, blue = 0;
        color.GetRGB16(red, green, blue);
        if (!RunColorDialog(red, green, blue)) return;
        color.SetRGB16(red, green, blue);
        SetColor(color, true, true);
        UpdateSample();
        // The event continues as a colour change, so handlers further up hear the result and not
        // which control caused it; the model popup does the same below.
        eventNumber = kColorChangedEvent;
    } else if (eventNumber == kColorModelEvent && IdOf(source) == kColorModelPopupId && fModelPopup) {
        InstallEditor(fModelPopup->GetCurrentItem(), true);
        eventNumber = kColorChangedEvent;
    }
    KView::DoEvent(eventNumber, source, data);
}

// KColorWindow -------------------------------------------------------------------------------------

KColorWindow::~KColorWindow() {
    if (gColorWindow == this) gColorWindow = nullptr;
}

KEventHandler* KColorWindow::GetNextHandler() {
    // Events the colour window leaves unhandled go on to the window of the current button, as if
    // they came from there. Excluding this window keeps the handler chain from leading back to
    // itself.
    if (gCurrentButton)
        if (KWindow* window = gCurrentButton->GetWindow(); window && window != this) return window;
    return KWindow::GetNextHandler();
}

void KColorWindow::ReadFields(TStream& stream) {
    KFloatWindow::ReadFields(stream);
    // Set after the inherited fields are read, so it holds whatever the stream contains.
    fShownInWindowMenu = false;
}
