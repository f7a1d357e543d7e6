// components/TParamBlock.h: parameter maps and the token face of parameter blocks.
//
// A plug-in component keeps its settings in a plain byte buffer laid out by a parameter map, a
// list of (key, type, flags, name, limits) entries shipped as a resource. The host stores,
// copies, compares and edits the settings without the plug-in's code: it walks the map, places
// each parameter by the sizes of the types, and reads or writes the bytes. `TParamBlock` is the
// token face of such a buffer: every parameter is written as a token under its key and read back.
//
// Layout: parameters follow each other in map order from offset 0, each starting at the end of
// the previous one moved up to an even offset when its size is 2 and to a multiple of 4 when its
// size is 4 or more. The pointer types ('cstr', 'str#', 'minf', 'mptr', 'mvtr', 'ptr ', and the
// interface slots 'scen', 'tree', 'view') take pointer-sized slots (8 bytes on 64-bit Linux)
// aligned to the pointer size, so that a plug-in's C struct of the same members has the same
// layout. Offsets are 16-bit; the block size is the end of the last parameter.
//
// Main thread only.
#pragma once

#include "foundation/TTokenObject.h"

#include <cstdint>
#include <cstring>
#include <memory>

class TDynamicArray;
class TParamBlock;
class TParamDialog;

/// A type outside the size table (size, writing, dialog transfer, native panel refusal).
constexpr int16_t kBadParamType = 1032;
/// A type that cannot be read from a token.
constexpr int16_t kBadParamToken = -43;

/// Flag bit 0: the parameter is animatable (declared by plug-in data components).
constexpr uint32_t kParamAnimatable = 0x1;
/// Flag bit 1: the parameter is not written as a token (it is still read when present).
constexpr uint32_t kParamNotWritten = 0x2;

/// One entry of a parameter map (the element of the map's `TDynamicArray`).
struct TParamEntry {
    OSType key;      ///< the token key and the id of the dialog control
    OSType type;     ///< see `ParamTypeSize`
    uint32_t flags;  ///< `kParamAnimatable`, `kParamNotWritten`
    char name[32];   ///< C text
    int32_t minimum; ///< limits, used only by native dialog panels
    int32_t maximum;
};
static_assert(sizeof(TParamEntry) == 52, "the map element keeps its 52 bytes");

/// The element of a 'str#' parameter's list (a `TDynamicArray` of these): a NUL-terminated text
/// of at most 255 characters.
using TParamString = char[256];

/// A new, empty parameter map.
std::unique_ptr<TDynamicArray> NewParamMap();
/// Appends an entry to a map.
void AppendParamEntry(TDynamicArray& map, OSType key, OSType type, uint32_t flags = 0,
                      const char* name = nullptr);

/// The bytes a parameter of `type` takes:
///   'bool' 1; 'shrt' 2; 'long', 'qfix', 'qf16' 4; 'qfv2' 8; 'qfv3', 'dire' 12;
///   'colo' 20 (`TColor`); 'ROTA' 36 (3 by 3 floats, row by row); 'c255' 256 (C text);
///   'cstr' (THeapString*), 'str#' (TDynamicArray* of `TParamString`), 'minf', 'mptr', 'mvtr'
///   (TTokenObject* of the texture-mapping record, image map, movie map), 'ptr ': a pointer;
///   'scen', 'tree', 'view': an interface pointer the host hands over (the scene's, the node's,
///   the external view's plug-in object), never stored.
/// Raises `kBadParamType` for any other type.
int32_t ParamTypeSize(OSType type);

/// The 'pMAP' resource `id` of the current resource chain, else its 'PMAP'; null when neither
/// exists. 'pMAP' holds 44-byte entries (key, type, flags, name as a length-prefixed string in
/// 32 bytes, resolved for the platform); 'PMAP' 8-byte entries (key, type; flags 0, no name).
/// Limits are the full 32-bit range. A resource of the wrong length raises -39.
std::unique_ptr<TDynamicArray> LoadParamMap(int16_t id);

/// Walks a map, computing each parameter's offset:
///     TParamIterator it(block);
///     for (it.First(); it.More(); it.Next()) ... it.GetOffset() ...
/// A null or empty map gives an iterator that is never inside. An entry of a type outside the
/// size table raises `kBadParamType` when the walk reaches it.
class TParamIterator {
public:
    /// Over the block's map (fetching it).
    explicit TParamIterator(TParamBlock& block);
    /// Over a map (may be null).
    explicit TParamIterator(const TDynamicArray* map);

    void First();
    bool More() const;
    void Next();

    /// The current entry's 1-based index.
    int32_t GetIndex() const { return fIndex; }
    int32_t GetOffset() const { return fOffset; }
    int32_t GetSize() const { return fSize; }
    OSType GetKey() const;
    OSType GetType() const;
    /// Flag bit 0 (animatable).
    bool GetFlag() const;
    /// Flag bit 1 (not written).
    bool GetFlag2() const;
    const char* GetName() const;
    int32_t GetMinimum() const;
    int32_t GetMaximum() const;
    const TParamEntry& GetEntry() const;

private:
    void Place();

    const TDynamicArray* fMap;
    int32_t fIndex = 0;
    int32_t fOffset = 0;
    int32_t fSize = 0;
};

/// The token face of a parameter buffer. The embedding class provides the map and the block
/// (`GetParamMap`, `GetParamBlock`); both are fetched on first use and kept until
/// `ForgetMapAndBlock`.
///
/// Virtual operations in slot order: those of `TTokenObject` (overriding `ReadToken`,
/// `ReadFilteredToken`, which reads one string of a 'str#' list, `WriteTokens` and
/// `GetTokenKey`), then `GetParam`, `SetParam`, `GetParamBlock`, `GetParamMap`.
///
/// Objects behind pointer parameters: reading a 'str#', 'minf', 'mptr' or 'mvtr' value makes a
/// new object and then lets go of the old one (a list or record is deleted, a map loses this
/// block as one of its users); the block is a user of every map it points to.
class TParamBlock : public TTokenObject {
public:
    TParamBlock() = default;
    ~TParamBlock() override = default;
    TParamBlock(const TParamBlock&) = delete;
    TParamBlock& operator=(const TParamBlock&) = delete;

    /// Reads one parameter value (see the .cpp for each type); keys not in the map go to
    /// `TTokenObject::ReadToken` (skipped). Without a block the value is skipped.
    bool ReadToken(OSType key, TStream& stream) override;
    /// `ReadStringToList` with the list passed as context.
    void ReadFilteredToken(OSType key, TStream& stream, void* context) override;
    /// Every parameter whose flag bit 1 is clear, in map order.
    void WriteTokens(TStream& stream) override;
    /// 'ca  '.
    OSType GetTokenKey() override;

    /// Copies the parameter's bytes (its type's size) to `destination`; nothing when the key is
    /// not in the map or there is no block.
    virtual void GetParam(OSType key, void* destination);
    /// Copies the parameter's bytes from `source`; nothing when the key is not in the map.
    virtual void SetParam(OSType key, const void* source);
    /// The parameter buffer (may be null); raises -3 here.
    virtual uint8_t* GetParamBlock();
    /// The parameter map (may be null); raises -3 here.
    virtual TDynamicArray* GetParamMap();

    /// Reads one string token and appends it to `list` (cut at 255 bytes).
    void ReadStringToList(OSType key, TStream& stream, TDynamicArray* list);

    /// Fetches the map and the block when they are not fetched yet.
    void Prepare();
    /// The cached map and block (fetched first when needed).
    TDynamicArray* GetMap();
    uint8_t* GetBlock();
    /// Drops the cached map and block so that the next use fetches them again.
    void ForgetMapAndBlock();
    /// Lets go of the objects behind the block's 'str#', 'minf', 'mptr' and 'mvtr' slots and
    /// clears them; for the owner of a block that goes. Nothing before the map and block were
    /// fetched.
    void ReleaseObjects();

    /// The first entry with `key`: true with its type and offset; false with type 'void' and the
    /// offset of the last entry walked.
    bool FindParam(OSType key, OSType& type, int32_t& offset);
    /// The end of the last parameter.
    int32_t GetBlockSize();

    // Exchange with dialogs (components/ParamDialog.h) ----------------------------------------

    /// For each 'view' parameter whose control is an 'xviw' view: stores the view's plug-in
    /// object (`TParamControl::GetViewObject`) when it differs; true when any such control was
    /// found.
    bool UpdateViewParams(TParamDialog& dialog);
    /// For each parameter in map order: (key, type, value address) to the panel's set
    /// operation, (key, type, minimum, maximum) to its range operation, or (key, type, value
    /// address) to its get operation. A refusal raises `kBadParamType`. Nothing when the dialog
    /// has no native panel or the block has no map or block.
    void ToDialogPanel(TParamDialog& dialog);
    void SetDialogPanelRanges(TParamDialog& dialog);
    void FromDialogPanel(TParamDialog& dialog);

private:
    /// Lets go of the object behind a pointer slot: a 'str#' list or a 'minf' record is deleted,
    /// an 'mptr' or 'mvtr' map loses this block as a user.
    void ReleaseParamObject(OSType type, const uint8_t* slot);
    void ReadValue(OSType type, uint8_t* value, TStream& stream);
    void WriteValue(OSType key, OSType type, const uint8_t* value, TStream& stream);
    void ReadObjectValue(OSType type, uint8_t* slot, TStream& stream);

    TDynamicArray* fMap = nullptr;
    uint8_t* fBlock = nullptr;
    bool fPrepared = false;
};

/// Makes a new, empty object of the kind behind a 'minf', 'mptr' or 'mvtr' parameter (the
/// texture-mapping record, the image map, the movie map) as its token face; null for other
/// types. Map objects ('mptr', 'mvtr') are also `TSharedObjectUsers`.
using ParamObjectMaker = TTokenObject* (*)(OSType type);
/// Those classes belong to the shading library, which sits above the component host and
/// installs its maker at start-up. Without a maker such values are skipped when read.
void SetParamObjectMaker(ParamObjectMaker maker);
ParamObjectMaker GetParamObjectMaker();

/// Pointer slots of a block may sit at any address the plug-in chose: read and write them
/// byte-wise.
template <class T>
T* LoadParamPointer(const void* slot) {
    T* pointer;
    std::memcpy(&pointer, slot, sizeof pointer);
    return pointer;
}
template <class T>
void StoreParamPointer(void* slot, T* pointer) {
    std::memcpy(slot, &pointer, sizeof pointer);
}
