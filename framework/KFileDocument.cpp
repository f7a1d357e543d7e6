// framework/KFileDocument.cpp - file documents, their print settings and the file handler.
#include "framework/KFileDocument.h"

#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/ResourceFile.h"
#include "foundation/TStream.h"
#include "framework/Alerts.h"
#include "framework/KApplication.h"
#include "framework/KDialogBehavior.h"
#include "framework/KFileSpec.h"
#include "framework/KFileType.h"
#include "framework/KPlatform.h"
#include "framework/TextFormatting.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The default file type of every file document.
OSType gDefaultFileType = kUnknownFileType;

// The words of the print-settings header.
constexpr char kLandscapeWord[] = "IsLandscape=";
constexpr char kPaperSizeWord[] = "PaperSize=";
constexpr char kPrintableAreaWord[] = "PrintableArea=";
// The extension of temporary files and the part of a name it replaces (a "." and three
// characters).
constexpr char kTemporaryExtension[] = ".tmp";
constexpr int32_t kReplacedExtensionLength = 4;
// The command whose document kind a revert asks for.
constexpr int32_t kOpenCommand = 20;

// The save dialog calls these with the document as their data.
intptr_t CallSaveDialogHook(void* document, intptr_t item, intptr_t a, intptr_t b, intptr_t c) {
    // The void pointer must have been made from a `KFileDocument*`, as `Save` does by passing
    // `fDocument`, because the cast undoes exactly that conversion.
    return static_cast<KFileDocument*>(document)->SaveDialogHook(static_cast<int16_t>(item), a, b, c);
}
bool CallSaveDialogFilter(void* document, intptr_t a, intptr_t b) {
    return static_cast<KFileDocument*>(document)->SaveDialogFilter(a, b);
}

// Reads a word and raises -1 unless it is `expected`.
void ExpectHeaderWord(TStream& stream, const char* expected) {
    char word[TStream::kPathBufferSize];
    ReadTextWord(stream, word);
    if (std::strcmp(word, expected) != 0) Failure(-1, 0);
}

int32_t ReadHeaderNumber(TStream& stream) {
    int32_t value = 0;
    stream.ReadLong(value);
    return value;
}

// The counts given here must match the reads in `ReadPrintSettings`: two numbers after the paper
// size word, four after the printable area word.
void WriteHeaderNumbers(TStream& stream, const char* word, std::initializer_list<int32_t> values) {
    stream.WriteCString(word);
    for (int32_t value : values) {
        stream.WriteCString(" ");
        stream.WriteLong(value);
    }
    WriteNewLine(stream);
}

// The path of a file whose save failed becomes the failure parameter text, shortened from its
// start so that the name stays.
void NameInFailure(KFileSpec& file) {
    // The path is built and shortened in a string of its own, so that what is appended to the
    // parameter text fits its capacity.
    THeapString path;
    file.GetPathString(path);
    AbbreviatePath(path, FailureParamText().GetCapacity(), true);
    FailureParamText().SetBytes(nullptr, 0);
    FailureParamText().Append(path);
}

} // namespace

// Builds the folder, the trimmed name and ".tmp", so "Report.txt" becomes "Report.tmp" beside the
// original. Staying in the same folder lets `SaveSafely` finish with a move onto the target. A
// name without a dot keeps all its characters.
void MakeTemporaryFilePath(KFileSpec& file, TString& path) {
    THeapString name;
    file.GetName(name);
    if (const int32_t dot = name.FindCharBackward('.', name.GetCharCount() + 1); dot != 0)
        name.Delete(dot, kReplacedExtensionLength);
    const int32_t most = file.GetMaxNameLength();
    // The cut is made at the front: with a limit of 8, "LongReport" (10 characters) loses its
    // first 2 and leaves "ngReport".
    if (name.GetCharCount() > most) name.Delete(1, name.GetCharCount() - most);
    THeapString result;
    file.GetFolder(result);
    result.Insert(name, result.GetCharCount() + 1);
    result.Insert(TString15(kTemporaryExtension), result.GetCharCount() + 1);
    path.Assign(result);
}

// KFileHandler Definition

KFileHandler::KFileHandler(KFileDocument* document, KFileSpec* file) : fDocument(document), fFileSpec(file) {}

KFileHandler::~KFileHandler() {
    if (!fFileSpec) return;
    fFileSpec->Close();
    delete fFileSpec;
}

// Needs `fOpen` as well as a file: an untitled document also holds a file object, but its content
// was neither read from nor saved to it, so it claims no file.
bool KFileHandler::HasFile(KFileSpec& file) {
    return fOpen && fFileSpec && fFileSpec->IsSameFile(file);
}

// Leaves a concrete type as it is. The wildcard and types with a type name are replaced by what
// the file itself reports, and -30001 is raised if that is still the wildcard. `fFileSpec` must
// not be null; `Read` checks it first.
void KFileHandler::ResolveType(OSType& type) {
    if (type != kAnyFileType && !HasTypeName(type)) return;
    fFileSpec->GetDocumentType(type);
    if (type == kAnyFileType) Failure(-30001, 0);
}

// Without a file object this does nothing and raises nothing. A document that reads its file
// itself gets the closed file; for others the handler opens it, passes the stream to the document
// and closes it again, also after a failure.
void KFileHandler::Read(OSType type, int32_t mode) {
    if (!fFileSpec) return;
    ResolveType(type);
    if (fDocument->ReadsFileItself(true, type)) {
        fDocument->ReadFile(*fFileSpec, type);
        fOpen = true;
        return;
    }
    TFailureFrame frame;
    try {
        fFileSpec->Open(kDocumentFileBuffer);
        fOpen = true;
        ReadStream(type, mode);
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseAfterFailure(*fFileSpec);
        Failure(failure.Number(), failure.Message());
    }
    // The file closes but `fOpen` stays set: the flag says that the document belongs to this file,
    // not that a stream is open. `DoSaveCommand` and `Revert` rely on it through `IsOpen`.
    fFileSpec->Close();
}

void KFileHandler::ReadStream(OSType type, int32_t mode) {
    if (TStream* stream = fFileSpec ? fFileSpec->GetStream() : nullptr)
        fDocument->ReadPrintSettings(*stream, type, mode);
}

void KFileHandler::WriteFile(KFileSpec& file, OSType type, bool copy) {
    fDocument->WriteToFile(file, type, copy);
}

void KFileHandler::PrepareSave(KFileSpec& file, int32_t command, bool copy, OSType type) {
    fDocument->PrepareSave(file, command, copy, type);
}

void KFileHandler::EstimateSize(OSType type, int32_t& size) {
    fDocument->EstimateFileSize(type, size);
}

void KFileHandler::CloseFile() {
    if (fFileSpec) fFileSpec->Close();
}

void KFileHandler::MakeTempFileName(KFileSpec* file, TString& path) {
    if (!file) {
        Failure(-1, 0);
        return;
    }
    MakeTemporaryFilePath(*file, path);
}

bool KFileHandler::ChooseFile(int32_t command, KFileSpec& file, const TPointerList& types, OSType& type,
                              KFileDialogHook hook, void* hookData, KSaveDialogFilter filter,
                              void* filterData) {
    // Answers false when the dialog is cancelled, with nothing checked or changed on disk.
    // Otherwise `file` and `type` carry the choice back to `Save`.
    KApplication& application = *FailIfNull(GetApplication());
    if (!application.DoSaveDialog(command, file, types, type, hook, hookData,
                                  reinterpret_cast<intptr_t>(filter), reinterpret_cast<intptr_t>(filterData)))
        return false;
    if (KDocument* other = application.FindDocument(file)) other->CheckSame(command, fDocument);
    // NOTE: the chosen file stays until the new content replaces it, so that a save that fails
    // leaves it as it was.
    return true;
}

// A save in numbered steps on a working file object, so `fFileSpec` keeps its old path until step
// 7. A cancelled dialog skips the steps and ends in a silent failure raised after the try block,
// so the handler below cannot turn it into a save error.
void KFileHandler::Save(int32_t command, bool askName, bool inPlace, bool copy) {
    TPointerList types; // the document's records; not freed here
    OSType type = kUnknownFileType;
    FileSpecHolder file;
    bool cancelled = false;
    TFailureFrame frame;
    try {
        // 1. The types the command offers and a file named after the document.
        fDocument->GetFileTypesAndDefault(command, types, type);
        file.reset(FailIfNull(fDocument->NewFileSpec(command)));
        TString255 name;
        fDocument->GetName(name);
        file->SetBaseName(name);

        // 2. The file: chosen by the user or the document's own.
        if (askName) {
            cancelled = !ChooseFile(command, *file, types, type, CallSaveDialogHook, fDocument,
                                    CallSaveDialogFilter, fDocument);
        } else {
            // A copy of the document's own file, because `SaveSafely` changes the path of the
            // object it is given. The file's own type then replaces the default one.
            file->CopyFrom(*FailIfNull(fFileSpec));
            file->GetDocumentType(type);
        }
        types.RemoveAll();

        if (!cancelled) {
            // 3. Preparation.
            fDocument->SetDefaultFileType(type);
            file->SetAccessMode(3);
            // Runs before `SavesAsCopy` is asked, so the hook sees `copy` as the command gave it,
            // while the steps after it use the combined value.
            PrepareSave(*file, command, copy, type);
            copy = copy || fDocument->SavesAsCopy(command, type);

            // 4. Room on the drive, in sectors.
            // NOTE: a drive that reports no sector size is taken to count bytes.
            const int64_t sector = std::max<int32_t>(file->GetBytesPerSector(), 1);
            // One sector is held back, and the sums are in 64 bits so that large drives cannot
            // overflow them. A full drive gives -1, which is below even a need of 0 and so leads
            // to the second branch.
            int64_t free = int64_t{file->GetFreeSectors()} - 1;
            int32_t size = 0;
            EstimateSize(type, size);
            // Rounds up to whole sectors: 1000 bytes in 512-byte sectors give (1000 + 511) / 512 =
            // 2. An estimate of 0 needs 0 sectors.
            const int64_t needed = (int64_t{size} + sector - 1) / sector;

            // 5., 6. Through a temporary file while there is room, else over the old file.
            if (free >= needed) {
                // With enough room, modes 0 and 1 go through a temporary file and other modes
                // replace the old file directly.
                if (fSaveMode == 0 || fSaveMode == 1)
                    SaveSafely(command, copy, inPlace, *file, type);
                else
                    SaveReplacing(command, copy, inPlace, *file, type);
            } else {
                // Too little room for both files, so the old one's sectors count as free too. With
                // 512-byte sectors, 3 free and an old file of 2000 bytes (4 sectors) give 7: a
                // need of 6 can go on, a need of 8 raises -34.
                free += (int64_t{file->GetSize()} + sector - 1) / sector;
                if (free < needed) Failure(-34, 0);
                // Modes 1 and 3 ask before the old file is given up, and an answer other than 1
                // ends silently. Mode 2 goes ahead without asking; the rest, mode 0 among them,
                // refuse with -34.
                if (fSaveMode == 1 || fSaveMode == 3) {
                    THeapString path;
                    file->GetPathString(path);
                    if (AlertByIDOneParam(kSaveInPlaceAlert, path) != 1) FailSilently();
                } else if (fSaveMode != 2) {
                    Failure(-34, 0);
                }
                SaveReplacing(command, copy, inPlace, *file, type);
            }

            // 7. A file of the chosen kind becomes the document's file (never a copy).
            OSType savedType = 0;
            file->GetDocumentType(savedType);
            // NOTE: a kind with a type name stands for many formats (every image format, say):
            // the file's own type says which one it was saved in.
            if (HasTypeName(savedType)) file->GetFileType(savedType);
            // The mask drops the last byte, so types that differ there alone, such as 'TEX1' and
            // 'TEX2', count as the same kind. When the kinds differ, the document keeps its old
            // file, name and change count.
            if ((type & 0xFFFFFF00u) == (savedType & 0xFFFFFF00u) && !copy) {
                // This has to come before `SavedAs`: that may call `SetName`, which builds the new
                // path from the folder of `fFileSpec`, and the folder must already be the one
                // saved to.
                FailIfNull(fFileSpec)->CopyFrom(*file);
                TString255 savedName;
                file->GetName(savedName);
                fDocument->SavedAs(savedName);
                fOpen = true;
            }

            // 8. The recent files.
            if (fDocument->AddsToRecentFiles(command, type))
                if (KApplication* application = GetApplication()) {
                    // The list gets a file object of its own, since `file` is freed at the end of
                    // the save. The holder frees it if the copy fails; `release` then hands it
                    // over.
                    FileSpecHolder recent(FailIfNull(fDocument->NewFileSpec(command)));
                    recent->CopyFrom(*file);
                    application->AddRecentFile(recent.release(), type);
                }
        }
        frame.Remove();
    } catch (const TFailure& failure) {
        int32_t message = failure.Message();
        // A failure without a message gets the file's path as parameter text. The number is kept,
        // while the message is chosen by the kind of save; `copy` may have been turned on by
        // `SavesAsCopy` in step 3.
        if (message == 0 && file) NameInFailure(*file);
        if (message != kSilentFailureMessage) // a declined question stays silent
            message = !askName ? kSaveFailedMessage : copy ? kSaveCopyFailedMessage : kSaveAsFailedMessage;
        file.reset();
        Failure(failure.Number(), message);
        return;
    }
    file.reset();
    if (cancelled) FailSilently();
}

// Creates, opens and writes the file, and deletes it again when anything fails. Callers must
// therefore pass a file whose old content is already given up: the temporary one, or one just
// deleted. A document that writes its file itself gets it neither created nor opened.
void KFileHandler::WriteInto(KFileSpec& file, OSType type, bool copy) {
    TFailureFrame frame;
    try {
        if (!fDocument->ReadsFileItself(false, type)) {
            file.Create();
            file.Open(kDocumentFileBuffer);
        }
        WriteFile(file, type, copy);
        frame.Remove();
    } catch (const TFailure& failure) {
        CloseAfterFailure(file);
        DeleteAfterFailure(file);
        Failure(failure.Number(), failure.Message());
    }
}

void KFileHandler::SaveReplacing(int32_t, bool copy, bool, KFileSpec& file, OSType type) {
    // The document's own file is closed first, because `file` may name the same one. After the
    // deletion the old content is gone, so a failed write leaves no file under this name.
    CloseFile();
    file.Delete();
    WriteInto(file, type, copy);
    file.Close();
    fDocument->FileSaved(file, type, copy);
}

// Writes to the temporary name, closes, and moves the result onto the target as the last step that
// can fail. The handler restores the target path before raising again, so `Save` names the user's
// file in the alert and not the temporary one.
void KFileHandler::SaveSafely(int32_t command, bool copy, bool, KFileSpec& file, OSType type) {
    THeapString target, temporary;
    file.GetPathString(target);
    MakeTempFileName(&file, temporary);
    file.SetPath(temporary.GetText(), false);
    TFailureFrame frame;
    try {
        WriteInto(file, type, copy);
        file.Close();
        // The target may be the document's own file, which should not be open when the move
        // replaces it. A copy leaves that file alone.
        if (!copy) CloseFile();
        fDocument->FileSaved(file, type, copy);
        // One rename replaces the target: until it succeeds the old file stays as it was.
        FileSpecHolder destination(FailIfNull(fDocument->NewFileSpec(command)));
        destination->CopyFrom(file);
        destination->SetPath(target.GetText(), false);
        file.MoveTo(*destination);
        frame.Remove();
    } catch (const TFailure& failure) {
        // `file` still names the temporary file: the new content goes, the old file stays.
        CloseAfterFailure(file);
        DeleteAfterFailure(file);
        file.SetPath(target.GetText(), false);
        Failure(failure.Number(), failure.Message());
    }
}

// Reports not busy, so the alert in `CheckFileBusy` appears only for a handler that overrides
// this.
int16_t KFileHandler::CheckBusy(bool) {
    return 0;
}

bool KFileHandler::IsOpen() {
    return fOpen;
}

KFileSpec* KFileHandler::GetFileSpec() {
    return fFileSpec;
}

// Takes ownership of the new file and deletes the old one. The test for the same pointer keeps it
// from deleting the object it was just given. Clearing `fOpen` makes the next save ask for a name.
void KFileHandler::SetFileSpec(KFileSpec* file) {
    if (file == fFileSpec) return;
    CloseFile();
    delete fFileSpec;
    fOpen = false;
    fFileSpec = file;
}

void KFileHandler::GetPath(TString& path) {
    if (fFileSpec) fFileSpec->GetPathString(path);
}

void KFileHandler::SetPath(const TString& name) {
    if (!fFileSpec) return;
    // NOTE: the name goes into the file's own folder; a bare name would be taken from the
    // current folder.
    THeapString path;
    fFileSpec->GetFolder(path);
    path.Insert(name, path.GetCharCount() + 1);
    fFileSpec->SetPath(path.GetText(), false);
}

// KFileDocument Definition

KFileDocument::KFileDocument(KFileSpec* file, OSType type) : fFileType(type) {
    KApplication& application = *FailIfNull(GetApplication());
    // The application is asked while the shared default is still unknown; later documents use the
    // value found or the type last chosen in a save.
    if (gDefaultFileType == kUnknownFileType) gDefaultFileType = application.GetDefaultFileType();
    FileSpecHolder made(file ? nullptr : application.NewFileSpec(10));
    fFileHandler = NewFileHandler(file ? file : made.get());
    // Until this line the holder frees a file object made here if making the handler fails. A file
    // passed in by the caller is not covered by it.
    made.release(); // the handler holds it now
}

KFileDocument::~KFileDocument() {
    delete fFileHandler;
}

OSType KFileDocument::GetDefaultFileType() {
    return gDefaultFileType;
}

// Overridden document slots ---------------------------------------------------------------------------

bool KFileDocument::HasFile(KFileSpec& file) {
    return fFileHandler->HasFile(file);
}

void KFileDocument::ReadDocument(OSType type, int32_t mode) {
    KFileSpec* file = fFileHandler->GetFileSpec();
    // The handler's `Read` would resolve the type too, but `ReadsAsImport` needs the concrete type
    // before that.
    if (file && (type == kAnyFileType || HasTypeName(type))) {
        file->GetDocumentType(type);
        if (type == kAnyFileType) Failure(-30001, 0);
    }
    if (ReadsAsImport(type) && mode != 1) {
        fFileHandler->Read(type, mode);
        // An imported document lets go of its source: a fresh file object replaces it before
        // `SetName` runs, so the untitled name does not go into the source's path. The change
        // count of 1 marks the content as unsaved.
        fFileHandler->SetFileSpec(FailIfNull(::NewFileSpec()));
        SetChangeCount(1);
        TString255 name;
        MakeUntitledName(name);
        SetName(name);
        return;
    }
    if (file) { // the file's name, without renaming the file after it
        TString255 name;
        file->GetName(name);
        fName.SetBytes(nullptr, 0);
        fName.Append(name);
    }
    fFileHandler->Read(type, mode);
    SetChangeCount(0);
}

void KFileDocument::DoSaveCommand(int32_t command) {
    const bool askName =
        !(fFileHandler->IsOpen() && (command == kSaveCommand || command == kSaveWhileClosingCommand));
    const bool copy = command == kSaveCopyCommand;
    const bool inPlace = !askName && !copy;
    // `raise` is false, so a busy file still brings up the alert but other failure numbers are
    // ignored here. A save that asks for a name skips the check.
    if (inPlace) CheckFileBusy(kDocumentStrings, kBusySavingItem, false);
    fFileHandler->Save(command, askName, inPlace, copy);
}

void KFileDocument::Revert() {
    bool contentFreed = false;
    TFailureFrame frame;
    try {
        // Must come before `FreeContent`: a refusal here leaves `contentFreed` false, and the
        // document survives the failure.
        CheckFileBusy(kDocumentStrings, kBusyRevertingItem, true);
        FreeContent();
        contentFreed = true;
        if (fFileHandler->IsOpen()) {
            KFileSpec& file = *fFileHandler->GetFileSpec();
            OSType type = 0;
            file.GetDocumentType(type);
            if (KApplication* application = GetApplication())
                SetDocumentKind(application->GetDocumentKind(kOpenCommand, &file));
            fFileHandler->Read(type, 0);
        } else {
            InitContent();
        }
        SetChangeCount(0);
        frame.Remove();
    } catch (const TFailure& failure) {
        const int16_t number = failure.Number() == -43 ? -30006 : failure.Number();
        const int32_t message = failure.Message();
        // NOTE: a failure before the content was freed (a busy file, the user's refusal)
        // leaves the document as it was.
        if (contentFreed) {
            if (message == 0) {
                FailureParamText().SetBytes(nullptr, 0);
                FailureParamText().Append(fName);
            }
            // The windows go first, so that none of them is left showing a freed document.
            TFailureFrame closing;
            try {
                CloseWindows();
                closing.Remove();
            } catch (const TFailure&) { // the revert's failure is the one reported
            }
            // Nothing of the document is used after this: the number and message are locals, and
            // the name was already copied to the parameter text.
            Free();
        }
        Failure(number, message);
    }
}

void KFileDocument::DoSetupMenus() {
    KDocument::DoSetupMenus();
    if (HasChanges()) EnableCommand(kRevertCommand, fFileHandler->IsOpen());
}

// Also points the handler's file at the new name in its folder. Code that wants the title alone
// changed writes `fName` directly, as `ReadDocument` does.
void KFileDocument::SetName(const TString& name) {
    KDocument::SetName(name);
    fFileHandler->SetPath(name);
}

// Slots -------------------------------------------------------------------------------------------------

KFileSpec* KFileDocument::NewFileSpec(int32_t kind) {
    return FailIfNull(GetApplication())->NewFileSpec(kind);
}

// Called from the constructor, where C++ does not yet reach an override in a derived class.
KFileHandler* KFileDocument::NewFileHandler(KFileSpec* file) {
    return new KFileHandler(this, file);
}

bool KFileDocument::SavesAsCopy(int32_t, OSType) {
    return false;
}

bool KFileDocument::ReadsAsImport(OSType) {
    return false;
}

void KFileDocument::PrepareSave(KFileSpec&, int32_t, bool, OSType) {}
void KFileDocument::ReadData(TStream&, int32_t) {}
void KFileDocument::WriteData(TStream&, bool) {}

// `WriteInto` asks `ReadsFileItself` the same question to decide whether to open the file, so the
// answer must not change between the two calls; otherwise there may be no stream here, which
// raises.
void KFileDocument::WriteToFile(KFileSpec& file, OSType type, bool copy) {
    if (ReadsFileItself(false, type)) {
        WriteFile(file, type);
        return;
    }
    WritePrintSettings(*FailIfNull(file.GetStream2()), type, copy);
}

void KFileDocument::FileSaved(KFileSpec&, OSType, bool) {}

bool KFileDocument::SaveDialogFilter(intptr_t, intptr_t) {
    return false;
}

// Skipping an equal name avoids resetting the path that the save has just stored.
void KFileDocument::SavedAs(const TString& name) {
    SetChangeCount(0);
    if (!name.Equals(fName)) SetName(name);
}

void KFileDocument::GetFileTypes(int32_t, TPointerList&) {}

void KFileDocument::GetFileTypesAndDefault(int32_t command, TPointerList& types, OSType& type) {
    GetFileTypes(command, types);
    type = gDefaultFileType;
}

int16_t KFileDocument::SaveDialogHook(int16_t, intptr_t, intptr_t, intptr_t) {
    return 3;
}

// A busy file asks the user whatever `raise` says: answer 2 fails silently, any other goes on and
// returns the number. For other non-zero numbers `raise` decides between a failure and a plain
// return.
int16_t KFileDocument::CheckFileBusy(int16_t listId, int16_t index, bool raise) {
    const int16_t number = fFileHandler->CheckBusy(raise);
    if (number == kFileBusyFailure) {
        TString255 what;
        GetIndexedString(what, listId, index);
        if (AlertByID(kFileBusyAlert, fName, what, TString15(), AlertResources::Application) == 2)
            FailSilently();
    } else if (number != 0 && raise) {
        Failure(number, 0);
    }
    return number;
}

void KFileDocument::CloseFile() {
    fFileHandler->CloseFile();
}

KFileHandler* KFileDocument::GetFileHandler() {
    return fFileHandler;
}

void KFileDocument::GetDefaultFileName(TString& name) {
    name.SetBytes(nullptr, 0);
}

bool KFileDocument::ReadsFileItself(bool, OSType) {
    return false;
}

// Leaves `size` at the 0 set by `Save`, so the room check passes with one free sector. Documents
// that want a real check must override this.
void KFileDocument::EstimateFileSize(OSType, int32_t&) {}

// The words and their order are the format `ReadPrintSettings` expects, so the two must change
// together. The document's data follows the header directly.
void KFileDocument::WritePrintSettings(TStream& stream, OSType, bool copy) {
    stream.WriteCString(kLandscapeWord);
    stream.WriteCString(fLandscape ? " T" : " F");
    WriteNewLine(stream);
    WriteHeaderNumbers(stream, kPaperSizeWord, {fPaperWidth, fPaperHeight});
    WriteHeaderNumbers(stream, kPrintableAreaWord, {fPrintTop, fPrintLeft, fPrintBottom, fPrintRight});
    if (fHasData) WriteData(stream, copy);
}

void KFileDocument::WriteFile(KFileSpec&, OSType) {}

void KFileDocument::ReadPrintSettings(TStream& stream, OSType, int32_t mode) {
    // Kept so that a stream without the header can be put back to where it began; the word read as
    // a test would otherwise be lost to `ReadData`.
    const int32_t start = stream.GetPosition();
    char word[TStream::kPathBufferSize];
    ReadTextWord(stream, word);
    if (std::strcmp(word, kLandscapeWord) == 0) {
        // Read whole before anything changes: a header out of order leaves the settings alone.
        const char orientation = stream.SkipBlanks();
        if (orientation != 'T' && orientation != 'F') Failure(-1, 0);
        ExpectHeaderWord(stream, kPaperSizeWord);
        const int32_t width = ReadHeaderNumber(stream);
        const int32_t height = ReadHeaderNumber(stream);
        ExpectHeaderWord(stream, kPrintableAreaWord);
        const int32_t top = ReadHeaderNumber(stream);
        const int32_t left = ReadHeaderNumber(stream);
        const int32_t bottom = ReadHeaderNumber(stream);
        const int32_t right = ReadHeaderNumber(stream);
        fLandscape = orientation == 'T';
        SetPaperSize(width, height);
        SetPrintableArea({top, left, bottom, right});
        fPrintSettingsRead = true;
    } else {
        stream.Seek(start, SeekMode::FromStart); // no header: the content starts at once
    }
    if (fHasData) ReadData(stream, mode);
}

void KFileDocument::ReadFile(KFileSpec&, OSType) {}

// Shared by all file documents: a type chosen while saving one becomes the default offered by the
// others, even if that save fails later.
void KFileDocument::SetDefaultFileType(OSType type) {
    gDefaultFileType = type;
}
