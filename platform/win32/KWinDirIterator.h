// platform/win32/KWinDirIterator.h - the folder listing of the Win32 platform: the C run time's
// search over a folder's entries, filtered by a file-type record.
//
// Names that begin with '.' are passed over ("." and ".." among them). With a file-type key other
// than '****', folders always pass and a file passes when its type (`GetFileTypeOfName`: the
// characters after the last '.' of its name, up to three) is one of the types of the key's
// record; -1 at the start when there is no file-type table. Entries come in the order the system
// lists them. Main thread only.
#pragma once

#include "framework/KFileType.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

/// A listing of one folder that hands each entry that passes to a visitor.
class KWinDirIterator final : public KFileTypeFilter {
public:
    /// Lists `folder` (a final '/' is added when missing) for file-type key `key`.
    KWinDirIterator(const TString& folder, OSType key);
    /// Ends the search.
    ~KWinDirIterator() override;

    /// Looks the key's record up and starts the search; the first entry that passes goes to the
    /// visitor, whose answer is answered. False when there is none (`HasMore` false).
    bool First(KDirVisitor& visitor) override;
    /// The next entry that passes, as `First`; false at the end.
    bool Next(KDirVisitor& visitor) override;

private:
    void EndSearch();
    /// Passes over the entries that do not pass, then visits the current one.
    bool VisitCurrent(KDirVisitor& visitor);
    bool Passes() const;
    void Advance();

    crt_finddata fEntry{};
    intptr_t fSearch = -1;
};

/// A listing of `folder` for file-type key `key` ('****' any), owned by the caller.
KWinDirIterator* NewDirIterator(const TString& folder, OSType key);
