// shading/TImageMap.cpp
#include "shading/TImageMap.h"

#include "components/TParamBlock.h"
#include "shading/TTextureMapParams.h"

void TImageMap::ReadBlock(TStream& stream) {
    fKept.Read(stream);
}

void TImageMap::WriteTokens(TStream& stream) {
    fKept.Write(stream);
}

void* TImageMap::CloneForUser() {
    TImageMap* copy = NewEmpty();
    copy->fKept.CopyFrom(fKept);
    return copy;
}

TTokenObject* NewParamObject(OSType type) {
    switch (type) {
    case 'minf':
        return new TTextureMapParams;
    case 'mptr':
        return new TImageMap;
    case 'mvtr':
        return new TMovieMap;
    default:
        return nullptr;
    }
}

void InstallParamObjectMaker() {
    SetParamObjectMaker(&NewParamObject);
}
