// app/TLibraryDocument.cpp
#include "app/TLibraryDocument.h"

#include "foundation/Failure.h"
#include "foundation/TMemoryStream.h"
#include "foundation/TStream.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"
#include "framework/KDocument.h"
#include "framework/KFileDocument.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "image_store/TSharedImage.h"
#include "scene/SceneFileVersion.h"

#include <limits>
#include <vector>

namespace {

LibraryFileSavedHook gLibraryFileSavedHook = nullptr;

/// The readers' stop: failure 0, shown to nobody.
void StopReading() {
    Failure(0, kSilentFailureMessage);
}

/// Where a file's header block keeps its comment: the bytes of the 'comm' value (from the end of
/// the key to the end of the value), or, for a block without one, where its closing brace is.
struct TCommentPlace {
    bool found = false;
    int32_t valueStart = 0, valueEnd = 0;
    int32_t closeBrace = 0;
    bool native = true; ///< the block's 'asci' flag: strings written untranslated
};

TCommentPlace FindCommentPlace(TStream& stream) {
    char token[256];
    TCommentPlace place;
    for (;;) {
        // Top level: the first header block; other entries are passed over, a stray brace too.
        if (ReadNextToken(stream, token, TokenKeep::No) != 0) FailBadToken();
        if (IsCloseBraceToken(token)) continue;
        if (IsOpenBraceToken(token)) FailBadToken();
        const OSType key = TextToOSType(token);
        if (key == kLibraryHeaderKey || key == kLibraryHeaderAltKey) break;
        SkipTokenValue(stream);
    }
    ExpectOpenBrace(stream);
    for (;;) {
        if (ReadNextToken(stream, token, TokenKeep::No) != 0) FailEndOfStream();
        if (IsCloseBraceToken(token)) {
            place.closeBrace = stream.GetPosition() - 1;
            return place;
        }
        const OSType key = TextToOSType(token);
        if (key == 'comm' && !place.found) {
            place.found = true;
            place.valueStart = stream.GetPosition();
            SkipTokenValue(stream);
            place.valueEnd = stream.GetPosition();
        } else if (key == 'asci') {
            place.native = ReadIntToken(stream) != 0;
        } else {
            SkipTokenValue(stream);
        }
    }
}

/// The quoted comment as the block's strings are written (translated unless native).
void WriteCommentValue(TStream& stream, const TString& comment, bool native) {
    const bool wasNative = IsNativeTokenText();
    SetNativeTokenText(native);
    TFailureFrame frame;
    try {
        WriteStringValue(stream, comment);
        frame.Remove();
    } catch (const TFailure& failure) {
        SetNativeTokenText(wasNative);
        Failure(failure.Number(), failure.Message());
    }
    SetNativeTokenText(wasNative);
}

/// The bytes of `file`, read whole.
std::vector<uint8_t> ReadWholeFile(KFileSpec& file) {
    file.SetAccessMode(1);
    file.Open(0);
    std::vector<uint8_t> bytes;
    TFailureFrame frame;
    try {
        TStream& in = *FailIfNull(file.GetStream());
        const int32_t length = in.GetLength();
        // A memory stream over the bytes counts them in 32 bits.
        if (length < 0 || length >= std::numeric_limits<int32_t>::max()) FailEndOfStream();
        bytes.resize(size_t(length));
        if (length > 0 && in.Read(bytes.data(), length) != length) FailEndOfStream();
        file.Close();
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseAfterFailure(file);
        Failure(failure.Number(), failure.Message());
    }
    return bytes;
}

/// Writes `bytes` to a new file beside `file`, then moves it over `file`. The new file goes after
/// any failure; `file` is touched only by the final move.
void ReplaceFileContents(KFileSpec& file, TMemoryStream& bytes) {
    THeapString target, temporary;
    file.GetPathString(target);
    MakeTemporaryFilePath(file, temporary);
    // A file already named "<base>.tmp" would be its own temporary file.
    if (temporary.Equals(target)) temporary.Append(TString15(".tmp"));
    // The application makes the file specs of saves (the platform's, when there is none).
    KApplication* application = GetApplication();
    std::unique_ptr<KFileSpec> fresh(
        FailIfNull(application ? application->NewFileSpec(kSaveCommand) : NewFileSpec()));
    fresh->CopyFrom(file);
    fresh->SetPath(temporary.GetText(), false);
    bool created = false;
    TFailureFrame frame;
    try {
        fresh->Create();
        created = true;
        fresh->SetAccessMode(2);
        fresh->Open(0);
        FailIfNull(fresh->GetStream2())->Write(bytes.GetStart(), bytes.Offset());
        fresh->Close();
        fresh->MoveTo(file);
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseAfterFailure(*fresh);
        if (created) DeleteAfterFailure(*fresh);
        Failure(failure.Number(), failure.Message());
    }
}

} // namespace

void RewriteLibraryComment(KFileSpec& file, const TString& comment) {
    std::vector<uint8_t> old = ReadWholeFile(file);
    const auto length = static_cast<int32_t>(old.size());
    TMemoryStream in(old.data(), length, kStreamReadable);
    const TCommentPlace place = FindCommentPlace(in);

    TMemoryStream out(TMemoryStream::Growing::Yes, length + 300);
    const uint8_t* bytes = old.data();
    if (place.found) {
        out.Write(bytes, place.valueStart);
        out.Write(" ", 1);
        WriteCommentValue(out, comment, place.native);
        out.Write(bytes + place.valueEnd, length - place.valueEnd);
    } else {
        // A new last entry: on a line of its own, indented like the brace, when the brace has one.
        int32_t lineStart = place.closeBrace;
        while (lineStart > 0 && bytes[lineStart - 1] == ' ') --lineStart;
        const bool ownLine = lineStart > 0 && (bytes[lineStart - 1] == '\n' || bytes[lineStart - 1] == '\r');
        const int32_t at = ownLine ? lineStart : place.closeBrace;
        out.Write(bytes, at);
        if (ownLine) out.Write(bytes + lineStart, place.closeBrace - lineStart);
        if (!ownLine) out.Write(" ", 1); // a blank ends whatever token comes before
        out.Write("comm ", 5);
        WriteCommentValue(out, comment, place.native);
        if (ownLine)
            out.Write("\r\n", 2);
        else
            out.Write(" ", 1);
        out.Write(bytes + at, length - at);
    }
    ReplaceFileContents(file, out);
}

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
