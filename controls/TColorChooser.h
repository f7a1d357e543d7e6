// controls/TColorChooser.h - colour buttons, colour editors, colour choosers and the shared colour
// window.
//
// A colour button is a control filled with its colour; its message opens the system's standard
// colour dialog (a CMYK colour stays CMYK). A framable colour button opens no dialog: the
// program's current framable button is edited in the shared colour window ('View' 1720, a
// `KColorWindow` holding a `TBlindColorChooser` 'COLR'), which the first framable button makes.
//
// The editors are plain views of 'View' 1701 (RGB) and 1702 (CMYK) that wire sliders ('R   ',
// 'G   ', 'B   ' or 'C   ', 'M   ', 'Y   ', 'K   ', 0 to 65535) to number fields ('RTXT' ... or
// 'CTXT' ..., whole numbers): RGB fields show the slider value shifted right by 8 (0..255), CMYK
// fields the slider value / 655 (0..100 per cent). A chooser holds a model popup 'MODL' (item 1
// RGB, 2 CMYK), an editor container 'CTSC' into which it builds the editor 'EDTC' of the chosen
// model, an optional sample 'SAMP' (a colour button) and a pick button 'PICK' that opens the
// standard dialog.
//
// Events: 1600 a colour changed (buttons, choosers) or a slider's change is complete, 1601 a
// slider moving, 1500 a number field committed, 7 the pick button, 11 the model popup. Main
// thread only.
#pragma once

#include "controls/KControl.h"
#include "foundation/TColor.h"
#include "framework/KFloatWindow.h"
#include "framework/KView.h"

#include <cstdint>

class KPopupView;
class KEditNumber;
class TSlider;

/// The stream key of the colour buttons.
constexpr OSType kColorButtonTypeKey = 'ColB';
/// The shared colour window, the editors' views, and the colour window's chooser.
constexpr int16_t kColorWindowView = 1720;
constexpr int16_t kRGBEditorView = 1701;
constexpr int16_t kCMYKEditorView = 1702;
constexpr OSType kColorWindowChooserId = 'COLR';
/// The chooser's parts: the model popup, the editor container, the editor, the sample and the
/// pick button.
constexpr OSType kColorModelPopupId = 'MODL';
constexpr OSType kEditorContainerId = 'CTSC';
constexpr OSType kColorEditorId = 'EDTC';
constexpr OSType kColorSampleId = 'SAMP';
constexpr OSType kPickColorId = 'PICK';
/// Items of the model popup, also the values of the preferred colour model.
constexpr int16_t kRGBModelItem = 1;
constexpr int16_t kCMYKModelItem = 2;
/// Events of the colour controls.
constexpr int32_t kColorChangedEvent = 1600;
constexpr int32_t kPickColorEvent = 7;
constexpr int32_t kColorModelEvent = 11;

/// The colour model choosers start with (1 RGB, 2 CMYK); 1 until the application preferences
/// set it.
int16_t GetPreferredColorModel();
void SetPreferredColorModel(int16_t model);

class TFramableColorButton;
class KColorWindow;

/// The program's current framable colour button (null for none) and the shared colour window
/// (null until the first framable button made it, and after it was destroyed).
TFramableColorButton* GetCurrentColorButton();
KColorWindow* GetColorWindow();

// Colour buttons ----------------------------------------------------------------------------------

/// A control filled with its colour. Registered as "TColorButton", stream key 'ColB'.
class TColorButton : public KControl {
public:
    /// Pure red; a double click opens the colour window (framable buttons).
    TColorButton();
    ~TColorButton() override;

    // Overrides, in slot order -------------------------------------------------------------------

    /// The button's message shows the colour in the standard colour dialog; a confirmed colour
    /// is stored (converted back to CMYK when it was CMYK), drawn and reported with 1600. A
    /// cancelled dialog changes nothing. Other events go to the control.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// 'ColB'.
    OSType GetTypeKey() override;
    /// The control's; the open clicks from a user value of 1 or 2; a frame drawer at priority 95
    /// drawn before the clip (a failure deletes the button and passes on).
    void DoPostCreate(KContentHandler* document) override;
    /// The view's; dimming takes the frame away (the extent grown by 2 is invalidated), undimming
    /// puts one back.
    void SetDimmed(bool dimmed, bool redraw, bool recurse) override;
    /// Fills the port extent with the colour (a CMYK colour through its RGB form).
    void Draw(KPort& port, const Rect32& area) override;

    // Virtual operations added -------------------------------------------------------------------

    /// Stores a different colour and, with `redraw`, invalidates the button. `updateWindow` is
    /// for framable buttons.
    virtual void SetColor(const TColor& color, bool redraw, bool updateWindow);

    void GetColor(TColor& color) const { color = fColor; }
    /// The click count that opens the colour window (framable buttons).
    int32_t GetOpenClicks() const { return fOpenClicks; }

protected:
    TColor fColor;
    int32_t fOpenClicks = 2;
};

/// A colour button edited in the shared colour window. Registered as "TFramableColorButton",
/// stream key 'ColB'.
class TFramableColorButton : public TColorButton {
public:
    /// No longer current; detached from the colour window's chooser.
    ~TFramableColorButton() override;

    /// The control's (no dialog).
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The colour button's; no message; makes the colour window (-5 when it cannot be made) and
    /// becomes current when no button is.
    void DoPostCreate(KContentHandler* document) override;
    /// A frame 3 pixels outside the extent: inverted in the flat look; black when hilited, else
    /// the button face, in the 3D look.
    void DrawHilite(KPort& port, const Rect32& area) override;
    /// A click with the open click count opens and selects the colour window; any other click
    /// makes the button current and is tracked as for a control. True.
    bool DoMouseDown(Point32 point, KEvent& event, void* data) override;
    /// Hilite on: a released click leaves the button hilited.
    void UpdateHilite() override;
    /// Stores the colour always; with `redraw` invalidates; with `updateWindow` the colour window
    /// follows.
    void SetColor(const TColor& color, bool redraw, bool updateWindow) override;

    /// The colour window edits this button (the previous current button loses its hilite).
    void MakeCurrent();
    /// For the current button, when the colour window exists: its chooser shows this button's
    /// colour (-5 when the window has no 'COLR').
    void UpdateColorWindow();
};

// Colour editors ----------------------------------------------------------------------------------

/// What the colour editors share: the colour in and out. Not registered.
class TColorEditor : public KView {
public:
    /// Shows the colour (converted to the editor's model).
    virtual void SetColor(const TColor& color, bool redraw) = 0;
    /// The colour in the editor's model, from the sliders or from the number fields.
    virtual void GetColor(TColor& color, bool fromSliders) = 0;
};

/// Sliders and number fields of channels; a committed field moves its slider and reports 1600, a
/// moving slider updates its field. Subviews missing when needed raise -5.
class TChannelEditor : public TColorEditor {
public:
    /// 1500 from a channel's field: its slider follows and 1600 goes on; 1600 or 1601 from a
    /// channel's slider: its field follows. The event itself then goes on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    void SetColor(const TColor& color, bool redraw) override;
    void GetColor(TColor& color, bool fromSliders) override;

    /// The slider and the field of channel `index` (1-based).
    TSlider& GetSlider(int32_t index);
    KEditNumber& GetField(int32_t index);

    /// A channel's slider and number field.
    struct Channel {
        OSType slider, field;
    };

protected:
    /// The channels, and the slider step: a field entry n is n x `step` on the slider.
    struct Scale {
        const Channel* channels;
        int32_t count;
        int32_t step;
    };
    virtual Scale GetScale() const = 0;
    /// The colour's channels as 16-bit values, and a colour of the editor's model from them.
    virtual void GetChannels(const TColor& color, uint16_t values[4]) const = 0;
    virtual void SetChannels(TColor& color, const uint16_t values[4]) const = 0;
    /// A slider value as its field shows it, and a field entry on the slider (cut to 16 bits).
    virtual int32_t FieldFromSlider(int32_t value) const = 0;
    int32_t SliderFromField(int32_t number) const;
};

/// Three channels of 0..255 on the sliders' 0..65535 (step 256). Registered as "TRGBEditor".
class TRGBEditor : public TChannelEditor {
protected:
    Scale GetScale() const override;
    void GetChannels(const TColor& color, uint16_t values[4]) const override;
    void SetChannels(TColor& color, const uint16_t values[4]) const override;
    int32_t FieldFromSlider(int32_t value) const override;
};

/// Four channels of 0..100 per cent on the sliders' 0..65535 (step 655). Registered as
/// "TCMYKEditor".
class TCMYKEditor : public TChannelEditor {
protected:
    Scale GetScale() const override;
    void GetChannels(const TColor& color, uint16_t values[4]) const override;
    void SetChannels(TColor& color, const uint16_t values[4]) const override;
    int32_t FieldFromSlider(int32_t value) const override;
};

/// An editor that edits nothing: shows nothing and answers pure red. Registered as "THSLEditor".
class THSLEditor : public TColorEditor {
public:
    void SetColor(const TColor& color, bool redraw) override;
    void GetColor(TColor& color, bool fromSliders) override;
};

// Colour choosers ---------------------------------------------------------------------------------

/// A colour with a model popup, the editor of that model, a sample and a pick button. Registered
/// as "TColorChooser".
class TColorChooser : public KView {
public:
    /// Grey 0.5.
    TColorChooser();
    ~TColorChooser() override;

    /// 1500: the colour from the number fields, then the sample (goes no further). 1600 from the
    /// sample: its colour is shown. 1600 from anything but a number field: the colour from the
    /// sliders, then the sample. 7 from 'PICK': the standard dialog (a cancel goes no further, a
    /// confirmed colour is shown and goes on as 1600). 11 from 'MODL': the editor of the chosen
    /// model, passed on as 1600. Everything else, and what is said to go on, goes on.
    void DoEvent(int32_t eventNumber, KObject* source, void* data) override;
    /// The view's; the popup 'MODL' (-192 when missing) at the preferred model, its editor built,
    /// then 'EDTC' (-5 when missing) and 'SAMP' (may be missing) looked up.
    void DoPostCreate(KContentHandler* document) override;

    /// Stores the colour; a colour of the other model switches the popup and rebuilds the editor
    /// (the colour stays the given one; with `updateSample` the sample is told afterwards); the
    /// editor and the sample show the colour (the sample's window is not updated).
    virtual void SetColor(const TColor& color, bool redraw, bool updateSample);
    /// The colour read from the editor (its sliders or its number fields).
    virtual void GetColor(TColor& color, bool fromSliders);

    /// The stored colour becomes the editor's.
    void ReadEditor(bool fromSliders);
    /// The sample shows the stored colour and sends 1600 up its own chain.
    void UpdateSample();
    /// Builds the editor of popup item `item` (1701 for RGB and anything but 2, 1702 for CMYK) at
    /// (2, 2) in 'CTSC' in place of the old one, whose colour and dimmed state it takes over.
    void InstallEditor(int32_t item, bool updateSample);

    TColorEditor* GetEditor() const { return fEditor; }
    TColorButton* GetSample() const { return fSample; }
    KPopupView* GetModelPopup() const { return fModelPopup; }
    const TColor& GetStoredColor() const { return fColor; }

protected:
    TColor fColor;
    TColorButton* fSample = nullptr; ///< not owned
    TColorEditor* fEditor = nullptr; ///< a subview of 'CTSC'
    KPopupView* fModelPopup = nullptr;
};

/// A chooser whose sample is set from outside. Registered as "TBlindColorChooser".
class TBlindColorChooser : public TColorChooser {
public:
    /// Not owned; null for none.
    void SetSample(TColorButton* sample) { fSample = sample; }
};

/// The shared colour window: never listed in the Window menu; its events go on to the window of
/// the button it edits. Registered as "KColorWindow", stream key 'fwnd'.
class KColorWindow : public KFloatWindow {
public:
    /// The program has no colour window any more.
    ~KColorWindow() override;
    /// The current button's window when that is another window; else the window's next handler.
    KEventHandler* GetNextHandler() override;
    /// The floating window's fields; not listed in the Window menu.
    void ReadFields(TStream& stream) override;
};
