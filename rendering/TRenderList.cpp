// rendering/TRenderList.cpp
#include "rendering/TRenderList.h"

// FIXME: least form until the render list is built.
TRenderList* NewRenderList(TScene*) {
    return nullptr;
}
