// image_module/TSeqMovieOptionsDialog.cpp
#include "image_module/TSeqMovieOptionsDialog.h"

#include "controls/KButton.h"
#include "controls/KEditText.h"
#include "controls/KStaticText.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "framework/Alerts.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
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
#include <cctype>
#include <string>

namespace {

// Lets the user choose how the files of an image sequence are numbered and which options their
// format plug-in uses. `RunSeqMovieOptionsDialog` drives it: `Setup` copies the writer's state
// into the dialog, events keep the preview and a private plug-in copy up to date, and the writer
// is changed only after the dialog was confirmed and the numbering checked. Ownership of the
// plug-in copy is the main thing to keep straight, since it passes from the dialog to the runner
// and then to the writer.
constexpr int32_t kMakeTargetEvent = 26;
constexpr OSType kHelpButtonId = 'help';
/// The preview shows the first two names and the fifteenth.
constexpr int32_t kPreviewLastOffset = 14;

OSType SourceId(KObject* source) {
    OSType id = 0;
    if (auto* handler = dynamic_cast<KEventHandler*>(source)) handler->GetId(id);
    return id;
}

// A missing radio button counts as off, which lets `GetNaming` fall through to its default style.
bool RadioOn(KWindow& window, OSType id) {
    auto* radio = dynamic_cast<KRadio*>(window.FindSubView(id));
    return radio && radio->IsOn();
}

/// The extension a file type stands for: its characters up to the first zero or blank, in lower
/// case ('PNG' and a zero byte give "png"); empty for no type.
std::string ExtensionOfType(OSType type) {
    std::string extension;
    // Reads the four characters from the highest byte down. Type 0 stops at the first byte and
    // gives an empty string, which `UpdatePreview` takes as having no extension to put in.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((type >> shift) & 0xFF);
        if (c == 0 || c == ' ') break;
        // The cast keeps characters above 127 from reaching `std::tolower` as negative values, for
        // which its behaviour is undefined.
        extension.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    return extension;
}

} // namespace

// Names come from `MakeWriterFileName`, called with the dialog's own numbering values. With
// `first` 1 the numbers shown are 1, 2 and 15.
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
    // The dialog owns its copy until `ReleasePlugIn` hands it over and clears the field, so a
    // record given away is not released here.
    ReleasePlugInCopy(fPlugIn);
}

void TSeqMovieOptionsDialog::Setup(TSequenceMovieWriter& writer, int16_t depthCode, int16_t bitsPerCode) {
    // The writer is kept by pointer and read again by the preview, so it must outlive the dialog.
    fWriter = &writer;
    fDepthCode = depthCode;
    fBitsPerCode = bitsPerCode;
    ReleasePlugInCopy(fPlugIn);
    // Cleared before cloning: if `Clone` fails, the destructor must not find the record that was
    // just released.
    fPlugIn = nullptr;
    fPlugIn = writer.GetPlugIn()->Clone();
    // The position in this array is the naming style number, matching the numbers that `GetNaming`
    // gives back.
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
    // Without the number field the writer's own first number is used, or 1 before `Setup` has
    // supplied a writer.
    first = number ? number->GetNumber() : (fWriter ? fWriter->GetFirstNumber() : 1);
    if (RadioOn(*this, kStyleShortId)) {
        // Styles 0 and 1 have fixed digit counts, 3 and 4; only style 2 takes the count from the
        // digits field.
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
    // The sample name carries the extension of the files this writer makes.
    if (const std::string extension = ExtensionOfType(fWriter ? fWriter->GetWrittenFileType() : 0); !extension.empty()) {
        std::string text(path.GetText(), size_t(path.GetByteLength()));
        const size_t dot = KFileSpec::FindExtensionDot(text);
        // Replaces an existing extension or adds one: for the extension "png", both "a.tif" and
        // "a" become "a.png".
        text = text.substr(0, dot == std::string::npos ? text.size() : dot) + "." + extension;
        path.SetBytes(text.data(), int32_t(text.size()));
    }
    MakeNamingPreview(path, first, digits, style, preview);
    TString255 shown;
    text->GetText(shown);
    // This runs after most events, so the text is set only when it differs from what is already
    // shown.
    if (!shown.Equals(preview)) text->SetText(preview, true);
}

void TSeqMovieOptionsDialog::RunOptionsPhase() {
    if (!fPlugIn) return;
    // Depth is code times bits, limited to 32, and codes above 4 add channels. With 8 bits, code 3
    // gives depth 24 and 1 channel; code 6 gives 48, limited to 32, and 3 channels. A code below 1
    // counts as 1.
    const int16_t code = std::max<int16_t>(fDepthCode, 1);
    const int16_t depth = int16_t(std::min(code * fBitsPerCode, 32));
    const int16_t channels = code > 4 ? int16_t(code - 3) : int16_t(1);
    // Declared outside the `try` so that the clean-up after it can still release the copy when the
    // question fails.
    TPlugInRecord* copy = nullptr;
    bool obtained = false;
    TFailureFrame frame;
    try {
        // As empty as an image can be laid out: one pixel.
        TPaletteImage test;
        test.Allocate(nullptr, 1, 1, RGBColor{}, depth, channels);
        // The plug-in is asked on a fresh clone, so a cancelled or failed question leaves the
        // options obtained earlier untouched.
        copy = fPlugIn->Clone();
        AskFormatOptions(*copy, test);
        if (copy->HasOptions()) {
            // The comparison covers a clone that is the same record as `fPlugIn`; releasing it
            // would destroy the record about to be kept.
            if (copy != fPlugIn) ReleasePlugInCopy(fPlugIn);
            fPlugIn = copy;
            copy = nullptr;
        }
        // A phase that ends without a failure is an answer, also from a format that has no
        // options to store: asking again would only ask the same.
        obtained = true;
        frame.Remove();
    } catch (const TFailure&) { // a plug-in that fails or is cancelled gave no options
    }
    // Reached with a copy still set when the question failed or gave no options. A copy that was
    // taken over has been nulled above.
    if (copy && copy != fPlugIn) ReleasePlugInCopy(copy);
    fOptionsObtained = obtained;
    // Set whatever the outcome, so the automatic question in `DoEvent` is not repeated after a
    // cancel.
    fOptionsTried = 1;
}

// The caller becomes the owner of the returned record, and the dialog is left without one.
TPlugInRecord* TSeqMovieOptionsDialog::ReleasePlugIn() {
    TPlugInRecord* record = fPlugIn;
    fPlugIn = nullptr;
    return record;
}

void TSeqMovieOptionsDialog::DoEvent(int32_t eventNumber, KObject* source, void* data) {
    if (eventNumber == kMakeTargetEvent) {
        // Asks by itself once, when a control becomes the target, and only for a plug-in that is
        // not the host's own and has no options yet.
        if (fPlugIn && !fPlugIn->HasOptions() && !fPlugIn->IsHostPlugIn() && !fOptionsTried) RunOptionsPhase();
        KStdDialog::DoEvent(eventNumber, source, data);
    } else if (eventNumber == kPushButtonMessage && SourceId(source) == kHelpButtonId) {
        ShowHelp(kHelpTopicCommand, GetHelpID());
    } else if (eventNumber == kPushButtonMessage) {
        // A push button asks again even if the question was tried before. The early return skips
        // the preview, as the options phase does not touch the naming fields.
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
        // The window exists but has the wrong class, so it is closed before failing and not left
        // behind.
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
    // The record is detached before the window closes, so the dialog's destructor cannot release
    // it. Without options it stays with the dialog and `record` is null.
    TPlugInRecord* record = dialog->GetPlugIn() && dialog->GetPlugIn()->HasOptions() ? dialog->ReleasePlugIn() : nullptr;
    window->Close();
    // The sum is made in 64 bits, because a large first number plus the frame count could overflow
    // 32. The check comes before the writer is changed, so a failure leaves its numbering and
    // plug-in alone.
    if (int64_t(first) + writer.GetFrameCount() > kMostSequenceNumber) {
        // `Failure` leaves the function, so the detached record, which has no other owner by now,
        // has to be released first.
        if (record && record != writer.GetPlugIn()) ReleasePlugInCopy(record);
        Failure(-1);
    }
    writer.SetNumbering(first, digits, style);
    if (record) writer.TakePlugIn(record);
    // True also when no failure ended the phase but the format had nothing to store, or when the
    // writer's plug-in already had options.
    return obtained || writer.GetPlugIn()->HasOptions();
}
