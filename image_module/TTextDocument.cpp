// image_module/TTextDocument.cpp
#include "image_module/TTextDocument.h"

#include "foundation/TStream.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"

TTextDocument::TTextDocument(KFileSpec* file) : KFileDocument(file, kTextFileType) {}

TTextDocument::~TTextDocument() {
    // The list counts from 1 and holds plain pointers, so each record is cast back to its type to
    // run the right destructor.
    for (int32_t i = 1; i <= fFileTypes.Count(); ++i) delete static_cast<KFileType*>(fFileTypes.At(i));
}

KFileSpec* TTextDocument::NewFileSpec(int32_t kind) {
    KFileSpec* file = KFileDocument::NewFileSpec(kind);
    if (file) file->SetCreator(kTextFileCreator);
    return file;
}

void TTextDocument::ReadTextFileTypes(TPointerList& types) {
    ReadFileTypes(kTextFileTypesId, types);
}

void TTextDocument::GetFileTypes(int32_t command, TPointerList& types) {
    if (command != kLoadFormulaCommand && command != kSaveFormulaCommand) return;
    // Read once and then reused. If the resource gives no records the count stays 0, and the next
    // call reads again.
    if (fFileTypes.Count() == 0) ReadTextFileTypes(fFileTypes);
    // The caller's list receives the same pointers, not copies, so they are valid only as long as
    // this document lives.
    for (int32_t i = 1; i <= fFileTypes.Count(); ++i) types.Append(fFileTypes.At(i));
}

void TTextDocument::GetFileTypesAndDefault(int32_t command, TPointerList& types, OSType& type) {
    GetFileTypes(command, types);
    type = kTextFileType;
}

// The length comes from the position at the stream's end. The text takes the count really read, so
// a short read leaves no unread tail, and an empty stream gives an empty text. fText is assigned
// last, so a failure raised while reading leaves the old text in place.
void TTextDocument::ReadPrintSettings(TStream& stream, OSType, int32_t) {
    stream.Seek(0, SeekMode::FromEnd);
    const int32_t length = stream.GetPosition();
    stream.Seek(0, SeekMode::FromStart);
    THeapString text;
    text.Reserve(length);
    const int32_t read = length > 0 ? stream.Read(text.GetBuffer(), length) : 0;
    text.SetBytes(nullptr, read);
    fText = text;
}

void TTextDocument::WritePrintSettings(TStream& stream, OSType, bool) {
    if (fText.GetByteLength() > 0) stream.Write(fText.GetText(), fText.GetByteLength());
}

void TTextDocument::EstimateFileSize(OSType, int32_t& bytes) {
    bytes = fText.GetByteLength();
}

void TTextDocument::ReadFile() {
    GetFileHandler()->Read(kTextFileType, 0);
}

void TTextDocument::SaveFile() {
    GetFileHandler()->Save(kSaveFormulaCommand, true, false, false);
}
