// rendering/TMovieOpenCommand.h - the command that opens a rendered movie in the image module
// once the render is done: the framework's open-files command for the movie's file, which also
// marks the opened document as a scratch copy when the movie went to the scratch folder.
//
// FIXME: the opened document is marked as a scratch copy (and changed) and its image view is
// handed to the movie writer once the image module's application keeps the document it opened
// last and documents have views; until then the command opens the file and nothing more.
#pragma once

#include "foundation/KCommand.h"
#include "foundation/TPointerList.h"
#include "framework/KFileSpec.h"

#include <cstdint>
#include <memory>

class TMovieWriter;
class TString;

/// The command number of the open-files command that opens a movie.
constexpr int32_t kOpenMovieCommand = 21;

class TMovieOpenCommand final : public KOpenFilesCommand {
public:
    /// Opens the file `file` (owned from here on) as document kind `kind` (the movie's file
    /// type); `writer` (not owned, may be null) wrote the movie; `scratch` marks the document as
    /// a scratch copy.
    TMovieOpenCommand(FileSpecHolder file, OSType kind, TMovieWriter* writer, bool scratch);
    /// The application opens the file (`DoOpen` with command 21, the file and the kind).
    void DoIt() override;

    /// The file, until the command has run (the opening takes it).
    KFileSpec& GetFile() const { return *static_cast<KFileSpec*>(GetFiles().At(1)); }
    OSType GetKind() const { return fKind; }
    TMovieWriter* GetWriter() const { return fWriter; }
    bool IsScratch() const { return fScratch != 0; }

private:
    /// A list holding `file`, for the base (which copies it and owns the file).
    static std::unique_ptr<TPointerList> ListOf(KFileSpec* file);

    OSType fKind;
    TMovieWriter* fWriter;
    uint8_t fScratch;
};

/// Posts `command` (owned from here on) through the application; without an application it
/// runs at once and is freed.
void PostMovieOpenCommand(TMovieOpenCommand* command);
