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
#include "framework/KSystemClipboard.h"
#include "platform/winapi/WinApi.h"

#include <cstdint>

using OSType = uint32_t;

/// The bytes of the metafile-picture header that precedes 'WMF ' data.
constexpr int32_t kMetafilePictureHeaderSize = 16;

/// The system clipboard.
class KWinClipboard : public KSystemClipboard {
public:
    KWinClipboard();
    /// Releases data still held open (`ReleaseData`).
    ~KWinClipboard() override;
    KWinClipboard(const KWinClipboard&) = delete;
    KWinClipboard& operator=(const KWinClipboard&) = delete;

    // Virtual operations, in slot order ----------------------------------------------------------

    /// Opens the clipboard, empties it and closes it.
    void Clear() override;
    /// Always true.
    bool CanExport() override;
    /// Whether the type's format is on the clipboard.
    bool HasType(OSType type) override;
    /// 'WMF '.
    void GetNativeType(OSType& type) override;
    /// Stores `byteCount` bytes of `data` under the type (null data announces the format for
    /// delayed rendering). 'WMF ' data shorter than its header raises -1.
    void PutData(OSType type, const void* data, int32_t byteCount) override;
    /// Opens the clipboard and answers the type's data, locked, and its size (null and 0 when
    /// there is none, or a metafile picture smaller than its record); the clipboard stays open
    /// until `ReleaseData`.
    void GetData(OSType type, void*& data, int32_t& size) override;
    /// Unlocks the data `GetData` answered and closes the clipboard.
    void ReleaseData() override;
    /// Registers a clipboard format named `name` for the type.
    void RegisterType(OSType type, const char* name) override;

    /// While the system asks the frame window for announced data, the asker holds the clipboard
    /// open: `Clear` then does nothing and `PutData` hands the data straight to the asker.
    class RenderingScope {
    public:
        RenderingScope();
        ~RenderingScope();
        RenderingScope(const RenderingScope&) = delete;
        RenderingScope& operator=(const RenderingScope&) = delete;

    private:
        bool fWasRendering;
    };
    static bool IsRendering();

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
