// imaging/ImageFormatPlugIns.cpp
#include "imaging/ImageFormatPlugIns.h"

#include "foundation/Failure.h"
#include "foundation/TPointerList.h"
#include "imaging/PlugInCalls.h"
#include "imaging/TPaletteImage.h"
#include "imaging/TPlugInRecord.h"

#include <cctype>
#include <cstring>
#include <memory>

namespace {

// Null until a list is set, and lookups then find nothing.
TPointerList* gFormatPlugIns = nullptr;

/// Whether the first three characters of `extension` equal those of `wanted`, ignoring case
/// (shorter texts compare whole).
bool SameExtension(const TString& extension, const char* wanted) {
    const char* text = extension.GetText();
    // So "tiff" matches "tif", while "ps" and "psd" differ at the third character. Stopping at a
    // shared end keeps the loop from reading past short texts.
    for (int i = 0; i < 3; ++i) {
        const int a = std::toupper(static_cast<unsigned char>(text[i]));
        const int b = std::toupper(static_cast<unsigned char>(wanted[i]));
        if (a != b) return false;
        if (a == 0) return true;
    }
    return true;
}

} // namespace

void SetImageFormatPlugIns(TPointerList* list) {
    gFormatPlugIns = list;
}

TPointerList* GetImageFormatPlugIns() {
    return gFormatPlugIns;
}

TPlugInRecord* FindFormatPlugIn(const char* path) {
    // File type 0 switches the type comparison off, leaving the extension alone to decide.
    return FindFormatPlugInIn(gFormatPlugIns, path, 0, 0);
}

TPlugInRecord* FindFormatPlugInIn(const TPointerList* list, const char* path, OSType fileType, OSType creator) {
    if (!list || !path) return nullptr;
    const char* name = std::strrchr(path, '/');
    // The folders are cut off first, so a dot in a folder name does not start an extension:
    // "/a.b/file" has none.
    name = name ? name + 1 : path;
    const char* dot = std::strrchr(name, '.');
    const char* extension = dot ? dot + 1 : nullptr;
    constexpr OSType kAnyCreator = 0x20202020; // '    '
    TString15 candidate;
    // Both tests run for one plug-in before the next is tried, so an earlier match by extension
    // wins over a later one by type.
    for (int32_t i = 1; i <= list->Count(); ++i) {
        auto* record = static_cast<TPlugInRecord*>(list->At(i));
        if (!record || !record->CanRead()) continue;
        // Types and creators alternate in one sequence counted from 0, while extensions count from
        // 1.
        for (int32_t t = 0; fileType != 0 && t < record->CountTypes(); ++t) {
            const PlugInCode type = record->GetTypeCode(2 * t), maker = record->GetTypeCode(2 * t + 1);
            if (type == fileType && (maker == kAnyCreator || maker == creator)) return record;
        }
        for (int32_t e = 1; extension && e <= record->CountExtensions(); ++e) {
            record->GetExtension(e, candidate);
            // An empty candidate is skipped because it would equal the empty extension of a name
            // ending in a dot.
            if (candidate.GetByteLength() > 0 && SameExtension(candidate, extension)) return record;
        }
    }
    return nullptr;
}

TPaletteImage* OpenImageFile(const TString& path) {
    TPlugInRecord* record = FindFormatPlugIn(path.GetText());
    if (!record) return nullptr;
    std::unique_ptr<TPaletteImage> image(new TPaletteImage);
    TFailureFrame frame;
    try {
        ReadImageFileWithPlugIn(record, *image, nullptr, path.GetText(), TPlugInCallbacks{});
        // The frame is removed by hand only on success. On a failure the unique_ptr frees the
        // partly read image.
        frame.Remove();
    } catch (const TFailure&) {
        // A file that cannot be read is answered as no image; the caller keeps what it had.
        return nullptr;
    }
    return image.release();
}
