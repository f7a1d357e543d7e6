// draw2d/import/TGTFNode.h - the nodes an import filter's token stream builds: the base node,
// the document that draws the tree, and the style and drawable classes the begin-object tokens
// name, made by `NewGTFNode` from a class id.
//
// Class ids: the top byte is the family (0x01 document ... 0x08 drawables); families 0x05 and 0x07
// use the second byte for the subclass, family 0x08 the second and, for subclasses 0x01 and 0x04,
// the third. A node keeps the tag by which references find it. Data reaches a node with the count
// of its elements and the number of bytes the host knows lie behind the address
// (`kUnknownDataSize` for a record the filter owns); a node refuses a token whose elements need
// more bytes than that. Main thread.
#pragma once

#include "foundation/TString.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TDrawingSink;
class TGTFDocument;

/// The size of data the host cannot know (a filter's own record): not checked.
constexpr size_t kUnknownDataSize = SIZE_MAX;

/// Little-endian 16- and 32-bit values of filter records.
inline uint16_t ReadLittle16(const uint8_t* bytes) {
    return uint16_t(bytes[0] | bytes[1] << 8);
}
inline uint32_t ReadLittle32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

/// Whether `count` elements of `elementSize` bytes lie within `size` bytes of data at `data`.
bool GTFDataHolds(const void* data, size_t size, uint32_t count, size_t elementSize);

/// The base of every node.
class TGTFNode {
public:
    TGTFNode() = default;
    virtual ~TGTFNode();
    TGTFNode(const TGTFNode&) = delete;
    TGTFNode& operator=(const TGTFNode&) = delete;

    /// 263: name = the text; 264: second string = the text (true). Text tokens of more than 255
    /// bytes raise -7; a text is copied up to its first NUL. Any other token: false.
    virtual bool Receive(TGTFDocument* document, uint16_t token, uint16_t count, const void* data,
                         size_t size);
    /// Takes `child` (owned from then on) and answers true, or refuses it (false; the caller
    /// keeps it). The base refuses every child.
    virtual bool AddChild(TGTFNode* child);
    /// The base draws nothing.
    virtual void Draw(TDrawingSink& sink);
    /// Sends the definition (gradient, pattern) the node stands for; the base sends nothing.
    virtual void EmitDefinition(TDrawingSink& sink);

    uint32_t GetClassId() const { return fClassId; }
    /// The top byte of the class id.
    uint8_t GetFamily() const { return uint8_t(fClassId >> 24); }
    int32_t GetTag() const { return fTag; }
    uint16_t GetFlags() const { return fFlags; }
    void SetIdentity(uint32_t classId, int32_t tag, uint16_t flags);

    /// The empty string until named.
    void GetName(TString& name) const;
    void SetName(const char* name);
    void GetSecondString(TString& text) const;
    bool IsOwnedByDocument() const { return fOwnedByDocument; }
    void SetOwnedByDocument(bool owned) { fOwnedByDocument = owned; }

private:
    uint32_t fClassId = 0;
    int32_t fTag = 0;
    uint16_t fFlags = 0;
    std::unique_ptr<TString255> fName;         ///< made on first use
    std::unique_ptr<TString255> fSecondString; ///< made on first use
    bool fOwnedByDocument = false;
};

/// Copies a text token (`count` bytes, up to the first NUL) into `text`: -7 for more than 255
/// bytes; false when the bytes do not lie within the known size.
bool ReceiveGTFText(TString& text, uint16_t count, const void* data, size_t size);

/// An owning list of nodes in the order added.
using TGTFNodeList = std::vector<std::unique_ptr<TGTFNode>>;

/// Family 0x01: the root. Drawables of class 0x080401xx go to the top-level list, every other node
/// of families 0x02 to 0x08 to the resource list (marked as owned by the document).
class TGTFDocument : public TGTFNode {
public:
    bool AddChild(TGTFNode* child) override;
    /// `BeginPicture` (zero rectangles, identity), the definition of every resource in list
    /// order, the drawing of every top-level container, `EndPicture`.
    void Draw(TDrawingSink& sink) override;

    /// The first resource, in list order, with that tag; null for a tag of 0 or less or no match.
    TGTFNode* FindResource(int32_t tag) const;
    const TGTFNodeList& GetResources() const { return fResources; }
    const TGTFNodeList& GetTopLevel() const { return fTopLevel; }

private:
    TGTFNodeList fResources;
    TGTFNodeList fTopLevel;
};

/// Family 0x02: a list of 14-byte records.
/// FIXME: keeps no records yet; the style classes are completed with the node drawing.
class TGTFRecordList : public TGTFNode {};
/// Family 0x03: a list of 6-byte and one of 14-byte records.
class TGTFDualRecordList : public TGTFNode {};

/// Family 0x04: a pen; a pen made as a resource starts with no stroke (width -1.0).
class TGTFPen : public TGTFNode {
public:
    /// The stroke width, 16.16 fixed; negative: no stroke.
    int32_t GetWidth() const { return fWidth; }
    void SetWidth(int32_t width) { fWidth = width; }

private:
    int32_t fWidth = 0;
};

/// 0x0500xxxx: a plain fill (kind 0); pattern and gradient fills start at kind 1.
class TGTFFill : public TGTFNode {
public:
    uint16_t GetKind() const { return fKind; }
    void SetKind(uint16_t kind) { fKind = kind; }

private:
    uint16_t fKind = 0;
};

/// 0x0501xxxx: a fill by a drawing. Takes one drawable (family 0x08) as its own pattern; a second
/// replaces and deletes the first.
class TGTFPatternFill : public TGTFFill {
public:
    bool AddChild(TGTFNode* child) override;
    /// The drawing that fills; not owned.
    TGTFNode* GetPattern() const { return fPattern; }

private:
    TGTFNode* fPattern = nullptr;
    std::unique_ptr<TGTFNode> fChild;
};

/// 0x0502xxxx: a gradient fill, named from a counter when it is made.
class TGTFGradientFill : public TGTFFill {};

/// Family 0x06: a font (its name is the font's name).
class TGTFFont : public TGTFNode {};
/// 0x0700xxxx: a character style.
class TGTFCharStyle : public TGTFNode {};
/// 0x0701xxxx: a character style with a list of 8-byte records.
class TGTFCharStyleEx : public TGTFCharStyle {};

/// 0x0800xxxx: a shape with one geometric primitive; refuses children.
class TGTFShape : public TGTFNode {};
/// 0x0802xxxx, 0x0803xxxx: shapes keeping the data of their extra tokens.
class TGTFShapeWithRecord : public TGTFShape {};
class TGTFShapeWithData : public TGTFShape {};
/// 0x080100xx, 0x080102xx: a text object; 0x080101xx with the extended style.
class TGTFText : public TGTFShape {};
class TGTFTextEx : public TGTFText {};

/// 0x080400xx, 0x080403xx: a group of drawables (family 0x08), in the order added.
class TGTFGroup : public TGTFShape {
public:
    bool AddChild(TGTFNode* child) override;
    const TGTFNodeList& GetChildren() const { return fChildren; }

protected:
    TGTFNodeList fChildren;
};

/// 0x080401xx: a top-level container; draws its children with no group around them.
class TGTFContainer : public TGTFGroup {
public:
    void Draw(TDrawingSink& sink) override;
};

/// 0x080402xx: a layer.
class TGTFLayer : public TGTFGroup {};

/// The node class of `classId` with the id, tag and flags; -1 for an id the table does not list.
/// A gradient fill is named by the next value of a counter that starts at 1000; a node of family
/// 0x05 with a tag other than 0 is named by the tag's decimal text instead. Owned by the caller.
std::unique_ptr<TGTFNode> NewGTFNode(uint32_t classId, int32_t tag, uint16_t flags);
