// image_module/TSeqMovieOptionsDialog.cpp
#include "image_module/TSeqMovieOptionsDialog.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KPlatform.h"
#include "framework/KView.h"
#include "framework/KViewServer.h"
#include "image_module/TPlugInImageDocument.h"
#include "image_module/TSequenceMovie.h"
#include "image_module/TSequenceMovieWriter.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <algorithm>

namespace {

constexpr int32_t kMakeTargetEvent = 26;
constexpr OSType kHelpButtonId = 'help';
/// The preview shows the first two names and the fifteenth.
constexpr int32_t kPreviewLastOffset = 14;

OSType SourceId(KObject* source) {
    OSType id = 0;
    if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
    return id;
}

bool RadioOn(KWindow& window, OSType id) {
    auto* radio = dynamic_cast<KRadio*>(window.FindSubView(id));
    return radio && radio->IsOn();
}

} // namespace

void MakeNamingPreview(const TString& path, int32_t first, int32_t digits, int16_t style, TString& preview) {
    TString255 name;
    preview.SetText(" ");
    MakeWriterFileName(path, first, digits, style, name);
    preview.Append(name);
    preview.Append(TString15(" , "));
    MakeWriterFileName(path, first + 1, digits, style, name);
    preview.Append(name);
    preview.Append(TString15(" , ... , "));
    MakeWriterFileName(path, first + kPreviewLastOffset, digits, style, name);
    preview.Append(name);
    preview.Append(TString15(" , ..."));
}

TSeqMovieOptionsDialog::~TSeqMovieOptionsDialog() {
    ReleasePlugInCopy(fPlugIn);
}

void TSeqMovieOptionsDialog::Setup(TSequenceMovieWriter& writer, int16_t depthCode, int16_t bitsPerCode) {
    fWriter = &writer;
    fDepthCode = depthCode;
    fBitsPerCode = bitsPerCode;
    ReleasePlugInCopy(fPlugIn);
    fPlugIn = nullptr;
    fPlugIn = writer.GetPlugIn()->Clone();
    const OSType styles[] = {kStyleNumberedId, kStyleShortId, kStyleDigitsId};
    for (int16_t style = 0; style < 3; ++style)
        if (auto* radio = dynamic_cast<KRadio*>(FindSubView(styles[style])))
            radio->SetOn(style == writer.GetNamingStyle(), false);
    if (auto* number = dynamic_cast<KEditNumber*>(FindSubView(kFirstNumberId)))
        number->SetNumber(writer.GetFirstNumber(), false);
    if (auto* digits = dynamic_cast<KEditNumber*>(FindSubView(kDigitsId))) digits->SetNumber(writer.GetDigits(), false);
    UpdatePreview();
}

void TSeqMovieOptionsDialog::GetNaming(int32_t& first, int32_t& digits, int16_t& style) {
    auto* number = dynamic_cast<KEditNumber*>(FindSubView(kFirstNumberId));
    first = number ? number->GetNumber() : (fWriter ? fWriter->GetFirstNumber() : 1);
    if (RadioOn(*this, kStyleShortId)) {
        style = 1, digits = 4;
    } else if (RadioOn(*this, kStyleDigitsId)) {
        auto* field = dynamic_cast<KEditNumber*>(FindSubView(kDigitsId));
        style = 2, digits = field ? field->GetNumber() : 4;
    } else {
        style = 0, digits = 3;
    }
}

void TSeqMovieOptionsDialog::UpdatePreview() {
    auto* text = dynamic_cast<KStaticText*>(FindSubView(kPreviewId));
    if (!text) return;
    int32_t first = 1, digits = 3;
    int16_t style = 0;
    GetNaming(first, digits, style);
    TString255 path, preview;
    GetIndexedString(path, kMovieFileStrings, kPreviewFileNameItem);
    MakeNamingPreview(path, first, digits, style, preview);
    TString255 shown;
    text->GetText(shown);
    if (!shown.Equals(preview)) text->SetText(preview, true);
}

void TSeqMovieOptionsDialog::RunOptionsPhase() {
    if (!fPlugIn) return;
    const int16_t code = std::max<int16_t>(fDepthCode, 1);
    const int16_t depth = int16_t(std::min(code * fBitsPerCode, 32));
    const int16_t channels = code > 4 ? int16_t(code - 3) : int16_t(1);
    TPlugInRecord* copy = nullptr;
    bool obtained = false;
    TFailureFrame frame;
    try {
        // As empty as an image can be laid out: one pixel.
        TPaletteImage test;
        test.Allocate(nullptr, 1, 1, RGBColor{}, depth, channels);
        copy = fPlugIn->Clone();
        AskFormatOptions(*copy, test);
        if (copy->HasOptions()) {
            if (copy != fPlugIn) ReleasePlugInCopy(fPlugIn);
            fPlugIn = copy;
            copy = nullptr;
            obtained = true;
        }
        frame.Remove();
    } catch (const TFailure&) { // a plug-in that fails or is cancelled gave no options
    }
    if (copy && copy != fPlugIn) ReleasePlugInCopy(copy);
    fOptionsObtained = obtained;
    fOptionsTried = 1;
}

TPlugInRecord* TSeqMovieOptionsDialog::ReleasePlugIn() {
    TPlugInRecord* record = fPlugIn;
    fPlugIn = nullptr;
    return record;
}

void TSeqMovieOptionsDialog::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kMakeTargetEvent) {
        if (fPlugIn && !fPlugIn->HasOptions() && !fPlugIn->IsHostPlugIn() && !fOptionsTried) RunOptionsPhase();
        KStdDialog::DoEvent(eventNumber, source, data);
    } else if (eventNumber == kPushButtonMessage && SourceId(source) == kHelpButtonId) {
        ShowHelp(kHelpTopicCommand, GetHelpID());
    } else if (eventNumber == kPushButtonMessage) {
        RunOptionsPhase();
        if (fPlugIn && !fPlugIn->HasOptions()) AlertByIDNoParams(kNoFormatOptionsAlert);
        return;
    } else {
        KStdDialog::DoEvent(eventNumber, source, data);
    }
    UpdatePreview();
}

void RegisterSeqMovieOptionsDialogClasses() {
    static TRegisteredClass<TSeqMovieOptionsDialog> dialogClass("TSeqMovieOptionsDialog");
}

bool RunSeqMovieOptionsDialog(TSequenceMovieWriter& writer, int16_t depthCode, int16_t bitsPerCode) {
    RegisterSeqMovieOptionsDialogClasses();
    KWindow* window = GetViewServer().MakeWindow(kSeqMovieOptionsView, nullptr);
    if (!window) Failure(-5, 0);
    auto* dialog = dynamic_cast<TSeqMovieOptionsDialog*>(window);
    if (!dialog) {
        window->Close();
        Failure(-5, 0);
    }
    // Nothing of the writer changes before 'ok  ': a cancelled dialog leaves its naming as it was.
    dialog->Setup(writer, depthCode, bitsPerCode);
    const OSType item = window->PoseModally();
    if (item != kOKItem) {
        window->Close();
        return false;
    }
    int32_t first = 1, digits = 3;
    int16_t style = 0;
    dialog->GetNaming(first, digits, style);
    const bool obtained = dialog->GotOptions();
    TPlugInRecord* record = dialog->GetPlugIn() && dialog->GetPlugIn()->HasOptions() ? dialog->ReleasePlugIn() : nullptr;
    window->Close();
    if (int64_t(first) + writer.GetFrameCount() > kMostSequenceNumber) {
        if (record && record != writer.GetPlugIn()) ReleasePlugInCopy(record);
        Failure(-1);
    }
    writer.SetNumbering(first, digits, style);
    if (record) writer.TakePlugIn(record);
    return obtained || writer.GetPlugIn()->HasOptions();
}
