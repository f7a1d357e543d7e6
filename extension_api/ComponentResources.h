// extension_api/ComponentResources.h: the component records an extension module keeps in its own
// resources (the resource image it exports): the component list 'COMP', read at start-up into
// the registry, and the per-component parameter map 'PMAP', view description 'XPVW', identity
// pair 'GUID' and opaque block 'Cmpp', read later under the component's resource id.
//
// Multi-byte fields of these records are little-endian; four-character codes are stored as their
// four characters in order. Each reader checks the record against its size: a damaged record is
// refused, never read past its end. Main thread only.
#pragma once

#include "foundation/TString.h"
#include "platform/com/ComTypes.h"

#include <cstdint>
#include <memory>
#include <span>

class TDynamicArray;
class TMemoryStream;
class TPlugInModule;
struct TScanContext;

/// One 'COMP' record as read, its texts through `ResolveResourceText`.
struct TCOMPRecord {
    uint32_t family = 0;
    uint32_t id = 0;
    TString63 name;       ///< cut at the descriptor's 63 characters
    TString63 secondName; ///< cut the same way
    TString31 version;
    TString255 comment;
    int32_t apiVersion = 0;
};

/// Reads a 'COMP' record; false when it is damaged (a text without its NUL inside the bytes, or
/// fewer bytes than the fields need). A longer text is cut at its field.
bool ReadCOMPRecord(std::span<const uint8_t> bytes, TCOMPRecord& record);

/// Reads a 'PMAP' record into a new array of 52-byte `TParamEntry`s (names cut at 31
/// characters); a count or an entry that runs past the bytes, or a name without its NUL, raises
/// -5.
std::unique_ptr<TDynamicArray> ReadPMAPRecord(std::span<const uint8_t> bytes);

/// The parameter map 'PMAP' `resourceID` of the current instance's module; raises -5 when it is
/// missing or damaged.
std::unique_ptr<TDynamicArray> LoadPMAPResource(int16_t resourceID);
/// A read stream over a copy of 'XPVW' `resourceID` of the current instance's module (the stream
/// owns the copy); raises -5 when it is missing.
std::unique_ptr<TMemoryStream> LoadXPVWResource(int16_t resourceID);
/// The class id, then the interface id, of 'GUID' `resourceID` of the current instance's module;
/// raises -5 when it is missing or shorter than 32 bytes.
void LoadGUIDResource(int16_t resourceID, CLSID& classID, IID& interfaceID);
/// A new block (`FreeBlock`) with a copy of 'Cmpp' `resourceID` of the current instance's module
/// and its size; null and 0 when there is none.
void LoadCmppResource(int16_t resourceID, void*& block, uint32_t& size);

/// Registers one 'COMP' record (resource `resourceID`) of `module`, whose resources are current:
/// a damaged record is skipped; a pair outside the context's filter is skipped silently; a
/// refused version shows alert 1003 (below the family's minimum) or 1004 (family not listed or
/// newer than the host) naming the component. Otherwise the module's name is shown as start-up
/// text item 8 when `*namedModule` is still false (then set), the component is added with its
/// 'GUID' (none: a code component) and 'Cmpp', and its descriptor gets the comment, the version
/// text and `resourceID`.
void RegisterCOMPResource(std::span<const uint8_t> bytes, int16_t resourceID, TPlugInModule* module,
                          const TScanContext& context, const TString& moduleName, bool* namedModule);

/// Registers every 'COMP' record of `module`'s resource image: the module is loaded and its
/// resources entered for the reading, then released and the previous instance restored, also
/// when a failure passes (which is raised again). Nothing when the module does not load or
/// exports no image.
void EnumComponentResources(TPlugInModule* module, const TScanContext& context, const TString& moduleName);
