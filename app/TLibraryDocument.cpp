// app/TLibraryDocument.cpp
#include "app/TLibraryDocument.h"

#include "foundation/TokenText.h"
#include "scene/SceneFileVersion.h"

TLibraryDocument::TLibraryDocument(KFileSpec* file, OSType kind) : TSceneDocumentBase(file, 0), fKind(kind) {}

TLibraryDocument::~TLibraryDocument() = default;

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
