// scene/TObjectNode.h - the node that places a master in the scene.
// FIXME: least form until object nodes are built: what masters call on their instances.
#pragma once

#include <cstdint>

class TObjectNode {
public:
    TObjectNode() = default;
    TObjectNode(const TObjectNode&) = delete;
    TObjectNode& operator=(const TObjectNode&) = delete;
    virtual ~TObjectNode() = default;

    /// A message from the node's master; answers the code.
    virtual int32_t Message(int32_t code);
    /// Forgets the node's cached shading.
    virtual void InvalidateShading();
};
