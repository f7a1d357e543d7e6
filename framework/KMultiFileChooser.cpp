// framework/KMultiFileChooser.cpp - file entries, the chooser of several files and the request
// to locate a missing file.
#include "framework/KMultiFileChooser.h"

#include "foundation/Failure.h"
#include "foundation/FailureAlert.h"
#include "foundation/TPointerList.h"
#include "framework/KFileSpec.h"
#include "framework/KPlatform.h"
#include "framework/ModifierKeys.h"

#include <memory>

namespace {

// Shared by all requests: once set, each ShouldSkip call answers true until ClearSkipAll runs.
bool gSkipAll = false;

KFileEntry* EntryAt(const TPointerList& list, int32_t index) {
    return static_cast<KFileEntry*>(list.At(index));
}

/// The 1-based index of the first entry of the list that matches the path; 0 when none.
int32_t IndexOfMatch(const TPointerList& list, const TString& path) {
    // Entries count from 1, which leaves 0 free to mean no match; null entries are passed over.
    for (int32_t i = 1; i <= list.Count(); ++i)
        if (KFileEntry* entry = EntryAt(list, i); entry && entry->Matches(path)) return i;
    return 0;
}

} // namespace

// KFileEntry Definition

KFileEntry::KFileEntry(const TString& name, KFileSpec* file) : fFile(file) {
    fName.Append(name);
}

KFileEntry::~KFileEntry() {
    delete fFile;
}

bool KFileEntry::Matches(const TString& path) {
    if (!fFile) return false;
    TString1023 fullPath;
    fFile->GetPathString(fullPath);
    return fullPath.Equals(path);
}

// KMultiFileChooser Definition

KMultiFileChooser::KMultiFileChooser(TPointerList* given, void* callbackData, KFileEntryMaker maker, bool lend)
    : fGiven(given), fChosen(lend && given ? given : new TPointerList), fOwnsChosen(!(lend && given)),
      fCallbackData(callbackData), fMaker(maker) {}

KMultiFileChooser::~KMultiFileChooser() {
    if (fOwnsChosen) delete fChosen;
}

bool KMultiFileChooser::GetFlag() {
    return fFlag;
}

void KMultiFileChooser::DeleteEntries() {
    // With a lent list this also deletes the entries that were in it before the chooser was made.
    fChosen->FreeAll([](void* entry) { delete static_cast<KFileEntry*>(entry); });
}

int16_t KMultiFileChooser::GetCount1() {
    return fCount1;
}

int16_t KMultiFileChooser::GetCount2() {
    return fCount2;
}

TPointerList* KMultiFileChooser::GetEntries() {
    return fChosen;
}

bool KMultiFileChooser::DeleteEntryAt(int32_t index) {
    if (index < 1 || index > fChosen->Count()) return false;
    KFileEntry* entry = EntryAt(*fChosen, index);
    // The entry leaves the list before it is deleted, so the list does not keep a pointer to a
    // freed object.
    fChosen->DeleteAt(index);
    delete entry;
    return true;
}

bool KMultiFileChooser::RemoveMatching(const TString& path) {
    // Without a match the index is 0, which DeleteEntryAt refuses, so the answer is false with no
    // separate test.
    return DeleteEntryAt(IndexOfMatch(*fChosen, path));
}

bool KMultiFileChooser::Contains(const TString& path) {
    // The given list may be null, the chosen one may not. When the list is lent both are the same,
    // and a miss searches it twice.
    return (fGiven && IndexOfMatch(*fGiven, path) != 0) || IndexOfMatch(*fChosen, path) != 0;
}

KFileEntry* KMultiFileChooser::AddFile(const TString& path) {
    if (!fAllowDuplicates && Contains(path)) return nullptr;
    // Held here until an entry takes it over, so the file spec is freed on each path that yields
    // no entry.
    std::unique_ptr<KFileSpec> file(FailIfNull(NewFileSpec()));
    file->SetPath(path.GetText(), false);

    std::unique_ptr<KFileEntry> entry;
    bool failed = false;
    int16_t number = 0;
    int32_t message = 0;
    {
        TFailureFrame frame;
        try {
            entry.reset(fMaker(file.get(), !IsAltKeyDown()));
            // Reached only when the maker returns normally; a failure goes straight to the
            // handler.
            frame.Remove();
        } catch (const TFailure& failure) { // shown below: the dialog goes on with the next file
            failed = true;
            number = failure.Number();
            message = failure.Message();
        }
    }
    if (failed) {
        // Shown only after the failure frame's scope has ended, from the number and message copied
        // in the handler.
        ShowFailureAlert(number, message);
        return nullptr;
    }
    if (!entry) return nullptr;
    // The entry's destructor deletes the file spec, so keeping it here as well would delete it
    // twice.
    file.release(); // the entry owns it now
    // The entry is still held during the append, so an exception there would free it together with
    // its file spec.
    fChosen->Append(entry.get());
    return entry.release();
}

// KFindFileRequest Definition

KFindFileRequest::KFindFileRequest(TPointerList* fileTypes, const TString& prompt) : fFileTypes(fileTypes) {
    fPrompt.Append(prompt);
}

KFindFileRequest::~KFindFileRequest() = default;

bool KFindFileRequest::ShouldSkip() {
    // The mark is only set, not reset, so a request once skipped stays marked even after
    // ClearSkipAll.
    if (gSkipAll) fSkipped = true;
    return gSkipAll;
}

void SetSkipAll() {
    gSkipAll = true;
}

void ClearSkipAll() {
    gSkipAll = false;
}
