// render_windows/OutputFormatController.cpp - the output format controller of the output page and
// the popups and channel list of its stubs.
#include "render_windows/OutputFormatController.h"

#include "controls/KButton.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/KEditTime.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "image_module/TFrameRatePopup.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPlugInRecord.h"
#include "interfaces/RendererInterface.h"
#include "render_windows/OutputPage.h"
#include "rendering/TRenderSettings.h"
#include "rendering/TRendererComponent.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeSettings.h"

#include <algorithm>
#include <climits>

namespace {

// Carries output settings between a TRenderSettings record and the controls of two stub views.
// Bind has to come first, since it finds the controls the other methods use; then LoadFromSettings
// shows a record, HandleEvent follows the user's changes and SaveToSettings writes the result
// back. Still or movie mode decides which format popup is asked, and its answer dims channel
// boxes, which in turn shapes the channel list and the flags that are saved. The current file type
// is shared with the page through the pointer fOutputType, and the renderer's answer noted while
// loading steers later dimming and saving.
TRegisteredClass<MyTGBufferPopup> gMyFileFormatPopupClass("MyTGBufferPopup");
TRegisteredClass<MyTMovieFormatPopup> gMyMovieFormatPopupClass("MyTMovieFormatPopup");
TRegisteredClass<MyTChannelsListView> gMyChannelsListClass("MyTChannelsListView");

// Sets both radios explicitly and accepts null for either. The new one goes on first, so with both
// present there is no moment at which neither is on.
void ChooseRadio(KRadio* on, KRadio* off) {
    if (on) on->SetOn(true, true);
    if (off) off->SetOn(false, true);
}

} // namespace

// The popups -----------------------------------------------------------------------------------------

void MyTGBufferPopup::SelectFileType(OSType type) {
    if (SelectType(type)) return;
    const OSType fallback = GetDefaultImageSaveType();
    // When the default is the type just looked for, a second scan would fail the same way, so it
    // is skipped.
    if (type != fallback) SelectType(fallback);
}

void MyTMovieFormatPopup::SelectFileType(OSType type) {
    if (SelectType(type)) return;
    const OSType fallback = GetDefaultMovieType();
    if (type != fallback) SelectType(fallback);
}

// Making the controller ----------------------------------------------------------------------------

TGBufferStubShared::TGBufferStubShared(TOutputPage& page, TSceneSettingsSubView& optionsView,
                                       TSceneSettingsSubView& gBufferStub,
                                       TSceneSettingsSubView& fileFormatStub)
    : fPage(page), fOptionsView(optionsView), fGBufferStub(gBufferStub), fFileFormatStub(fileFormatStub) {}

// Before Bind both panel pointers are null and the flag is false, so the delete does nothing.
TGBufferStubShared::~TGBufferStubShared() {
    // The panel in 'FFMT' goes with the view tree; the other one is ours.
    delete (fMoviePanelShown ? fStillPanel : fMoviePanel);
}

// Finds everything once and keeps raw pointers; the controls must stay in their stubs for as long
// as this object is used.
void TGBufferStubShared::Bind() {
    fOutputType = fPage.GetOutputFileType();
    for (int32_t i = 0; i < kGBufferChannelCount; ++i) {
        const OSType id = kChannelBoxes[i];
        // Colour and coverage are required, the others optional.
        fBoxes[size_t(i)] = i < 2 ? FindRequiredSubView<KCheckBox>(fGBufferStub, id)
                                  : dynamic_cast<KCheckBox*>(fGBufferStub.FindSubView(id));
    }
    fEightBits = FindRequiredSubView<KRadio>(fGBufferStub, '8B  ');
    fSixteenBits = FindRequiredSubView<KRadio>(fGBufferStub, '16B ');
    fChannels = FindRequiredSubView<MyTChannelsListView>(fGBufferStub, 'CHAN');
    fHolder = FindRequiredSubView<KView>(fFileFormatStub, 'FFMT');
    // Both panels are looked up before either is detached, because the search runs through the
    // stub's tree and would no longer reach a removed panel.
    KView* still = FindRequiredSubView<KView>(fFileFormatStub, 'NOAX');
    KView* movie = FindRequiredSubView<KView>(fFileFormatStub, 'WIAX');
    for (KView* panel : {still, movie})
        if (KView* superview = panel->GetSuperView()) superview->RemoveSubView(panel);
    // The members are set after both panels are detached. Should a search above fail, they are
    // still null and the destructor deletes nothing that the tree owns.
    fStillPanel = still;
    fMoviePanel = movie;
    // This flag settles ownership as well as display: the destructor deletes the panel it does not
    // name.
    fMoviePanelShown = IsAnimationAvailable();
    fHolder->AddSubView(fMoviePanelShown ? movie : still);
    // With the still panel these pointers stay null, which is why the methods that use them first
    // test fMoviePanelShown or IsMovieMode.
    if (fMoviePanelShown) {
        fStill = FindRequiredSubView<KRadio>(*movie, 'STIL');
        fMovie = FindRequiredSubView<KRadio>(*movie, 'MOVI');
        fRange = FindRequiredSubView<KView>(*movie, 'RRRR');
        fFrom = FindRequiredSubView<KEditTime>(*movie, 'FROM');
        fTo = FindRequiredSubView<KEditTime>(*movie, 'TO  ');
        fRate = FindRequiredSubView<TFrameRatePopup>(*movie, 'RATE');
        fMovieFormat = FindRequiredSubView<MyTMovieFormatPopup>(*movie, 'MOVF');
    }
    KView& current = *GetCurrentPanel();
    // The search starts at the panel in place, so whichever panel that is must carry both ids.
    fFileFormat = FindRequiredSubView<MyTGBufferPopup>(current, 'FORM');
    fOptionsButton = FindRequiredSubView<KView>(current, 'OPTI');
    UpdatePanels();
    UpdateEnabling();
}

// State -----------------------------------------------------------------------------------------------

bool TGBufferStubShared::IsMovieMode() const {
    return fMoviePanelShown && fMovie && fMovie->IsOn();
}

// Colour counts whenever it is checked; another channel must also exist and not be dimmed. A
// checked but dimmed box therefore reads as off, so the result is right for the chosen format once
// UpdateEnabling has run for it.
TGBufferFlags TGBufferStubShared::GetShownFlags() const {
    TGBufferFlags flags{};
    flags[0] = fBoxes[0]->IsChecked();
    for (size_t i = 1; i < flags.size(); ++i)
        flags[i] = fBoxes[i] && fBoxes[i]->IsChecked() && !fBoxes[i]->IsDimmed();
    return flags;
}

// Gives 0 when neither radio is on, and SaveToSettings stores that 0 as it is.
int16_t TGBufferStubShared::GetShownBits() const {
    if (fEightBits->IsOn()) return 8;
    if (fSixteenBits->IsOn()) return 16;
    return 0;
}

// The interface is requested just to learn whether it exists, so the reference is released at
// once. The record must have a renderer.
bool TGBufferStubShared::RendererLacksGBuffers(TRenderSettings& settings) {
    IRendererGBuffers* buffers = settings.GetRenderer()->GetGBufferInterface();
    if (!buffers) return true;
    buffers->Release();
    return false;
}

// Uses the Find variants of the popup getters, so a missing choice gives type 0 rather than a
// failure.
OSType TGBufferStubShared::UpdateOutputType() {
    OSType type = 0;
    if (IsMovieMode()) {
        if (TMovieWriter* format = fMovieFormat->FindFormat()) type = GetMovieFormatType(*format);
    } else if (TPlugInRecord* plugIn = fFileFormat->FindPlugIn()) {
        type = plugIn->GetFirstFileType();
    }
    if (fOutputType) *fOutputType = type;
    return type;
}

// Loading and saving ---------------------------------------------------------------------------------

void TGBufferStubShared::LoadFromSettings(TRenderSettings& settings) {
    // 1-2. The page's output type, the boxes and the list.
    fOutputType = fPage.GetOutputFileType();
    for (int32_t i = 0; i < kGBufferChannelCount; ++i)
        if (KCheckBox* box = fBoxes[size_t(i)])
            box->SetChecked(settings.GetGBufferFlag(GBufferChannel(i)), true);
    // The dimming is still that of the previously shown format here; UpdateEnabling refreshes the
    // list again further down.
    RefreshChannels();
    // 3-4. The bits; what the record's renderer produces.
    if (settings.GetBitsPerChannel() == 8) ChooseRadio(fEightBits, fSixteenBits);
    // A depth other than 8 or 16 leaves both radios as they were.
    if (settings.GetBitsPerChannel() == 16) ChooseRadio(fSixteenBits, fEightBits);
    // The record may be a temporary one (a preset being loaded): what later steps need of it, its
    // renderer's answer, is noted now rather than the record kept.
    fNoGBuffers = RendererLacksGBuffers(settings);
    // 5. The still format.
    *fOutputType = settings.GetOutputFileTypeCode();
    fFileFormat->SelectFileType(*fOutputType);
    // In movie mode the still format has no say in the dimming, so the update waits until step 8
    // has settled the mode.
    if (!IsMovieMode()) UpdateEnabling();
    // 6. Without the key-frame engine (no movie panel) there is nothing more.
    if (!fMoviePanelShown) return;
    // 7. The movie format of the record's writer, which takes the writer's options.
    TTimeSettings* time = settings.GetTimeSettings();
    TMovieWriter* writer = time ? time->GetMovieWriter() : nullptr;
    if (writer) {
        *fOutputType = GetMovieFormatType(*writer);
        fMovieFormat->SelectFileType(*fOutputType);
        if (IsMovieMode()) UpdateEnabling();
        // Raises failure -1 when the popup has no choice; the mode, rate and range are then not
        // loaded.
        TMovieWriter* format = fMovieFormat->GetMovieFormat();
        if (TMovieServices* services = GetMovieServices())
            services->SetWriterOptions(format, time->GetWriterOptions());
    } else {
        *fOutputType = kNoMovieType;
        // If no format answers to this type, the popup turns to the default movie type.
        fMovieFormat->SelectFileType(kNoMovieType);
    }
    // 8. Still or movie.
    if (settings.GetAnimation())
        ChooseRadio(fMovie, fStill);
    else
        ChooseRadio(fStill, fMovie);
    // Both calls read the 'MOVI' radio, so they have to follow the choice made in step 8.
    UpdatePanels();
    UpdateEnabling();
    if (!time) return;
    // 9. The rate, which the range fields take.
    if (fRate->GetValue() != time->GetFrameRate()) fRate->SelectValue(time->GetFrameRate(), true);
    // Read back from the popup rather than from the record, so the fields agree with the rate on
    // display.
    const auto rate = int16_t(fRate->GetValue());
    // 10. The range; the limits of the range shown before must not hold the new one back.
    for (KEditTime* field : {fFrom, fTo}) {
        field->SetFramesPerSecond(rate, true);
        field->SetFrameMode(time->GetFrameMode(), true);
        field->SetMinimum(0);
        // For example, an old end of 1800 at 30 frames a second holds 'FROM' to at most 1740,
        // which a new start of 3600 would exceed.
        field->SetMaximum(INT32_MAX);
    }
    // With a rate of 0 or less the fields keep their old times, and the limits set below are
    // worked out with a rate of 1.
    if (rate > 0) {
        fFrom->SetTime(time->GetStartTime(), true);
        fTo->SetTime(time->GetEndTime(), true);
    }
    // 11.
    SetRangeLimits();
}

void TGBufferStubShared::SaveToSettings(TRenderSettings& settings) {
    // 1-2. The channels; without the renderer's G-buffers only colour.
    const TGBufferFlags flags = GetShownFlags();
    const bool noBuffers = fNoGBuffers;
    for (int32_t i = 0; i < kGBufferChannelCount; ++i)
        settings.SetGBufferFlag(GBufferChannel(i), flags[size_t(i)] && (i == 0 || !noBuffers));
    // 3-5. Bits, format, still or movie.
    settings.SetBitsPerChannel(GetShownBits());
    const bool movie = IsMovieMode();
    TPlugInRecord* plugIn = fFileFormat->FindPlugIn();
    // In movie mode the type is the movie format's, while the plug-in passed along is still the
    // choice of the image popup.
    settings.SetOutputFormat(UpdateOutputType(), plugIn);
    settings.SetAnimation(movie);
    settings.SetTchfFlag(false);
    // 6. A movie's format, rate and range.
    TMovieWriter* format = movie ? fMovieFormat->FindFormat() : nullptr;
    TTimeSettings* time = settings.GetTimeSettings();
    // For a still the record's time settings stay untouched, so its earlier rate and range
    // survive.
    if (!format || !time) return;
    time->SetMovieWriter(format);
    time->SetFrameRate(int16_t(fRate->GetValue()));
    // Each setter keeps the start before the end: a range wholly after the old end takes its
    // end first, or its start would be cut to the old end.
    const int32_t start = fFrom->GetTime(), end = fTo->GetTime();
    // Old range 0 to 1800, new range 3600 to 5400: the end moves to 5400 first, then the start can
    // take 3600.
    if (start > time->GetEndTime()) time->SetEndTime(end);
    // Old range 3600 to 5400, new range 0 to 1800: the start drops to 0 first, which leaves room
    // for the end to come down to 1800.
    time->SetStartTime(start);
    time->SetEndTime(end);
}

// Enabling -----------------------------------------------------------------------------------------------

void TGBufferStubShared::UpdatePanels() {
    if (!fMoviePanelShown) return;
    const bool movie = fMovie->IsOn();
    fFileFormat->SetShown(!movie, true);
    fFileFormat->SetDimmed(movie, true, false);
    fMovieFormat->SetShown(movie, true);
    fMovieFormat->SetDimmed(!movie, true, false);
}

void TGBufferStubShared::UpdateEnabling() {
    bool alpha = false, channels = false;
    if (IsMovieMode()) {
        // Raises failure -1 without a chosen format, before any box has been changed.
        TMovieWriter* format = fMovieFormat->GetMovieFormat();
        alpha = format->WritesAlpha();
        channels = format->WritesManyChannels();
    } else if (TPlugInRecord* plugIn = fFileFormat->FindPlugIn()) {
        alpha = plugIn->HasInterfaceVersion4();
        channels = plugIn->HasInterfaceAbove15();
    }
    // The renderer overrules the format: what it cannot produce is dimmed even if the format could
    // store it.
    if (fNoGBuffers) alpha = channels = false;
    fBoxes[size_t(GBufferChannel::Coverage)]->SetDimmed(!alpha, true, false);
    for (int32_t i = int32_t(GBufferChannel::Distance); i < kGBufferChannelCount; ++i)
        if (KCheckBox* box = fBoxes[size_t(i)]) box->SetDimmed(!channels, true, false);
    if (fMoviePanelShown) fRange->SetDimmed(!fMovie->IsOn(), true, true);
    // Has to come last, because the list leaves out dimmed boxes and must see the new dimming.
    RefreshChannels();
}

void TGBufferStubShared::RefreshChannels() {
    UpdateOutputType();
    fChannels->ShowChannels(GetShownFlags());
}

// The limit of one field depends on the other's time and on the rate, so this must run again after
// a change to any of the three.
void TGBufferStubShared::SetRangeLimits() {
    if (fMoviePanelShown) LimitFrameRange(*fFrom, *fTo, fRate->GetValue());
}

// Options ------------------------------------------------------------------------------------------------

void TGBufferStubShared::RunOptions(bool insist, bool check) {
    // Dimmed boxes are not counted. Flags that give 3 components pass 4 on to the format.
    const auto channels = int16_t(CountGBufferComponents(GetShownFlags()) + 1);
    if (IsMovieMode())
        RunMovieFormatOptions(fMovieFormat->FindFormat(), channels, GetShownBits(), insist, check);
    else
        RunStillFormatOptions(fFileFormat->FindPlugIn(), channels, GetShownBits(), insist, check);
}

// Events ---------------------------------------------------------------------------------------------------

void TGBufferStubShared::HandleEvent(int32_t eventNumber, KObject* source) {
    const OSType id = GetEventSourceId(source);
    if (eventNumber == kPushButtonMessage && id == 'OPTI') {
        RunOptions(false, false);
        if (IsMovieMode() && fMovieFormat->FindFormat()) {
            const int32_t rate = fRate->GetValue();
            // Testing one field is enough, as this class sets the rate on both together.
            if (fFrom->GetFramesPerSecond() != rate)
                for (KEditTime* field : {fFrom, fTo}) field->SetFramesPerSecond(int16_t(rate), true);
        }
    } else if (eventNumber == kCheckBoxMessage) {
        RefreshChannels();
    } else if (eventNumber == kPopupMessage && (id == 'FORM' || id == 'MOVF')) {
        // The dimming is renewed before the options run, since the channel count passed to the new
        // format is taken from the undimmed boxes.
        UpdateEnabling();
        RunOptions(true, true);
    } else if (eventNumber == kPopupMessage && id == 'RATE' && fMoviePanelShown) {
        const auto rate = int16_t(fRate->GetValue());
        if (rate != fFrom->GetFramesPerSecond()) {
            for (KEditTime* field : {fFrom, fTo}) field->SetFramesPerSecond(rate, true);
            // A new rate changes the length of a frame, for example from 60 ticks at 30 to 120 at
            // 15, and with it both limits.
            SetRangeLimits();
        }
        // The movie format takes the rate in still mode too, so it is already in step when the
        // user turns to movie.
        if (TMovieWriter* format = fMovieFormat->FindFormat()) format->SetFrameRate(rate);
    } else if (eventNumber == kRadioButtonMessage && (id == 'STIL' || id == 'MOVI') && fMoviePanelShown) {
        // The cluster's other radio goes off.
        if (id == 'STIL')
            ChooseRadio(fStill, fMovie);
        else
            ChooseRadio(fMovie, fStill);
        // The popups are swapped first, as UpdateEnabling can fail in movie mode when no format is
        // chosen.
        UpdatePanels();
        UpdateEnabling();
    } else if (eventNumber == kRadioButtonMessage && (id == '8B  ' || id == '16B ')) {
        if (id == '8B  ')
            ChooseRadio(fEightBits, fSixteenBits);
        else
            ChooseRadio(fSixteenBits, fEightBits);
    } else if (eventNumber == kStepFinishedEvent && (id == 'FROM' || id == 'TO  ')) {
        SetRangeLimits();
    }
}

// Registration is done by the static objects at the top; calling this refers to them, so the
// linker keeps them when the code comes from a library.
void RegisterOutputFormatControllerClasses() {
    (void)gMyFileFormatPopupClass.GetPosition();
    (void)gMyMovieFormatPopupClass.GetPosition();
    (void)gMyChannelsListClass.GetPosition();
}
