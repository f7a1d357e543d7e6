// scene/TSharedObjectRegistry.h - shared objects in scene streams: each reference is written as a
// small identity, and the object's data once per stream, in a table at the end of the scene body.
//
// A stream takes part in a pass: `WriteReferenceName` (writing) or `BeginRead` (reading) attach a
// pass record to it, the matching end releases what the pass registered. Each shared type has a
// `TSharedPass` listing the objects met, with the pass that met them. References ('REFN' and
// 'TIME' in a block under the user's own key) may come before or after the table ('TABL'); an
// object referred to before the table is filled in when the table is read, one referred to
// after it is read back through the locator of its 'DATA' block.
//
// Main thread only. Shared objects belong to their users, never to the registry.
#pragma once

#include "foundation/TDynamicArray.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "foundation/TTokenObject.h"

#include <cstdint>
#include <memory>

class TStream;
class TStreamLocator;

/// Makes a new, empty shared object of one type (the caller owns it).
using SharedObjectCreator = TTokenObject* (*)();

/// String list and item of the time format of a new stamp, and the format without them.
constexpr int16_t kStampFormatList = 131;
constexpr int16_t kStampFormatItem = 1;
constexpr const char* kDefaultStampFormat = "%I:%M:%S %p";

/// What identifies a shared object in a stream: the pass name, a stamp and a reference number.
/// Written as 'REFN' and 'TIME'; the name is the reading or writing pass's own.
class TSharedIdentity : public TTokenObject {
public:
    TSharedIdentity() = default;
    /// A new identity stamped now (`NewStamp`).
    TSharedIdentity(int32_t referenceNumber, const TString& name);

    /// The local time in the format of string 1 of list 131 ("%I:%M:%S %p" when missing),
    /// followed by the milliseconds since system start in decimal.
    static TString255 NewStamp();

    /// Equal reference numbers, equal stamps (case-sensitive), names equal ignoring case.
    bool Equals(const TSharedIdentity& other) const;

    /// 'REFN' and 'TIME'.
    void WriteTokens(TStream& stream) override;
    bool ReadToken(OSType key, TStream& stream) override;

    TString255 fName;
    TString255 fStamp;
    int32_t fReferenceNumber = 0;
};

/// The type of an entry not yet given one: four question marks.
constexpr OSType kUntypedSharedEntry = 0x3F3F3F3F;

/// One shared object met by one pass.
struct TSharedEntry {
    std::unique_ptr<TSharedIdentity> identity;
    /// Not owned; null once its users let it go (or while its data waits in a stream).
    TTokenObject* object = nullptr;
    /// The object's data was read or written in this pass.
    uint8_t loaded = 0;
    /// Where the object's 'DATA' block was last read or written; null for streams without
    /// locators (memory streams).
    std::unique_ptr<TStreamLocator> dataLocator;
    uint16_t passNumber = 0;
    OSType type = kUntypedSharedEntry;
};

/// What a stream carries (as its user data) while it takes part in a pass.
struct TStreamPassRecord {
    uint16_t passNumber = 0;
    /// The reference number the next new object written to the stream gets.
    uint16_t nextReference = 0;
    /// The pass name, NUL-terminated (at most 255 bytes).
    char name[256] = {};
};

/// The entries of one shared type. Owns its entries.
class TSharedPass : public TTokenObject {
public:
    explicit TSharedPass(OSType type) : fType(type) {}
    ~TSharedPass() override;
    TSharedPass(const TSharedPass&) = delete;
    TSharedPass& operator=(const TSharedPass&) = delete;

    OSType GetType() const { return fType; }
    int32_t CountEntries() const { return fEntries.Count(); }
    /// Entry i (1-based); null outside 1..count.
    TSharedEntry* GetEntry(int32_t i) const { return static_cast<TSharedEntry*>(fEntries.At(i)); }
    /// The entry of pass `passNumber` that holds `object`; null when none.
    TSharedEntry* FindObject(const TTokenObject* object, uint16_t passNumber) const;
    /// The first entry with an equal identity; null when none.
    TSharedEntry* FindIdentity(const TSharedIdentity& identity) const;
    /// Appends the entry (now the pass's); answers it.
    TSharedEntry* Append(std::unique_ptr<TSharedEntry> entry);
    /// Deletes every entry of pass `passNumber`.
    void ReleasePass(uint16_t passNumber);
    /// Every entry holding the object forgets it (object null, not loaded).
    void Forget(const TTokenObject* object);
    /// Whether an entry belongs to pass `passNumber`.
    bool HasPass(uint16_t passNumber) const;

    /// 'ROBJ' blocks of the stream's pass; other keys go to the base (skipped).
    bool ReadToken(OSType key, TStream& stream) override;
    /// One 'ROBJ' block per entry of the stream's pass that still has its object, in the order
    /// the objects were first referenced; stores each 'DATA' block's locator in its entry.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return fType; }
    /// The pass's block (under its type) with the 'ROBJ' blocks of entries `first` (1-based) on,
    /// as `WriteTokens`; answers the index after the last entry, counting entries that writing
    /// the objects appended.
    int32_t WriteBlockFrom(TStream& stream, int32_t first);
    /// Whether an entry from index `first` on belongs to pass `passNumber` and has its object.
    bool HasEntriesToWrite(uint16_t passNumber, int32_t first) const;

private:
    int32_t WriteEntriesFrom(TStream& stream, int32_t first);

    OSType fType;
    TPointerList fEntries;
};

/// The registry: the passes by type and the factories. One program-wide instance
/// (`GetSharedObjectRegistry`); its token face is the table, key 'TABL'.
class TSharedObjectRegistry : public TTokenObject {
public:
    TSharedObjectRegistry();
    /// Deletes the passes and their entries (never the objects).
    ~TSharedObjectRegistry() override;
    TSharedObjectRegistry(const TSharedObjectRegistry&) = delete;
    TSharedObjectRegistry& operator=(const TSharedObjectRegistry&) = delete;

    /// Adds the pair unless the type has a factory already.
    void RegisterFactory(OSType type, SharedObjectCreator creator);
    /// A new object from the type's factory; null for a type without one.
    TTokenObject* Create(OSType type);

    /// Attaches a reading pass record to the stream: the next free pass number and the name
    /// (empty for null, cut at 255 bytes).
    void BeginRead(TStream& stream, const char* name);
    /// The same for writing; references are numbered from 0.
    void WriteReferenceName(TStream& stream, const char* name);
    /// End the stream's pass: unless `keep`, its entries are removed from every type and deleted
    /// (`ReleasePass`). Kept entries keep their pass number in use until released.
    void EndRead(TStream& stream, bool keep);
    void EndWrite(TStream& stream, bool keep);
    /// Removes and deletes every entry of the pass, in every type.
    void ReleasePass(uint16_t passNumber);

    /// Writes a reference to `object` (of shared type `type`) as a block under `key`; the first
    /// reference in the stream's pass registers the object with a new identity. Raises -5 for a
    /// null object and -1 for a stream outside a pass.
    void WriteItem(TStream& stream, OSType key, TTokenObject* object, OSType type);
    /// Reads a reference block (its key already read) and answers the shared object, made from
    /// the type's factory the first time the pass meets it, and loaded from its saved 'DATA'
    /// block when the table came earlier. Raises -5 for a type without factory or an object
    /// that can be neither found nor loaded, -1 for a stream outside a pass.
    TTokenObject* ReadItem(TStream& stream, OSType type);
    /// Every entry holding the object forgets it: called when the object is deleted or taken for
    /// exclusive use.
    void ForEachItem(TTokenObject* object);

    /// 'SUBT' blocks, each naming a type whose block of 'ROBJ' blocks its pass reads. Inside
    /// 'ROBJ' only 'IDEN' and then 'DATA' are allowed (anything else raises -1).
    bool ReadToken(OSType key, TStream& stream) override;
    /// One 'SUBT' block per type, in the order the types were first used. Writing an object may
    /// register objects of other types: a type whose block came before gets one more 'SUBT'
    /// block with the objects it gained, until no type gains any.
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return 'TABL'; }

    /// The type's pass; null when none.
    TSharedPass* FindPass(OSType type) const;
    /// The type's pass, made (and appended) when missing.
    TSharedPass* FindOrMakePass(OSType type);
    int32_t CountPasses() const { return fPasses.Count(); }

    /// The stream's pass record; null outside a pass.
    static const TStreamPassRecord* GetPassRecord(const TStream& stream);

private:
    friend TSharedObjectRegistry& GetSharedObjectRegistry();

    /// Makes this registry the one that shared objects' user lists tell when an object is
    /// deleted or taken for exclusive use (`TSharedObjectUsers`), until it is destroyed.
    void InstallAsForgetTarget();
    void AttachPass(TStream& stream, const char* name);
    void EndPass(TStream& stream, bool keep);
    /// The counter's next number that no live pass and no entry uses.
    uint16_t TakePassNumber();
    bool IsPassNumberInUse(uint16_t number) const;
    void DropLivePass(uint16_t number);

    TPointerList fPasses;
    TDynamicArray fFactories;
    /// Program-wide pass counter: 16 bits, wraps.
    uint16_t fPassCounter = 0;
    /// Numbers of passes begun and not yet ended (16-bit elements).
    TDynamicArray fLivePasses;
    bool fForgetTarget = false;
};

/// The single registry, made on first use.
TSharedObjectRegistry& GetSharedObjectRegistry();
