// draw2d_import/TGTFNode.cpp - the token-stream nodes and the class table.
#include "draw2d_import/TGTFNode.h"

#include "draw2d/TDrawBounds.h"
#include "draw2d/TDrawingSink.h"
#include "foundation/Failure.h"

#include <cstdio>
#include <cstring>

namespace {

// Provides the size-checked copying of token data, the base node with its names and identity, the
// document that sorts and draws the nodes, and the factory that makes them. A node gets its
// identity from NewGTFNode before AddChild can place it, since placing depends on the class id.
// References look only at resources already added, so a resource must arrive before the token that
// names it. Drawing sends the definitions of all resources before any container.
constexpr uint16_t kNameToken = 263;
constexpr uint16_t kSecondStringToken = 264;
constexpr size_t kMaxTextBytes = 255;

/// The gradient fills' names: the value the next one takes.
int32_t gGradientCounter = 1000;

} // namespace

bool GTFDataHolds(const void* data, size_t size, uint32_t count, size_t elementSize) {
    if (count == 0) return true;
    if (!data) return false;
    // The count is widened to 64 bits before multiplying so that the product is not cut to 32.
    // Three elements of 10 bytes need 30, so a size of 29 fails.
    return size == kUnknownDataSize || uint64_t(count) * elementSize <= size;
}

bool ReceiveGTFText(TString& text, uint16_t count, const void* data, size_t size) {
    if (count > kMaxTextBytes) {
        Failure(-7, 0);
        return false;
    }
    if (!GTFDataHolds(data, size, count, 1)) return false;
    const char* bytes = static_cast<const char*>(data);
    // The search is skipped for a count of 0, for which the data pointer may be null.
    const void* end = count ? std::memchr(bytes, 0, count) : nullptr;
    // Five bytes holding "ab", a NUL and "cd" give a text of length 2.
    text.SetBytes(bytes, end ? int32_t(static_cast<const char*>(end) - bytes) : int32_t(count));
    return true;
}

bool ReceiveGTFRecord(void* target, size_t recordSize, const void* data, size_t size) {
    // A count of 1 means that null data is always refused. The target must have room for the whole
    // record; nothing here can check that.
    if (!GTFDataHolds(data, size, 1, recordSize)) return false;
    std::memcpy(target, data, recordSize);
    return true;
}

TGTFNode* ResolveGTFReference(const TGTFDocument* document, const void* data, size_t size) {
    uint8_t tag[4];
    if (!document || !ReceiveGTFRecord(tag, sizeof tag, data, size)) return nullptr;
    // The document keeps ownership of the result, and its class is not checked, so callers must
    // test the type before using it as a pen, fill or the like.
    return document->FindResource(int32_t(ReadLittle32(tag)));
}

// TGTFNode Definition -----------------------------------------------------------------------------

TGTFNode::~TGTFNode() = default;

bool TGTFNode::Receive(TGTFDocument*, uint16_t token, uint16_t count, const void* data, size_t size) {
    if (token != kNameToken && token != kSecondStringToken) return false;
    TString255 text;
    // The text goes through a local copy, so a refused token leaves the earlier name in place.
    if (!ReceiveGTFText(text, count, data, size)) return false;
    std::unique_ptr<TString255>& target = token == kNameToken ? fName : fSecondString;
    if (!target) target = std::make_unique<TString255>();
    target->Assign(text);
    return true;
}

bool TGTFNode::AddChild(TGTFNode*) {
    return false;
}

void TGTFNode::Draw(TDrawingSink&) {}

void TGTFNode::EmitDefinition(TDrawingSink&) {}

void TGTFNode::SetIdentity(uint32_t classId, int32_t tag, uint16_t flags) {
    fClassId = classId;
    fTag = tag;
    fFlags = flags;
}

void TGTFNode::GetName(TString& name) const {
    name.SetText(fName ? fName->GetText() : "");
}

void TGTFNode::SetName(const char* name) {
    if (!fName) fName = std::make_unique<TString255>();
    fName->SetText(name);
}

void TGTFNode::GetSecondString(TString& text) const {
    text.SetText(fSecondString ? fSecondString->GetText() : "");
}

void TGTFNode::CopyNameFrom(const TGTFNode& other) {
    // A source without a name removes this node's name, so nothing stale survives the copy.
    if (!other.fName) {
        fName.reset();
        return;
    }
    if (!fName) fName = std::make_unique<TString255>();
    fName->Assign(*other.fName);
}

void TGTFNode::CopyIdentityFrom(const TGTFNode& other) {
    // The ownership flag is left out for a reason: TGTFShape::Draw defines only fills that the
    // document does not own, so a clone that inherited the flag would go undefined.
    SetIdentity(other.fClassId, other.fTag, other.fFlags);
    CopyNameFrom(other);
    if (other.fSecondString) {
        if (!fSecondString) fSecondString = std::make_unique<TString255>();
        fSecondString->Assign(*other.fSecondString);
    } else {
        fSecondString.reset();
    }
}

// TGTFDocument Definition -------------------------------------------------------------------------

bool TGTFDocument::Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data, size_t size) {
    // Tokens 265, 266 and 267 fill slots 0, 1 and 2, which GetString hands out as 1, 2 and 3.
    if (token >= 265 && token <= 267) return ReceiveGTFText(fStrings[token - 265], count, data, size);
    return TGTFNode::Receive(document, token, count, data, size);
}

bool TGTFDocument::AddChild(TGTFNode* child) {
    // The mask ignores the low byte, so 0x08040105 matches too. This test must come before the
    // family test, which would also accept a container and file it as a resource.
    if ((child->GetClassId() & 0xFFFFFF00u) == 0x08040100u) {
        fTopLevel.emplace_back(child);
        return true;
    }
    if (child->GetFamily() >= 0x02 && child->GetFamily() <= 0x08) {
        // The flag tells that this node is defined by the document's own Draw. A drawable stored
        // here, such as a layer, is not drawn by that pass but can be found by its tag.
        child->SetOwnedByDocument(true);
        fResources.emplace_back(child);
        return true;
    }
    return false;
}

void TGTFDocument::Draw(TDrawingSink& sink) {
    sink.BeginPicture(TDrawBounds());
    // Definitions go first so that gradients and patterns are known by name when the containers'
    // styles refer to them.
    for (const auto& resource : fResources) resource->EmitDefinition(sink);
    for (const auto& container : fTopLevel) container->Draw(sink);
    sink.EndPicture();
}

TGTFNode* TGTFDocument::FindResource(int32_t tag) const {
    // Nodes without a tag carry 0, so a zero reference must not match the first of them.
    if (tag <= 0) return nullptr;
    for (const auto& resource : fResources)
        if (resource->GetTag() == tag) return resource.get();
    return nullptr;
}

// The class table ---------------------------------------------------------------------------------

std::unique_ptr<TGTFNode> NewGTFNode(uint32_t classId, int32_t tag, uint16_t flags) {
    // The low byte plays no part in the choice: 0x08040203 splits into 0x08, 0x04 and 0x02 and
    // makes a layer.
    const uint8_t family = uint8_t(classId >> 24);
    const uint8_t second = uint8_t(classId >> 16);
    const uint8_t third = uint8_t(classId >> 8);
    std::unique_ptr<TGTFNode> node;
    switch (family) {
    case 0x01: node = std::make_unique<TGTFDocument>(); break;
    case 0x02: node = std::make_unique<TGTFRecordList>(); break;
    case 0x03: node = std::make_unique<TGTFDualRecordList>(); break;
    case 0x04: {
        auto pen = std::make_unique<TGTFPen>();
        pen->SetWidth(-65536); // a resource pen draws no stroke until it is given a width
        node = std::move(pen);
        break;
    }
    case 0x05:
        if (second == 0x00) {
            node = std::make_unique<TGTFFill>();
        } else if (second == 0x01 || second == 0x02) {
            std::unique_ptr<TGTFFill> fill;
            if (second == 0x01) {
                fill = std::make_unique<TGTFPatternFill>();
            } else {
                fill = std::make_unique<TGTFGradientFill>();
                char name[16];
                // Sixteen bytes hold any 32-bit int, which needs at most 11 characters and the
                // NUL. The counter advances even when a tag replaces the name further down.
                std::snprintf(name, sizeof name, "%d", int(gGradientCounter++));
                fill->SetName(name);
            }
            // Kind 1 turns the fill on in ApplyToStyle; a plain fill keeps kind 0.
            fill->SetKind(1);
            node = std::move(fill);
        }
        break;
    case 0x06: node = std::make_unique<TGTFFont>(); break;
    case 0x07:
        if (second == 0x00) node = std::make_unique<TGTFCharStyle>();
        else if (second == 0x01) node = std::make_unique<TGTFCharStyleEx>();
        break;
    case 0x08:
        switch (second) {
        case 0x00: node = std::make_unique<TGTFShape>(); break;
        case 0x01:
            if (third == 0x00 || third == 0x02) node = std::make_unique<TGTFText>();
            else if (third == 0x01) node = std::make_unique<TGTFTextEx>();
            break;
        case 0x02: node = std::make_unique<TGTFShapeWithRecord>(); break;
        case 0x03: node = std::make_unique<TGTFShapeWithData>(); break;
        case 0x04:
            if (third == 0x00 || third == 0x03) node = std::make_unique<TGTFGroup>();
            else if (third == 0x01) node = std::make_unique<TGTFContainer>();
            else if (third == 0x02) node = std::make_unique<TGTFLayer>();
            break;
        default: break;
        }
        break;
    default: break;
    }
    // An unlisted family, second byte or third byte ends up here with no node, for example
    // 0x05030000.
    if (!node) {
        Failure(-1, 0);
        return nullptr;
    }
    node->SetIdentity(classId, tag, flags);
    // Must follow the construction above, because it replaces a gradient's counter name: tag 12
    // gives the name "12". Plain and pattern fills have no name until this point.
    if (family == 0x05 && tag != 0) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", int(tag));
        node->SetName(name);
    }
    return node;
}
