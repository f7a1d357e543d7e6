// shading/TImageMap.h: the shared image and movie maps behind 'mptr' and 'mvtr' parameters.
//
// A map is shared by every user that refers to it (shaders, parameter blocks, paint shapes) and
// keeps their list; the last user to let go deletes it.
//
// FIXME: the stored image, the pixels, the map parameters, sampling and the movie come with the
// texture maps; until then a map keeps the tokens of its block as they were read and writes them
// back unchanged.
#pragma once

#include "foundation/TKeptTokens.h"
#include "foundation/TSharedObjectUsers.h"
#include "foundation/TTokenObject.h"

class TImageMap : public TTokenObject, public TSharedObjectUsers {
public:
    TImageMap() = default;

    /// Reads the block whole.
    void ReadBlock(TStream& stream) override;
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'IMAP'; }

    /// A new map of the same kind with the same content and no users.
    void* CloneForUser() override;
    void* TakeOver() override { return this; }
    /// The map's token face.
    void* GetSharedObject() override { return static_cast<TTokenObject*>(this); }
    void DeleteShared() override { delete this; }

    const TKeptTokens& GetKeptTokens() const { return fKept; }

protected:
    /// A new, empty map of this one's kind.
    virtual TImageMap* NewEmpty() const { return new TImageMap; }

private:
    TKeptTokens fKept;
};

class TMovieMap : public TImageMap {
public:
    OSType GetTokenKey() override { return 'MMAP'; }

protected:
    TImageMap* NewEmpty() const override { return new TMovieMap; }
};

/// The objects behind 'minf', 'mptr' and 'mvtr' parameters, as their token faces; null for other
/// types.
TTokenObject* NewParamObject(OSType type);
/// Makes the parameter blocks of the component host use `NewParamObject`. Start-up calls it.
void InstallParamObjectMaker();
