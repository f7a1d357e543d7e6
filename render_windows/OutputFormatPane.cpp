// render_windows/OutputFormatPane.cpp - the output format pane, its format popups and its channel
// list.
#include "render_windows/OutputFormatPane.h"

#include "controls/KButton.h"
#include "controls/KControl.h"
#include "controls/KEditText.h"
#include "controls/KEditTime.h"
#include "foundation/Failure.h"
#include "foundation/KObject.h"
#include "foundation/TPointerList.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KFileType.h"
#include "image_module/TFrameRatePopup.h"
#include "image_module/TTessikApplication.h"
#include "imaging/ImageFormatPlugIns.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TMovieWriter.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"
#include "rendering/TRenderSettings.h"
#include "scene/TTimeManager.h"
#include "scene/TTimeSettings.h"

#include <algorithm>
#include <string>

namespace {

// Offers the application's image plug-ins and movie formats in popups, shows and stores the output
// choices of a render settings record, and runs the formats' options dialogs. The popups remember
// list positions rather than records and look the record up again whenever the choice is asked
// for. The pane finds its controls in DoPostCreate, after which loading, saving and DoEvent work
// on them; a change of format or mode passes through UpdateEnabling, which dims boxes and
// refreshes the channel list. The options dialogs and the range limits are free functions, which
// the output format controller calls as well.
TRegisteredClass<TChannelsListView> gChannelsListViewClass("TChannelsListView");
TRegisteredClass<TGBufferPopup> gBufferPopupClass("TGBufferPopup");
TRegisteredClass<TMovieFormatPopup> gMovieFormatPopupClass("TMovieFormatPopup");
TRegisteredClass<TGBufferView> gBufferViewClass("TGBufferView");

/// The height of a row the list adds.
constexpr int16_t kChannelRowHeight = 16;

/// Capability levels: above 3 a format writes coverage, above 15 every channel.
constexpr int16_t kCoverageLevel = 3;
constexpr int16_t kAllChannelsLevel = 15;

// Fits the plug-in runner to the signature of the replaceable options hook, for which it is the
// default.
void RunOptionsPhase(TPlugInRecord& plugIn, TPaletteImage& image, const TPlugInCallbacks& callbacks) {
    RunFormatPlugIn(plugIn, image, FormatPhase::Options, nullptr, nullptr, callbacks);
}

// Stays non-null, because SetFormatOptionsPhase puts the default in place of null;
// RunStillFormatOptions calls it without a test.
TFormatOptionsPhase gOptionsPhase = &RunOptionsPhase;

/// The image module's format plug-ins (null: none).
TPointerList* ImagePlugIns() {
    return GetImageFormatPlugIns();
}

/// The image module's movie formats (null: none).
const TPointerList* MovieFormats() {
    // Without an application object there is no list, and the movie popup stays empty.
    TTessikApplication* application = GetTessikApplication();
    return application ? &application->GetMovieWriters() : nullptr;
}

} // namespace

// Follows the type last used for saving, so the fallback choice of the image popup can differ from
// one call to the next.
OSType GetDefaultImageSaveType() {
    TTessikApplication* application = GetTessikApplication();
    return application ? application->GetLastImageSaveType() : kDefaultImageSaveType;
}

// The constant is used in two cases: there is no application object, or the application has no
// default writer.
OSType GetDefaultMovieType() {
    TTessikApplication* application = GetTessikApplication();
    TMovieWriter* format = application ? application->GetDefaultMovieWriter() : nullptr;
    return format ? GetMovieFormatType(*format) : kPreferredMovieType;
}

// Returns the hook that was in force, so a caller can put it back later; passing null brings back
// the default.
TFormatOptionsPhase SetFormatOptionsPhase(TFormatOptionsPhase phase) {
    TFormatOptionsPhase previous = gOptionsPhase;
    gOptionsPhase = phase ? phase : &RunOptionsPhase;
    return previous;
}

// A movie format is identified by the key of its file-type record, which SelectType later compares
// with the items of the popup.
OSType GetMovieFormatType(const TMovieWriter& format) {
    KFileType type;
    GetMovieFormatFileType(format, type, true);
    return type.GetKey();
}

// The channel list ---------------------------------------------------------------------------------

void TChannelsListView::Fill(const TGBufferFlags& flags) {
    // Rows count from 1. The old ones go first, so the list does not grow with repeated calls.
    if (GetRowCount() > 0) DeleteRows(1, GetRowCount());
    std::vector<TString255> names;
    GetGBufferChannelNames(flags, names);
    fNames.clear();
    for (const TString255& name : names) {
        // The cut is made by bytes, not by characters; a shorter name is kept whole.
        const int32_t length = std::min(name.GetByteLength(), kChannelNameLength);
        TString31 kept;
        kept.Assign(TString255(std::string(name.GetText(), size_t(length)).c_str()));
        fNames.push_back(kept);
    }
    // The number of rows comes from the flags, not from the names gathered above; GetCellText
    // copes if the two differ.
    const int16_t rows = CountGBufferComponents(flags);
    if (rows > 0) AppendRows(rows, kChannelRowHeight);
}

// Column 1 holds the name and any other column the row number. Rows count from 1 and the vector
// from 0, so row 1 shows fNames[0]; a row beyond the names gets an empty text.
void TChannelsListView::GetCellText(Point16 cell, TString& text) {
    if (cell.h == 1) {
        if (cell.v >= 1 && size_t(cell.v) <= fNames.size())
            text.Assign(fNames[size_t(cell.v - 1)]);
        else
            text.Assign(TString31(""));
    } else {
        TString31 number;
        number.SetInteger(cell.v);
        text.Assign(number);
    }
}

// The format popups ----------------------------------------------------------------------------------

void TGBufferPopup::DoPostCreate(KContentHandler* document) {
    // The base class sets the popup up before items are put into it.
    KPopupView::DoPostCreate(document);
    Fill();
}

// Because entries can be skipped, item numbers and list positions differ. With three plug-ins of
// which the second lacks the new interface, fIndices becomes {1, 3}, and item 2 stands for plug-in
// 3.
void TGBufferPopup::Fill() {
    RemoveAllItems(false);
    fIndices.clear();
    if (TPointerList* plugIns = ImagePlugIns()) {
        for (int32_t i = 1; i <= plugIns->Count(); ++i) {
            auto* record = static_cast<TPlugInRecord*>(plugIns->At(i));
            if (!record || !record->HasNewInterface()) continue;
            AppendItem(record->GetName(), false);
            fIndices.push_back(i);
        }
    }
    // The peer is rebuilt once after the last item rather than inside the loop, and also when the
    // list is empty.
    RebuildPeer();
}

// Returns false without touching the current item when nothing matches, which lets callers try a
// fallback type next. If several plug-ins share a type, the first one listed wins.
bool TGBufferPopup::SelectType(OSType type) {
    TPointerList* plugIns = ImagePlugIns();
    for (size_t item = 0; plugIns && item < fIndices.size(); ++item) {
        // The position was noted when the popup was filled; the check keeps it from reaching past
        // the end if the list has become shorter since.
        auto* record = fIndices[item] <= plugIns->Count()
                           ? static_cast<TPlugInRecord*>(plugIns->At(fIndices[item]))
                           : nullptr;
        if (record && record->GetFirstFileType() == type) {
            SetCurrentItem(int32_t(item + 1), true);
            return true;
        }
    }
    return false;
}

// Turns the current item back into a record through fIndices. The result is null without a plug-in
// list, without a chosen item, or when the noted position lies past the end of the list.
TPlugInRecord* TGBufferPopup::FindPlugIn() {
    const int32_t item = GetCurrentItem();
    TPointerList* plugIns = ImagePlugIns();
    if (!plugIns || item < 1 || size_t(item) > fIndices.size()) return nullptr;
    const int32_t index = fIndices[size_t(item - 1)];
    return index <= plugIns->Count() ? static_cast<TPlugInRecord*>(plugIns->At(index)) : nullptr;
}

// For callers that cannot go on without a plug-in: a missing choice raises failure -1, so a
// returned pointer is not null.
TPlugInRecord* TGBufferPopup::GetPlugIn() {
    TPlugInRecord* plugIn = FindPlugIn();
    if (!plugIn) Failure(-1, 0);
    return plugIn;
}

void TMovieFormatPopup::DoPostCreate(KContentHandler* document) {
    KPopupView::DoPostCreate(document);
    Fill();
}

void TMovieFormatPopup::Fill() {
    RemoveAllItems(false);
    fIndices.clear();
    if (const TPointerList* formats = MovieFormats()) {
        for (int32_t i = 1; i <= formats->Count(); ++i) {
            auto* format = static_cast<TMovieWriter*>(formats->At(i));
            // Formats that cannot write RGB are left out, so item numbers and list positions can
            // differ here as well.
            if (!format || !format->WritesRGB()) continue;
            KFileType type;
            GetMovieFormatFileType(*format, type, false);
            TString255 name;
            // The text of the item is the name of the format's file type, not a name held by the
            // writer itself.
            type.GetName(name);
            AppendItem(name, false);
            fIndices.push_back(i);
        }
    }
    RebuildPeer();
}

bool TMovieFormatPopup::SelectType(OSType type) {
    const TPointerList* formats = MovieFormats();
    for (size_t item = 0; formats && item < fIndices.size(); ++item) {
        if (fIndices[item] > formats->Count()) continue;
        auto* format = static_cast<TMovieWriter*>(formats->At(fIndices[item]));
        // A fresh record for each format, so no types gathered for the one before can produce a
        // match.
        KFileType record;
        if (format) GetMovieFormatFileType(*format, record, false);
        // A format answers to its key and also to any further type its record holds, so several
        // types can lead to the same item.
        if (format && (record.GetKey() == type || record.HasType(type))) {
            SetCurrentItem(int32_t(item + 1), true);
            return true;
        }
    }
    return false;
}

// Null under the same conditions as FindPlugIn, with the movie formats as the list.
TMovieWriter* TMovieFormatPopup::FindFormat() {
    const int32_t item = GetCurrentItem();
    const TPointerList* formats = MovieFormats();
    if (!formats || item < 1 || size_t(item) > fIndices.size()) return nullptr;
    const int32_t index = fIndices[size_t(item - 1)];
    return index <= formats->Count() ? static_cast<TMovieWriter*>(formats->At(index)) : nullptr;
}

// The strict form of FindFormat: failure -1 instead of null.
TMovieWriter* TMovieFormatPopup::GetFormat() {
    TMovieWriter* format = FindFormat();
    if (!format) Failure(-1, 0);
    return format;
}

// The pane: making it -------------------------------------------------------------------------------

TGBufferView::TGBufferView() = default;

// Both pointers are null until DoPostCreate has stored them, so a pane that was not completed that
// far deletes nothing here.
TGBufferView::~TGBufferView() {
    // The variant that stands in 'FFMT' goes with the tree; the other one is the pane's.
    delete (fAnimationShown ? fWithoutAnimation : fWithAnimation);
}

void TGBufferView::DoPostCreate(KContentHandler* document) {
    TRenderSettingsPane::DoPostCreate(document);
    // All channel boxes are required here, which is why loading, saving and enabling use them
    // without a null test.
    for (int32_t i = 0; i < kGBufferChannelCount; ++i)
        fBoxes[size_t(i)] = FindRequiredSubView<KCheckBox>(*this, kChannelBoxes[i]);
    fEightBits = FindRequiredSubView<KRadio>(*this, '8B  ');
    fSixteenBits = FindRequiredSubView<KRadio>(*this, '16B ');
    fChannels = FindRequiredSubView<TChannelsListView>(*this, 'CHAN');
    fFormatArea = FindRequiredSubView<KView>(*this, 'FFMT');
    fOptionsButton = FindRequiredSubView<KView>(*this, 'OPTI');
    // Both variants must be found while they are still in the tree, since a detached one is out of
    // reach of the search.
    KView* with = FindRequiredSubView<KView>(*this, 'WIAX');
    KView* without = FindRequiredSubView<KView>(*this, 'NOAX');
    // Both variants leave their places; 'FFMT' receives the one the key-frame engine allows.
    for (KView* variant : {with, without})
        if (KView* superview = variant->GetSuperView()) superview->RemoveSubView(variant);
    // Stored after the detaching, so a failed search above leaves the destructor nothing to delete
    // twice.
    fWithAnimation = with;
    fWithoutAnimation = without;
    fAnimationShown = IsAnimationAvailable();
    fFormatArea->AddSubView(fAnimationShown ? with : without);
    // Needs fAnimationShown and both variant pointers; the two updates after it need the controls
    // it finds.
    FindVariantControls();
    UpdateFormatPopups();
    UpdateEnabling();
}

void TGBufferView::FindVariantControls() {
    KView& variant = fAnimationShown ? *fWithAnimation : *fWithoutAnimation;
    // This pointer also tells DoEvent that the pane is ready: while it is null, events go straight
    // to the base class.
    fImageFormat = FindRequiredSubView<TGBufferPopup>(variant, 'FORM');
    // Without the animation variant the movie controls stay null, and the methods that use them
    // test the flag, IsMovieChosen or the pointer first.
    if (!fAnimationShown) return;
    fStill = FindRequiredSubView<KRadio>(variant, 'STIL');
    fMovie = FindRequiredSubView<KRadio>(variant, 'MOVI');
    fRange = FindRequiredSubView<KView>(variant, 'RRRR');
    fFrom = FindRequiredSubView<KEditTime>(variant, 'FROM');
    fTo = FindRequiredSubView<KEditTime>(variant, 'TO  ');
    fRate = FindRequiredSubView<TFrameRatePopup>(variant, 'RATE');
    fMovieFormat = FindRequiredSubView<TMovieFormatPopup>(variant, 'MOVF');
}

bool TGBufferView::IsMovieChosen() const {
    return fAnimationShown && fMovie && fMovie->IsOn();
}

// The radios do not rely on switching each other off; both are set here, and null is accepted for
// either.
void TGBufferView::ChooseRadio(KRadio* on, KRadio* off) {
    if (on) on->SetOn(true, true);
    if (off) off->SetOn(false, true);
}

TGBufferFlags TGBufferView::GetShownFlags() const {
    TGBufferFlags flags{};
    // Takes the check mark alone. A box that is checked and dimmed counts here, while
    // SaveToSettings stores it as off.
    for (size_t i = 0; i < flags.size(); ++i) flags[i] = fBoxes[i] && fBoxes[i]->IsChecked();
    return flags;
}

// A result of 0 means that neither radio is on; the still options raise it to 8 before they use
// it.
int16_t TGBufferView::GetShownBits() const {
    if (fEightBits && fEightBits->IsOn()) return 8;
    if (fSixteenBits && fSixteenBits->IsOn()) return 16;
    return 0;
}

// Loading and storing ----------------------------------------------------------------------------------

void TGBufferView::LoadFromSettings(TRenderSettings& settings) {
    for (int32_t i = 0; i < kGBufferChannelCount; ++i)
        fBoxes[size_t(i)]->SetChecked(settings.GetGBufferFlag(GBufferChannel(i)), true);
    if (settings.GetBitsPerChannel() == 8) ChooseRadio(fEightBits, fSixteenBits);
    // For a depth other than 8 or 16 the radios keep their state.
    if (settings.GetBitsPerChannel() == 16) ChooseRadio(fSixteenBits, fEightBits);
    // Keeps the address of the record, not a copy.
    fSettings = &settings;
    SetImageFormat(settings.GetOutputFileTypeCode());
    if (fAnimationShown) {
        TTimeSettings* time = settings.GetTimeSettings();
        TMovieWriter* writer = time ? time->GetMovieWriter() : nullptr;
        if (writer) {
            SetMovieFormat(GetMovieFormatType(*writer));
            TMovieServices* services = GetMovieServices();
            // The options go to the format the popup settled on, which can be the default one if
            // the record's own format is not listed.
            if (TMovieWriter* format = fMovieFormat->FindFormat(); format && services)
                services->SetWriterOptions(format, time->GetWriterOptions());
        } else {
            // With no writer in the record the popup looks for this type and, failing that, for
            // the default movie type.
            SetMovieFormat(kNoMovieType);
        }
        if (settings.GetAnimation())
            ChooseRadio(fMovie, fStill);
        else
            ChooseRadio(fStill, fMovie);
        if (time) {
            // The value returned by the popup, not the one in the record, becomes the rate of both
            // fields.
            const int16_t rate = int16_t(fRate->SelectValue(time->GetFrameRate(), true));
            for (KEditTime* field : {fFrom, fTo}) {
                field->SetFramesPerSecond(rate, true);
                field->SetFrameMode(time->GetFrameMode(), true);
            }
            // The limits of the range shown before must not hold the new one back.
            fFrom->SetMinimum(0);
            fFrom->SetMaximum(INT32_MAX);
            fTo->SetMinimum(0);
            fTo->SetMaximum(INT32_MAX);
            // Without a positive rate the times shown stay as they are, though the limits are
            // still renewed below.
            if (rate > 0) {
                fFrom->SetTime(time->GetStartTime(), true);
                fTo->SetTime(time->GetEndTime(), true);
            }
            // Runs after both times are in place, because each limit is worked out from the other
            // field's time.
            SetRangeLimits();
        }
    }
    // Repeated at the end because the still or movie radios may have changed after the formats
    // were selected.
    UpdateFormatPopups();
    UpdateEnabling();
}

bool TGBufferView::SaveToSettings(TRenderSettings& settings) {
    // Colour is stored by its check mark alone; the loop below also requires the other boxes not
    // to be dimmed.
    settings.SetGBufferFlag(GBufferChannel::Colour, fBoxes[0]->IsChecked());
    for (int32_t i = 1; i < kGBufferChannelCount; ++i) {
        KCheckBox* box = fBoxes[size_t(i)];
        settings.SetGBufferFlag(GBufferChannel(i), box->IsChecked() && !box->IsDimmed());
    }
    settings.SetBitsPerChannel(GetShownBits());
    // GetOutputType follows the mode, but the plug-in is taken from the image popup even when a
    // movie is chosen.
    settings.SetOutputFormat(GetOutputType(), fImageFormat->FindPlugIn());
    const bool movie = IsMovieChosen();
    settings.SetAnimation(movie);
    settings.SetTchfFlag(false);
    TTimeSettings* time = settings.GetTimeSettings();
    if (movie && time) {
        // Without a chosen format the record keeps its old writer, while the rate and range below
        // are stored all the same.
        if (TMovieWriter* format = fMovieFormat->FindFormat()) time->SetMovieWriter(format);
        time->SetFrameRate(int16_t(fRate->GetValue()));
        // Each setter keeps the start before the end: a range wholly after the old end takes
        // its end first, or its start would be cut to the old end.
        const int32_t start = fFrom->GetTime(), end = fTo->GetTime();
        // Old range 0 to 900, new range 1800 to 2700: the end goes to 2700 first, and the start of
        // 1800 then fits before it.
        if (start > time->GetEndTime()) time->SetEndTime(end);
        time->SetStartTime(start);
        time->SetEndTime(end);
    }
    return true;
}

// Formats ------------------------------------------------------------------------------------------------

OSType TGBufferView::GetOutputType() {
    OSType type = 0;
    if (IsMovieChosen()) {
        if (TMovieWriter* format = fMovieFormat->FindFormat()) type = GetMovieFormatType(*format);
    } else if (TPlugInRecord* plugIn = fImageFormat->FindPlugIn()) {
        type = plugIn->GetFirstFileType();
    }
    // The shared type is written even when no format is chosen, in which case it becomes 0.
    if (fOutputType) *fOutputType = type;
    return type;
}

TPlugInRecord* TGBufferView::GetImageFormat() {
    return fImageFormat ? fImageFormat->FindPlugIn() : nullptr;
}

// The popup pointer is null without the animation variant, so null can mean either no popup or no
// choice.
TMovieWriter* TGBufferView::GetMovieFormat() {
    return fMovieFormat ? fMovieFormat->FindFormat() : nullptr;
}

void TGBufferView::SetImageFormat(OSType type) {
    if (fOutputType) *fOutputType = type;
    // If the default type is not listed either, the popup keeps its earlier choice.
    if (!fImageFormat->SelectType(type)) fImageFormat->SelectType(GetDefaultImageSaveType());
    // In movie mode the boxes follow the movie format, so a new image format changes no dimming.
    // Otherwise this call also replaces the shared type with that of the plug-in actually
    // selected.
    if (!IsMovieChosen()) UpdateEnabling();
}

void TGBufferView::SetMovieFormat(OSType type) {
    if (!fMovieFormat) return;
    if (fOutputType) *fOutputType = type;
    if (!fMovieFormat->SelectType(type)) fMovieFormat->SelectType(GetDefaultMovieType());
    // The counterpart of the test in SetImageFormat: the dimming is renewed when the movie popup
    // is the one in charge.
    if (IsMovieChosen()) UpdateEnabling();
}

// The popup of the other mode is both hidden and dimmed. Without the animation variant there is
// one popup, and it is left alone.
void TGBufferView::UpdateFormatPopups() {
    if (!fAnimationShown) return;
    const bool movie = fMovie->IsOn();
    fImageFormat->SetShown(!movie, true);
    fImageFormat->SetDimmed(movie, true, false);
    fMovieFormat->SetShown(movie, true);
    fMovieFormat->SetDimmed(!movie, true, false);
}

// Reduces the chosen format to two answers, coverage and all further channels, and dims the boxes
// by them. With no format chosen both answers stay false, so everything but colour is dimmed.
void TGBufferView::UpdateEnabling() {
    if (!fChannels) return; // still being made
    bool coverage = false, allChannels = false;
    if (IsMovieChosen()) {
        if (TMovieWriter* format = fMovieFormat->FindFormat()) {
            coverage = format->WritesAlpha();
            allChannels = format->WritesManyChannels();
        }
    } else if (TPlugInRecord* plugIn = fImageFormat->FindPlugIn(); plugIn && plugIn->CanWrite()) {
        // The comparisons are strict: version 3 allows neither, 4 to 15 allow coverage, and 16 or
        // more allow the further channels too.
        coverage = plugIn->GetInterfaceVersion() > kCoverageLevel;
        allChannels = plugIn->GetInterfaceVersion() > kAllChannelsLevel;
    }
    fBoxes[size_t(GBufferChannel::Coverage)]->SetDimmed(!coverage, true, false);
    for (int32_t i = int32_t(GBufferChannel::Distance); i < kGBufferChannelCount; ++i)
        fBoxes[size_t(i)]->SetDimmed(!allChannels, true, false);
    if (fAnimationShown) fRange->SetDimmed(!fMovie->IsOn(), true, true);
    UpdateChannels();
}

void TGBufferView::UpdateChannels() {
    // Called for its side effect of bringing the shared output type up to date; the result is not
    // needed.
    GetOutputType();
    fChannels->Fill(GetShownFlags());
}

void TGBufferView::SetRangeLimits() {
    if (!fAnimationShown) return;
    LimitFrameRange(*fFrom, *fTo, fRate->GetValue());
}

// Options --------------------------------------------------------------------------------------------------

void TGBufferView::RunFormatOptions(bool required, bool quiet) {
    if (IsMovieChosen())
        RunMovieOptions(fMovieFormat->FindFormat(), required, quiet);
    else
        RunStillOptions(fImageFormat->FindPlugIn(), required, quiet);
}

void TGBufferView::RunMovieOptions(TMovieWriter* format, bool required, bool quiet) {
    // The component count is raised by one before it is handed on, so flags that give 4 components
    // pass 5.
    RunMovieFormatOptions(format, int16_t(CountGBufferComponents(GetShownFlags()) + 1), GetShownBits(),
                          required, quiet);
}

void TGBufferView::RunStillOptions(TPlugInRecord* plugIn, bool required, bool quiet) {
    RunStillFormatOptions(plugIn, int16_t(CountGBufferComponents(GetShownFlags()) + 1), GetShownBits(),
                          required, quiet);
}

// Runs the dialog between BeginOptions and EndOptions, and raises a failure again for the caller
// after closing that bracket. If `required` is false the dialog runs once, whatever its answer; an
// own format is likewise not asked again after a refusal.
void RunMovieFormatOptions(TMovieWriter* format, int16_t components, int16_t bits, bool required,
                           bool quiet) {
    if (format && format->HasOptions()) {
        // A quiet call comes from a change of format, where a dialog is wanted just for options
        // that are still missing.
        if (quiet && (format->AreOptionsSet() || format->IsOwnFormat())) return;
        format->BeginOptions();
        TFailureFrame frame;
        try {
            // A refusal asks again only while the user says so (alert 6010: OK again, Cancel ends).
            while (!format->DoOptions(components, bits) && required && !format->IsOwnFormat())
                if (AlertByIDNoParams(kOptionsMissingAlert) != kAskOptionsAgainItem) break;
            frame.Remove();
        } catch (const TFailure& failure) {
            // EndOptions has to run before the failure is raised again, as the call after the try
            // block is then not reached.
            format->EndOptions();
            Failure(failure.Number(), failure.Message());
        }
        format->EndOptions();
    }
    // Tells a user who pressed the options button that there is nothing to set; a required call
    // ends without this alert.
    if (!required && (!format || !format->HasOptions())) AlertByIDNoParams(kNoOptionsAlert);
}

void RunStillFormatOptions(TPlugInRecord* plugIn, int16_t planes, int16_t bits, bool required, bool quiet) {
    // A required call skips a plug-in that already has options, while a call from the button opens
    // the dialog again so they can be changed.
    if (plugIn && (!required || !plugIn->HasOptions())) {
        if (quiet && (plugIn->IsHostPlugIn() || plugIn->HasOptions())) return;
        // Bits can arrive as 0 when neither depth radio is on; the test image needs a real depth,
        // so at least 8 is used.
        bits = std::max<int16_t>(bits, 8);
        TPaletteImage image;
        // A small white image gives the plug-in something to describe its options for. Its pixel
        // depth is planes times bits, for example 4 planes of 8 bits make 32.
        image.Allocate(nullptr, kOptionsTestImageSide, kOptionsTestImageSide,
                       RGBColor{0xFFFF, 0xFFFF, 0xFFFF}, int16_t(planes * bits), planes);
        TPlugInCallbacks callbacks;
        // The limit is a signed 32-bit number, so free memory of 4 GB is passed as 2147483647
        // instead of wrapping round.
        if (TTessikApplication* application = GetTessikApplication())
            callbacks.maxData = int32_t(std::min<uint64_t>(application->GetAvailableTileMemory(), INT32_MAX));
        // The plug-in's dialog runs while the application has no target.
        KApplication* application = GetApplication();
        // Remembered so that the same target can be put back once the dialog is finished.
        KEventHandler* target = application ? application->GetTarget() : nullptr;
        if (application) application->SetTarget(nullptr);
        for (;;) {
            bool failed = false;
            TFailureFrame frame;
            try {
                gOptionsPhase(*plugIn, image, callbacks);
                frame.Remove();
            } catch (const TFailure&) {
                // The failure is noted, not passed on, so control still reaches the line that
                // restores the target.
                failed = true;
            }
            // Success ends the loop, and so does any failure that need not be asked about: an
            // optional call or a host plug-in.
            if (!failed || !required || plugIn->IsHostPlugIn()) break;
            // Alert 6010: OK runs the phase again, Cancel leaves the options unset.
            if (AlertByIDNoParams(kOptionsMissingAlert) != kAskOptionsAgainItem) break;
        }
        if (application) application->SetTarget(target);
    }
    // Checked after the dialog, so the alert also appears when the plug-in ran but was left
    // without options.
    if (!required && (!plugIn || !plugIn->HasOptions())) AlertByIDNoParams(kNoOptionsAlert);
}

// Keeps the two fields at least one frame apart. At 30 frames a second a frame is 1800 / 30 = 60
// ticks, so a range of 0 to 1800 lets 'FROM' go up to 1740 and 'TO' down to 60.
void LimitFrameRange(KEditTime& from, KEditTime& to, int32_t rate) {
    // A rate of 0 or less counts as 1, which avoids a division by zero and gives a frame of 1800
    // ticks. The division drops any remainder.
    const int32_t frame = TTimeSettings::kTicksPerSecond / std::max<int32_t>(rate, 1);
    from.SetMaximum(to.GetTime() - frame);
    to.SetMinimum(from.GetTime() + frame);
}

// Events ----------------------------------------------------------------------------------------------------

void TGBufferView::SetShown(bool shown, bool redraw) {
    TRenderSettingsPane::SetShown(shown, redraw);
    // The dimming is renewed each time the pane appears, so a choice changed while it was hidden
    // is taken into account.
    if (shown) UpdateEnabling();
}

void TGBufferView::Open() {
    TRenderSettingsPane::Open();
    // Runs after the base class has opened the pane.
    UpdateEnabling();
}

void TGBufferView::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    // Controls report while the tree is still being made, before the pane has found them.
    if (!fImageFormat) {
        TRenderSettingsPane::DoEvent(eventNumber, source, data);
        return;
    }
    const OSType id = GetEventSourceId(source);
    if (eventNumber == kPushButtonMessage && id == 'OPTI') {
        RunFormatOptions(false, false);
        if (IsMovieChosen()) {
            const auto rate = int16_t(fRate->GetValue());
            // After the dialog both fields are matched to the rate popup; a field that already has
            // the rate is not set again.
            for (KEditTime* field : {fFrom, fTo})
                if (field->GetFramesPerSecond() != rate) field->SetFramesPerSecond(rate, true);
        }
        // The options button is fully dealt with here, and the base class does not receive its
        // event.
        return;
    }
    // Check boxes with other ids are left to the base class.
    if (eventNumber == kCheckBoxMessage &&
        std::find(std::begin(kChannelBoxes), std::end(kChannelBoxes), id) != std::end(kChannelBoxes)) {
        UpdateChannels();
    } else if (eventNumber == kPopupMessage && (id == 'FORM' || id == 'MOVF')) {
        // Comes before the options, because UpdateEnabling brings the output type and channel list
        // in line with the new format first.
        UpdateEnabling();
        RunFormatOptions(true, true);
    } else if (eventNumber == kPopupMessage && id == 'RATE' && fAnimationShown) {
        const auto rate = int16_t(fRate->GetValue());
        if (rate != fFrom->GetFramesPerSecond()) {
            fFrom->SetFramesPerSecond(rate, true);
            fTo->SetFramesPerSecond(rate, true);
            // The frame length follows the rate, so the minimum distance between the fields has to
            // be worked out again.
            SetRangeLimits();
        }
        // A movie format gets the new rate while movie is chosen; in still mode it is left as it
        // was.
        if (IsMovieChosen())
            if (TMovieWriter* format = fMovieFormat->FindFormat()) format->SetFrameRate(rate);
    } else if (eventNumber == kRadioButtonMessage && (id == 'STIL' || id == 'MOVI') && fAnimationShown) {
        if (id == 'STIL')
            ChooseRadio(fStill, fMovie);
        else
            ChooseRadio(fMovie, fStill);
        UpdateFormatPopups();
        // Needs the radios already switched, since they decide which popup supplies the format.
        UpdateEnabling();
    } else if (eventNumber == kRadioButtonMessage && (id == '8B  ' || id == '16B ')) {
        if (id == '8B  ')
            ChooseRadio(fEightBits, fSixteenBits);
        else
            ChooseRadio(fSixteenBits, fEightBits);
    } else if ((id == 'FROM' || id == 'TO  ') && fAnimationShown) {
        // Reached by any event of the two time fields, whatever its number.
        SetRangeLimits();
    }
    // The base class sees the event after the pane has acted on it, so it finds the controls
    // already up to date.
    TRenderSettingsPane::DoEvent(eventNumber, source, data);
}

void RegisterOutputFormatPaneClasses() {
    // The classes register themselves with this file's static objects; calling this links them.
    (void)gChannelsListViewClass.GetPosition();
    (void)gBufferPopupClass.GetPosition();
    (void)gMovieFormatPopupClass.GetPosition();
    (void)gBufferViewClass.GetPosition();
}
