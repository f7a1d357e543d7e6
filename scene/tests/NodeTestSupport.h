// scene/tests/NodeTestSupport.h - small node kinds, links and recorders shared by the node tests.
#pragma once

#include "foundation/Threads.h"
#include "foundation/tests/support/OSThreadingScope.h"
#include "scene/ChangeQueue.h"
#include "scene/TLinkComponent.h"
#include "scene/TObjectNode.h"
#include "scene/TSceneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace node_test {

/// A primitive instance with a fixed box: an object node whose geometry is a box.
class BoxObject final : public TObjectNode {
public:
    // The box is kept by value and answered as given, so a test can pass any box, even an empty or
    // inverted one. The default spans -1 to 1 on each axis.
    explicit BoxObject(BBox3 box = {{-1, -1, -1}, {1, 1, 1}}) : fBox(box) {}
    TTreeItem* Clone(int32_t mode, TMasterMap*) override {
        // The copy gets the box through the constructor, while its two counters start again at 0.
        // The mode is narrowed to 16 bits for CopyFrom.
        auto* copy = new BoxObject(fBox);
        CopyFrom(static_cast<int16_t>(mode), copy);
        return copy;
    }
    using TObjectNode::Clone;
    // The node frees itself, so it must have been made with new and must not be touched after this
    // call. DisposeTree relies on this for the nodes it walks.
    void Dispose(TPointerList*) override { delete this; }
    int32_t GetIconId() override { return 0; }
    OSType GetEditorKind() override { return 0; }
    int32_t GetSubtype() override { return kPrimitiveInstanceSubtype; }
    void GetBoundingBox(BBox3& box, int32_t flags) override {
        ++boxRequests;
        box = fBox;
        // With the default box a flagged request answers maximum.x = 101 and a plain one 1. Only
        // the caller's box is changed, so fBox stays good for the next request.
        if (flags) box.maximum.x += 100; // a flagged request answers a visibly different box
    }
    void FreeCachedData() override {
        ++freed;
        TObjectNode::FreeCachedData();
    }
    void DeletingDestructor(uint32_t flags) override {
        // Bit 0 asks for the memory to be freed too. Without it only the destructor runs and the
        // storage stays with the caller.
        if (flags & 1)
            delete this;
        else
            this->~BoxObject();
    }

    BBox3 fBox;
    int boxRequests = 0;
    int freed = 0;
};

/// A link whose freedoms and transform a test sets.
class FixedLink final : public TLinkComponent {
public:
    FixedLink(int16_t freedoms, Matrix3 rotation = {}, Vector3 offset = {})
        : fFreedoms(freedoms), fRotation(rotation), fOffset(offset) {}
    int16_t GetNbrFreedom() override { return fFreedoms; }
    void GetTransform(Matrix3& rotation, Vector3& offset) override {
        rotation = fRotation;
        offset = fOffset;
    }
    // The mode is ignored: every clone carries the same three values. The caller owns the new
    // link.
    TPluginDataComponent* CloneWithMode(int16_t) override {
        return new FixedLink(fFreedoms, fRotation, fOffset);
    }
    void DeletingDestructor(uint32_t flags) override {
        if (flags & 1)
            delete this;
        else
            this->~FixedLink();
    }

    int16_t fFreedoms;
    Matrix3 fRotation;
    Vector3 fOffset;
};

/// Records the change messages that reach the document manager's place, for its lifetime.
class MessageRecorder final : public KChangeBroadcastTarget {
public:
    struct Message {
        TScene* sender;
        uint32_t code;
        void* data;
    };
    // The target that was installed before is kept and put back by the destructor, so nested
    // recorders must end in reverse order of their making.
    MessageRecorder() : fPrevious(SetChangeBroadcastTarget(this)) {}
    ~MessageRecorder() { SetChangeBroadcastTarget(fPrevious); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void Broadcast(TScene* sender, uint32_t message, void* data, WindowRefresh) override {
        // The data pointer is stored, not what it points to, so a test may follow it only while
        // the sender's object still lives.
        messages.push_back({sender, message, data});
    }
    void RefreshSelectionWindows(WindowRefresh) override {}

    int Count(uint32_t code) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Message& m : messages) n += m.code == code;
        return n;
    }

    std::vector<Message> messages;

private:
    KChangeBroadcastTarget* fPrevious;
};

using ::OSThreadingScope;

/// Disposes a whole subtree, children first.
inline void DisposeTree(TTreeItem* root) {
    // The child is unlinked before it is disposed of; otherwise FirstChild would answer the same,
    // already deleted node again.
    while (TTreeItem* child = root->FirstChild()) {
        TTreeItem::Remove(child);
        DisposeTree(child);
    }
    // The root is not unlinked from a parent of its own, so a caller passing an inner node must
    // remove it first.
    root->Dispose(nullptr);
}

inline Matrix3 RotationZ(float radians) {
    // Only four elements are written; the others keep their default values. A quarter turn gives
    // m[1] = -1 and m[3] = 1.
    Matrix3 m;
    const float c = std::cos(radians), s = std::sin(radians);
    m.m[0] = c;
    m.m[1] = -s;
    m.m[3] = s;
    m.m[4] = c;
    return m;
}

inline Matrix3 RotationX(float radians) {
    Matrix3 m;
    const float c = std::cos(radians), s = std::sin(radians);
    m.m[4] = c;
    m.m[5] = -s;
    m.m[7] = s;
    m.m[8] = c;
    return m;
}

// The tolerance holds for each component by itself, not for the distance between the points.
inline void ExpectVectorNear(Vector3 expected, Vector3 actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

} // namespace node_test
