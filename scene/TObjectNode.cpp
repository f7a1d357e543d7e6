// scene/TObjectNode.cpp
#include "scene/TObjectNode.h"

// FIXME: least form until object nodes are built.
int32_t TObjectNode::Message(int32_t code) {
    return code;
}

void TObjectNode::InvalidateShading() {}
