// shading/TTextureMapParams.h: the texture-mapping record behind a 'minf' parameter.
//
// FIXME: the record's fields (tiling, seams, repetitions, flips, rotation, interpolation,
// inversion, brightness and the animatable part) come with the texture maps; until then the
// record keeps the tokens of its block as they were read and writes them back unchanged.
#pragma once

#include "foundation/TKeptTokens.h"
#include "foundation/TTokenObject.h"

class TTextureMapParams : public TTokenObject {
public:
    TTextureMapParams() = default;
    TTextureMapParams(const TTextureMapParams&) = delete;
    TTextureMapParams& operator=(const TTextureMapParams&) = delete;

    /// Reads the block whole.
    void ReadBlock(TStream& stream) override;
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'minf'; }

    /// A new record with the same content.
    TTextureMapParams* Clone() const;
    /// The block's content as it was read.
    const TKeptTokens& GetKeptTokens() const { return fKept; }

private:
    TKeptTokens fKept;
};
