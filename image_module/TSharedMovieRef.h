// image_module/TSharedMovieRef.h - the movie reference that scene streams make for a stored 'MOVI':
// its movie kind is not known until its 'PATH' is read.
//
// `NewSharedMovieRef` is the shared-object registry's creator for 'MOVI' (the application
// registers it at start-up). The object it makes holds a movie of the kind the application finds
// for the path's file (`TTessikApplication::FindMovieKindForFile`) and hands every operation to
// it. A path whose file is gone, or that no kind opens, leaves an empty movie (no size, one frame
// at time 0) that keeps its path, so that the scene still opens and is written with the same
// 'PATH'. Main thread only.
#pragma once

#include "imaging/TMovieRef.h"

#include <memory>

class TTokenObject;

/// A new `TSharedMovieRef` (owned by the caller).
TTokenObject* NewSharedMovieRef();

class TSharedMovieRef final : public TMovieRef {
public:
    TSharedMovieRef();
    ~TSharedMovieRef() override;

    /// Keeps the path, then opens it as a movie of the kind found for the file; without a kind,
    /// or when the kind cannot open it, the movie stays empty (no failure).
    void SetPath(const TString& path) override;
    /// A new, unopened `TSharedMovieRef`.
    TMovieRef* NewInstance() override;
    void SaveAs(KFileSpec& destination, TProgressTask* progress, bool flag) override;
    int32_t GetSaveSteps() override;
    bool CanSaveAs() override;
    bool HasOptions() override;
    bool DoOptions() override;
    /// Nothing for an empty movie.
    void GetFrame(TTiledImage& image, int32_t time, bool allocate) override;
    int32_t TimeToFrame(int32_t time) override;
    int32_t FrameToTime(int32_t frame) override;
    int16_t GetColorTable(uint32_t*& table, int16_t& count) override;
    int16_t GetControllerViewID() override;
    /// Nothing for an empty movie.
    void DrawFrame(KView& view, int32_t time) override;
    void DeleteFiles(const TString& path) override;
    void Close() override;
    bool FileQuery(int16_t code, const TString& path) override;

    /// The movie of the chosen kind; null while empty.
    TMovieRef* GetMovie() const { return fMovie.get(); }

private:
    /// Takes the opened movie's size, times, file type and colour table.
    void TakeFormat();

    std::unique_ptr<TMovieRef> fMovie;
};
