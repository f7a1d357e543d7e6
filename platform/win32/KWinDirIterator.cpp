// platform/win32/KWinDirIterator.cpp - the folder listing of the Win32 platform.
#include "platform/win32/KWinDirIterator.h"

#include "foundation/TString.h"
#include "platform/win32/KWinFileSpec.h"

KWinDirIterator::KWinDirIterator(const TString& folder, OSType key) : KFileTypeFilter(folder, key) {
    // The length test comes first because an empty folder has no last byte to look at; it stays
    // empty.
    if (fFolder.GetByteLength() > 0 && fFolder.GetText()[fFolder.GetByteLength() - 1] != '/') fFolder.AppendChar('/');
}

KWinDirIterator::~KWinDirIterator() {
    EndSearch();
}

// Resetting the handle to -1 lets First, Advance and the destructor all call this without closing
// a search twice.
void KWinDirIterator::EndSearch() {
    if (fSearch != -1) crt_findclose(fSearch);
    fSearch = -1;
    fHasMore = false;
}

bool KWinDirIterator::First(KDirVisitor& visitor) {
    EndSearch();
    KFileTypeFilter::First(visitor);
    THeapString pattern(fFolder);
    pattern.Insert(TString15("*.*"), pattern.GetCharCount() + 1);
    fSearch = crt_findfirst(pattern.GetText(), &fEntry);
    fHasMore = fSearch != -1;
    return VisitCurrent(visitor);
}

bool KWinDirIterator::Next(KDirVisitor& visitor) {
    if (!fHasMore) return false;
    Advance();
    return VisitCurrent(visitor);
}

bool KWinDirIterator::Passes() const {
    // Tested before the folder rule, which would otherwise let "." and ".." through.
    if (fEntry.name[0] == '.') return false;
    if (!fFileType || (fEntry.attrib & CRT_A_SUBDIR)) return true;
    return fFileType->HasType(GetFileTypeOfName(fEntry.name));
}

void KWinDirIterator::Advance() {
    // A failed step closes the search at once, and the cleared fHasMore ends the loop in
    // VisitCurrent.
    if (crt_findnext(fSearch, &fEntry) != 0) EndSearch();
}

// Starts with the entry already in fEntry, so First calls it directly while Next must advance
// beforehand.
bool KWinDirIterator::VisitCurrent(KDirVisitor& visitor) {
    while (fHasMore && !Passes()) Advance();
    if (!fHasMore) return false;
    THeapString path(fFolder);
    path.Insert(THeapString(fEntry.name), path.GetCharCount() + 1);
    return visitor.VisitEntry(path, (fEntry.attrib & CRT_A_SUBDIR) != 0);
}

KWinDirIterator* NewDirIterator(const TString& folder, OSType key) {
    return new KWinDirIterator(folder, key);
}
