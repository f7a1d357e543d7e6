// image_store/TImageFileRef.h - the reference to an image file that a stored image writes in
// place of its pixels, and the finding and loading of the referenced file.
//
// Stored form: 'Apth' the path as a plain string, then 'Rpth' the same path as a path name
// (which a file stream writes relative to its document). Reading takes 'Apth' as the absolute
// path and 'Rpth' as the path.
//
// Main thread.
#pragma once

#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>

class KFileSpec;
class TPointerList;
class TStoredImage;

/// Raised when a referenced image is missing while the batch queue process runs: failure 35522,
/// which the signed 16-bit failure number holds as -30014.
constexpr int16_t kReferencedImageMissing = static_cast<int16_t>(35522);

/// What the user answered when asked to locate a missing file.
enum class LocateAnswer { Cancel, Skip, Chosen };

/// The platform's locate-file dialog, lent by the program: shows `prompt` for the missing `file`
/// (whose name and type the dialog starts at) and offers `fileTypes` (`KFileType`s, not owned);
/// a chosen file's path goes to `chosen`. Main thread.
using TLocateFileDialog = LocateAnswer (*)(const TString& prompt, TPointerList& fileTypes, KFileSpec& file,
                                           TString& chosen);
/// Lends the dialog; null takes it back. Answers the one lent before.
TLocateFileDialog SetLocateFileDialog(TLocateFileDialog dialog);

/// Asks the user to locate the missing `file` in the lent dialog, offering the application's
/// file types of the open kind 21; a chosen file's path goes to `path`. Without a dialog (a run
/// without a screen) nobody can answer: the ask is a skip, and the missing file's path is
/// written on standard error.
LocateAnswer AskToLocateFile(const TString& prompt, KFileSpec& file, TString& path);

class TImageFileRef : public TTokenObject {
public:
    /// Empty paths, not located.
    TImageFileRef() = default;

    void SetPath(const TString& path) { fPath.Assign(path); }
    void CopyPathFrom(const TImageFileRef& other) { fPath.Assign(other.fPath); }
    const TString255& GetPath() const { return fPath; }
    const TString255& GetAbsolutePath() const { return fAbsolutePath; }
    /// Whether the file was found and loaded.
    bool IsLocated() const { return fLocated != 0; }

    /// Finds the referenced file and has `image` load itself from it. Nothing when already
    /// located or the path is empty. The path is tried first, then the absolute path; a file
    /// still missing (or that does not load) is asked for (in the batch queue process failure
    /// 35522 instead; a cancel raises the silent failure 0). When no file loads, the image
    /// becomes a blank 128 x 128 image of depth 1.
    void Resolve(TStoredImage& image);

    /// 'Apth' the path as a string, 'Rpth' the path as a path name.
    void WriteTokens(TStream& stream) override;
    /// 'Apth' into the absolute path, 'Rpth' into the path; other keys to the base.
    bool ReadToken(OSType key, TStream& stream) override;

private:
    TString255 fPath;
    TString255 fAbsolutePath;
    uint8_t fLocated = 0;
};
