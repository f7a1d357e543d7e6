// app/TLibraryDocument.cpp
#include "app/TLibraryDocument.h"

#include "foundation/Failure.h"
#include "foundation/TokenText.h"
#include "framework/KFileDocument.h"
#include "image_store/TSharedImage.h"
#include "scene/SceneFileVersion.h"

namespace {

LibraryFileSavedHook gLibraryFileSavedHook = nullptr;

/// The readers' stop: failure 0, shown to nobody.
void StopReading() {
    Failure(0, kSilentFailureMessage);
}

} // namespace

void SetLibraryFileSavedHook(LibraryFileSavedHook hook) {
    gLibraryFileSavedHook = hook;
}

LibraryFileSavedHook GetLibraryFileSavedHook() {
    return gLibraryFileSavedHook;
}

// TLibraryDocument -----------------------------------------------------------------------------------

TLibraryDocument::TLibraryDocument(KFileSpec* file, OSType kind) : TSceneDocumentBase(file, 0), fKind(kind) {}

TLibraryDocument::~TLibraryDocument() = default;

void TLibraryDocument::SavedAs(const TString& name) {
    TSceneDocumentBase::SavedAs(name);
    if (!gLibraryFileSavedHook) return;
    KFileHandler* handler = GetFileHandler();
    if (KFileSpec* file = handler ? handler->GetFileSpec() : nullptr) gLibraryFileSavedHook(fKind, *file);
}

void TLibraryDocument::SetComment(const TString& text) {
    fComment.Assign(text);
}

void TLibraryDocument::GetComment(TString& text) {
    text.Assign(fComment);
}

void TLibraryDocument::WriteLibraryHeader(TStream& stream) {
    BeginTokenBlock(stream, kLibraryHeaderKey);
    WriteIntToken(stream, 'asci', IsNativeTokenText() ? 1 : 0);
    WriteStringToken(stream, 'vs  ', TString15(kSceneFormatVersionText));
    WriteStringToken(stream, 'sf  ', TString31(kSceneWriterName));
    WriteBoolToken(stream, 'prvw', HasPreview());
    WriteOSTypeToken(stream, 'kind', fKind);
    WriteStringToken(stream, 'comm', fComment);
    EndTokenBlock(stream);
}

// TLibraryHeader -------------------------------------------------------------------------------------

bool TLibraryHeader::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'comm': {
        auto comment = std::make_unique<TString255>();
        ReadTokenIntoString(stream, *comment);
        fComment = std::move(comment);
        return true;
    }
    case 'kind':
        fKind = ReadOSTypeToken(stream);
        return true;
    case 'prvw':
        fHasPreview = ReadBoolToken(stream) ? 1 : 0;
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

// TLibraryFileInfo -----------------------------------------------------------------------------------

TLibraryFileInfo::~TLibraryFileInfo() {
    TSharedImage::ReleaseUser(fPreview, this);
}

bool TLibraryFileInfo::ReadToken(OSType key, TStream& stream) {
    if (key == kLibraryHeaderKey || key == kLibraryHeaderAltKey) {
        TLibraryHeader header;
        header.ReadBlock(stream);
        if (const TString255* comment = header.GetComment())
            fComment = std::make_unique<TString255>(*comment);
        fHasPreview = header.HasPreview() ? 1 : 0;
        fKind = header.GetKind();
        if (!fHasPreview) StopReading();
        return true;
    }
    if (key == kLibraryPreviewKey) {
        auto* image = new TSharedImage;
        image->AddUser(this);
        TSharedImage::ReleaseUser(fPreview, this);
        fPreview = image;
        image->ReadBlock(stream);
        StopReading();
    }
    return TTokenObject::ReadToken(key, stream);
}
