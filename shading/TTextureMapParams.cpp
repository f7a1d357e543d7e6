// shading/TTextureMapParams.cpp
#include "shading/TTextureMapParams.h"

void TTextureMapParams::ReadBlock(TStream& stream) {
    fKept.Read(stream);
}

void TTextureMapParams::WriteTokens(TStream& stream) {
    fKept.Write(stream);
}

TTextureMapParams* TTextureMapParams::Clone() const {
    auto* copy = new TTextureMapParams;
    copy->fKept.CopyFrom(fKept);
    return copy;
}
