// platform/win32/KWinClipboard.h - the system clipboard as the program sees it: data keyed by
// four-character types, metafiles for the type 'WMF '. Main thread only.
//
// Types map to clipboard formats: 'WMF ' to the metafile-picture format, a type registered with
// `RegisterType` to its registered format, any other type to plain text. 'WMF ' data handed to
// `PutData` is the 16-byte metafile-picture header of 32-bit Windows (mapping mode, x extent, y
// extent, a 32-bit handle field; little-endian) followed by the metafile's bits; `GetData` of
// 'WMF ' answers the clipboard's METAFILEPICT record, whose handle is the metafile. The frame
// window owns the clipboard while it is open. Failures: -1 when the clipboard cannot be opened
// or the data cannot be stored, -108 when memory runs out.
#pragma once

#include "foundation/TDynamicArray.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

using OSType = uint32_t;

/// The bytes of the metafile-picture header that precedes 'WMF ' data.
constexpr int32_t kMetafilePictureHeaderSize = 16;

/// The system clipboard.
class KWinClipboard {
public:
    KWinClipboard();
    /// Releases data still held open (`ReleaseData`).
    virtual ~KWinClipboard();
    KWinClipboard(const KWinClipboard&) = delete;
    KWinClipboard& operator=(const KWinClipboard&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Opens the clipboard, empties it and closes it.
    virtual void Clear();
    /// Always true.
    virtual bool CanExport();
    /// Whether the type's format is on the clipboard.
    virtual bool HasType(OSType type);
    /// 'WMF '.
    virtual void GetNativeType(OSType& type);
    /// Stores `byteCount` bytes of `data` under the type (null data announces the format for
    /// delayed rendering). 'WMF ' data shorter than its header raises -1.
    virtual void PutData(OSType type, const void* data, int32_t byteCount);
    /// Opens the clipboard and answers the type's data, locked, and its size (null and 0 when
    /// there is none, or a metafile picture smaller than its record); the clipboard stays open
    /// until `ReleaseData`.
    virtual void GetData(OSType type, void*& data, int32_t& size);
    /// Unlocks the data `GetData` answered and closes the clipboard.
    virtual void ReleaseData();
    /// Registers a clipboard format named `name` for the type.
    virtual void RegisterType(OSType type, const char* name);

    /// The clipboard format of a type.
    UINT FormatOf(OSType type) const;
    /// Whether `GetData` holds the clipboard open.
    bool IsHoldingData() const { return fOpen; }

private:
    HGLOBAL fData = nullptr; ///< the block `GetData` locked
    bool fOpen = false;
    TDynamicArray fTypes; ///< {type, format} pairs
};

/// A new clipboard object (the caller owns it); null when memory is short.
KWinClipboard* NewClipboard();
