// imaging/TPlugInImageDocument.cpp
#include "imaging/TPlugInImageDocument.h"

#include "foundation/Failure.h"
#include "foundation/TFileStream.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"
#include "imaging/TTessikApplication.h"
#include "imaging/TTileStore.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace {

// Raised by the TTessikCommand constructor and lowered by its destructor, so it counts commands
// that exist, whether or not they have run.
std::atomic<int32_t> gLiveCommands{0};

constexpr RGBColor kWhite{0xFFFF, 0xFFFF, 0xFFFF};

// The path alone does not decide: two records with the same path but different entry numbers count
// as different plug-ins.
bool IsSamePlugIn(const TPlugInRecord& a, const TPlugInRecord& b) {
    return a.GetPath().Equals(b.GetPath()) && a.GetEntryNumber() == b.GetEntryNumber();
}

} // namespace

// TPlugInImageDocument Definition

TPlugInImageDocument::TPlugInImageDocument(const TString* file, TPlugInRecord* formatPlugIn, bool batch)
    : fBatch(batch ? 1 : 0) {
    if (file) fFile.Assign(*file);
    // The document holds its own clone, which it later gives up through ReleasePlugInCopy.
    if (formatPlugIn) fFormatPlugIn = formatPlugIn->Clone();
}

TPlugInImageDocument::~TPlugInImageDocument() {
    // The image must go before the store, which deletes the images laid out on it; in the reverse
    // order the image would be deleted twice.
    delete fImage;
    ReleasePlugInCopy(fFormatPlugIn);
    delete fTileStore;
}

void TPlugInImageDocument::MakeTileStore(int32_t tileWidth, int32_t tileHeight, int16_t depth) {
    // The store deletes the images laid out on it: the document's image goes first.
    if (fImage && fTileStore && fImage->GetStore() == fTileStore) {
        delete fImage;
        fImage = nullptr;
        fImageReady = 0;
    }
    delete fTileStore;
    // Cleared at once, so that if making the new store throws, the destructor does not delete the
    // old one again.
    fTileStore = nullptr;
    TString255 folder;
    GetImageScratchFolder(folder);
    fTileStore = new TTileStore(GetTileMemoryManager(), folder, 16, 0x7FFF, tileWidth, tileHeight, depth);
}

// The image is laid out on the current fTileStore, so MakeTileStore comes first. The depth passed
// on is the whole pixel's: 3 channels of 8 bits give 24.
void TPlugInImageDocument::MakeImage(int32_t width, int32_t height, int16_t channels, int16_t bitsPerChannel) {
    delete fImage;
    fImage = nullptr;
    fImageReady = 0;
    // Held here until Allocate succeeds; if it throws, the new image is freed and the document
    // stays without one, marked not ready.
    std::unique_ptr<TPaletteImage> image(new TPaletteImage);
    image->Allocate(fTileStore, width, height, kWhite, int16_t(channels * bitsPerChannel), channels);
    fImage = image.release();
    fImageReady = 1;
}

void TPlugInImageDocument::SetChannelName(int32_t channel, const TString& name) {
    if (fImage) fImage->SetChannelName(channel, name);
}

bool TPlugInImageDocument::CloseRequest() {
    // An idle document, or one without a handler, may close; otherwise the handler's answer
    // decides.
    if (!IsBusy() || !fBusyCloseHandler) return true;
    return fBusyCloseHandler(fBusyCloseData);
}

void TPlugInImageDocument::SetSaveFormat(OSType type, int32_t optionsKind, TPlugInRecord* formatPlugIn, bool ask,
                                         bool quiet) {
    fSaveType = type;
    fOptionsKind = optionsKind;
    fAskOptions = ask ? 1 : 0;
    fQuiet = quiet ? 1 : 0;
    // Without a plug-in only the save settings change, and the present copy stays.
    if (!formatPlugIn) return;
    if (!fFormatPlugIn || !IsSamePlugIn(*fFormatPlugIn, *formatPlugIn)) {
        // Cloned before the old copy is released, so a failing Clone leaves the document with the
        // plug-in it had.
        TPlugInRecord* copy = formatPlugIn->Clone();
        ReleasePlugInCopy(fFormatPlugIn);
        fFormatPlugIn = copy;
    }
}

void TPlugInImageDocument::WriteToFile(const char* path) {
    if (!fFormatPlugIn) return Failure(-5);
    fImageReady = 0;
    TFailureFrame frame;
    try {
        if (!fImage) Failure(-5);
        // FIXME: an unattended document waits here while the application is inactive once the
        // application tells its activity.
        if (!fBatch && !fFormatPlugIn->HasOptions() && !fFormatPlugIn->IsHostPlugIn())
            AskFormatOptions(*fFormatPlugIn, *fImage);
        WriteImageWithFormatPlugIn(fFormatPlugIn, *fImage, path, TPlugInCallbacks{});
        frame.Remove();
    } catch (const TFailure& failure) {
        fImageReady = 1;
        fActivity = kActivityIdle;
        // Passes the same number and message on to the caller, after the state has been reset.
        Failure(failure.Number(), failure.Message());
        return;
    }
    fImageReady = 1;
    fActivity = kActivityIdle;
}

// Called back during ReadImageFile, which passes its `this` as `document`. From here the document
// owns the image; the comparison keeps a repeated call with the same image from deleting it.
void TPlugInImageDocument::ImageMade(TPaletteImage* image, void* document) {
    auto* self = static_cast<TPlugInImageDocument*>(document);
    if (self->fImage != image) delete self->fImage;
    self->fImage = image;
    self->fActivity = kActivityReading;
}

void TPlugInImageDocument::ReadImageFile(const char* path) {
    if (!fFormatPlugIn || !path) return Failure(-5);
    // A file that cannot be opened leaves the document as it was.
    TFileStream stream(path, 1, 0);
    auto* image = new TPaletteImage;
    fImageReady = 0;
    TFailureFrame frame;
    try {
        ReadImageWithFormatPlugIn(*fFormatPlugIn, *image, fTileStore, stream, path, TPlugInCallbacks{}, &ImageMade,
                                  this);
        stream.Close();
        frame.Remove();
    } catch (const TFailure& failure) {
        // ImageMade may already have stored this image, so the pointer is cleared before the
        // delete; otherwise the destructor would delete it again.
        if (fImage == image) fImage = nullptr;
        delete image;
        fActivity = kActivityIdle;
        Failure(failure.Number(), failure.Message());
        return;
    }
    if (fImage != image) { // a plug-in that never said the image was made
        delete fImage;
        fImage = image;
    }
    // The name is what follows the last slash: "/a/b.img" gives "b.img", and a path without a
    // slash is used whole.
    const char* name = std::strrchr(path, '/');
    fName.SetText(name ? name + 1 : path);
    fImageReady = 1;
    fActivity = kActivityIdle;
}

// TTessikCommand Definition

TTessikCommand::TTessikCommand(TPlugInImageDocument* document)
    : KCommand(0, nullptr, false, false, nullptr), fDocument(document) {
    ++gLiveCommands;
}

TTessikCommand::~TTessikCommand() {
    // A command dropped before it ran still frees its document.
    delete fDocument;
    --gLiveCommands;
}

void TTessikCommand::DoIt() {
    TPlugInImageDocument* document = fDocument;
    // Cleared before the delete, so the command's destructor finds null and does not free the
    // document a second time.
    fDocument = nullptr;
    delete document;
}

int32_t TTessikCommand::CountLive() {
    return gLiveCommands.load();
}

void PostTessikCommand(TTessikCommand* command) {
    if (KCommandHandler* application = GetApplicationObject()) {
        application->PostCommand(command);
        return;
    }
    // With no application object the command runs right here, and is freed on leaving even if DoIt
    // throws.
    std::unique_ptr<TTessikCommand> owned(command);
    owned->DoIt();
}
