// scene/TSharedObjectRegistry.cpp - the shared-object registry, its passes and identities.
#include "scene/TSharedObjectRegistry.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TFileStream.h"
#include "foundation/TSharedObjectUsers.h"
#include "foundation/TStream.h"
#include "foundation/TokenText.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// One row of `fFactories`, which stores elements of this size and is read back through a cast, so
// the struct must stay plain data.
struct TSharedFactory {
    OSType type;
    SharedObjectCreator creator;
};

/// The stream's pass record; raises -1 outside a pass.
TStreamPassRecord& StreamPassOf(TStream& stream) {
    // The cast relies on the user data having been set by `AttachPass`; the reference is mutable
    // because `WriteItem` advances the reference counter in it.
    auto* record = static_cast<TStreamPassRecord*>(stream.GetUserData());
    if (!record) Failure(-1, 0);
    return *record;
}

/// Milliseconds since the system started, wrapping at 32 bits as the system's tick count does.
uint32_t SharedStampMilliseconds() {
    using namespace std::chrono;
    // The steady clock counts from system start on Linux.
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

/// Reads one 'ROBJ' block of a pass: 'IDEN' finds or makes the entry, 'DATA' fills it in (or
/// leaves the data for a later reference).
class TSharedObjectBlockReader final : public TTokenObject {
public:
    // Keeps references only, so the pass and the stream's record must outlive the reader;
    // `TSharedPass::ReadToken` uses it for a single block.
    TSharedObjectBlockReader(TSharedPass& pass, const TStreamPassRecord& record)
        : fPass(pass), fRecord(record) {}

    // `fEntry` and `fDataRead` enforce the order: 'IDEN' is accepted while there is no entry,
    // 'DATA' once after it, and a repeated or early key falls through to the failure.
    bool ReadToken(OSType key, TStream& stream) override {
        if (key == 'IDEN' && !fEntry) {
            ReadIdentity(stream);
            return true;
        }
        if (key == 'DATA' && fEntry && !fDataRead) {
            ReadData(stream);
            return true;
        }
        Failure(-1, 0); // only 'IDEN' then 'DATA' belong here
        return false;
    }

private:
    void ReadIdentity(TStream& stream) {
        auto identity = std::make_unique<TSharedIdentity>();
        identity->ReadBlock(stream);
        // The block holds just the reference number and the stamp, so the name must come from the
        // pass record before the identity is compared.
        identity->fName.SetText(fRecord.name);
        // An entry is found when a reference to the object was read before the table; its object
        // is then waiting for the data.
        fEntry = fPass.FindIdentity(*identity);
        if (fEntry) return;
        auto entry = std::make_unique<TSharedEntry>();
        entry->identity = std::move(identity);
        entry->passNumber = fRecord.passNumber;
        entry->type = fPass.GetType();
        // The new entry has no object yet. `ReadItem` creates one when a reference asks for it.
        fEntry = fPass.Append(std::move(entry));
    }

    void ReadData(TStream& stream) {
        fDataRead = true;
        // The locator is taken before the block is consumed, while the stream still stands at the
        // data. Without a new one the entry keeps the locator it had.
        if (std::unique_ptr<TStreamLocator> locator = stream.NewLocator())
            fEntry->dataLocator = std::move(locator);
        // An object made by an earlier reference is filled in place, so pointers already handed
        // out stay valid. One that is already loaded is not read over.
        if (fEntry->object && !fEntry->loaded) {
            fEntry->object->ReadBlock(stream);
            fEntry->loaded = 1;
        } else {
            SkipTokenValue(stream); // read when a reference asks for the object
        }
    }

    TSharedPass& fPass;
    const TStreamPassRecord& fRecord;
    TSharedEntry* fEntry = nullptr;
    bool fDataRead = false;
};

/// Reads one 'SUBT' block: each key names a type whose pass reads the block that follows.
class TSharedSubTableReader final : public TTokenObject {
public:
    explicit TSharedSubTableReader(TSharedObjectRegistry& registry) : fRegistry(registry) {}

    bool ReadToken(OSType key, TStream& stream) override {
        // The key is the object type itself, so a type not met before gets its pass here and its
        // entries are kept even if no factory is known for it.
        fRegistry.FindOrMakePass(key)->ReadBlock(stream);
        return true;
    }

private:
    TSharedObjectRegistry& fRegistry;
};

// The list holds untyped pointers, so the cast back is needed for the entry's destructor to run.
void DeleteSharedEntry(void* entry) {
    delete static_cast<TSharedEntry*>(entry);
}

void DeleteSharedPass(void* pass) {
    delete static_cast<TSharedPass*>(pass);
}

// The pointer serves only as an address to compare with the entries, so the object's content is
// not touched.
void ForgetInProgramRegistry(void* object) {
    GetSharedObjectRegistry().ForEachItem(static_cast<TTokenObject*>(object));
}

} // namespace

// Identities -----------------------------------------------------------------------------------

TSharedIdentity::TSharedIdentity(int32_t referenceNumber, const TString& name)
    : fName(name), fStamp(NewStamp()), fReferenceNumber(referenceNumber) {}

// Builds local time text followed directly by the millisecond count: time text "12:30" and a count
// of 5000 give "12:305000". The count tells apart identities made within the same formatted time.
TString255 TSharedIdentity::NewStamp() {
    TString255 format;
    GetIndexedString(format, kStampFormatList, kStampFormatItem);
    if (format.GetByteLength() == 0) format.SetText(kDefaultStampFormat);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[256];
    // A format whose result does not fit gives no time text; the tick count still follows.
    if (std::strftime(text, sizeof text, format.GetText(), &local) == 0) text[0] = 0;
    const size_t length = std::strlen(text);
    // The time text leaves at least its terminator's byte free, so the size passed is never 0; a
    // count that does not fit is cut short.
    std::snprintf(text + length, sizeof text - length, "%u", SharedStampMilliseconds());

    TString255 stamp;
    stamp.SetBytes(text, static_cast<int32_t>(std::strlen(text)));
    return stamp;
}

bool TSharedIdentity::Equals(const TSharedIdentity& other) const {
    // Reference numbers start again with each pass record, so number 1 of two passes is told apart
    // by stamp and name. The name is compared without regard to case, the stamp through its own
    // `Equals`.
    return fReferenceNumber == other.fReferenceNumber && fStamp.Equals(other.fStamp) &&
           fName.EqualsIgnoreCase(other.fName);
}

// The name is left out; both readers take it from the record of the reading pass, so that pass
// must be begun with a matching name for kept entries to be found.
void TSharedIdentity::WriteTokens(TStream& stream) {
    WriteIntToken(stream, 'REFN', fReferenceNumber);
    WriteStringToken(stream, 'TIME', fStamp);
}

bool TSharedIdentity::ReadToken(OSType key, TStream& stream) {
    switch (key) {
    case 'REFN':
        fReferenceNumber = ReadIntToken(stream);
        return true;
    case 'TIME':
        ReadTokenIntoString(stream, fStamp);
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

// Passes ---------------------------------------------------------------------------------------

TSharedPass::~TSharedPass() {
    fEntries.FreeAll(DeleteSharedEntry);
}

// The pass number is part of the match because an object written in two passes has one entry, with
// its own identity, in each. Indices run from 1 and null means not found.
TSharedEntry* TSharedPass::FindObject(const TTokenObject* object, uint16_t passNumber) const {
    for (int32_t i = 1; i <= fEntries.Count(); ++i) {
        TSharedEntry* entry = GetEntry(i);
        if (entry->object == object && entry->passNumber == passNumber) return entry;
    }
    return nullptr;
}

// Pass numbers are ignored here, unlike in `FindObject`, so a reference can resolve to an entry
// kept from an earlier pass.
TSharedEntry* TSharedPass::FindIdentity(const TSharedIdentity& identity) const {
    for (int32_t i = 1; i <= fEntries.Count(); ++i) {
        TSharedEntry* entry = GetEntry(i);
        if (entry->identity && entry->identity->Equals(identity)) return entry;
    }
    return nullptr;
}

TSharedEntry* TSharedPass::Append(std::unique_ptr<TSharedEntry> entry) {
    // Ownership is released only after the append, so the entry is still freed if the append
    // raises. The caller gets a borrowed pointer that lasts until the entry is freed.
    fEntries.Append(entry.get());
    return entry.release();
}

void TSharedPass::ReleasePass(uint16_t passNumber) {
    // Runs backward because freeing an entry moves the later ones down: going forward, freeing
    // entry 2 would put entry 3 in its place and skip it.
    for (int32_t i = fEntries.Count(); i >= 1; --i)
        if (GetEntry(i)->passNumber == passNumber) fEntries.FreeAt(DeleteSharedEntry, i);
}

void TSharedPass::Forget(const TTokenObject* object) {
    // The search goes on after a match, since the object may have an entry in several passes.
    for (int32_t i = 1; i <= fEntries.Count(); ++i) {
        TSharedEntry* entry = GetEntry(i);
        if (entry->object != object) continue;
        entry->object = nullptr;
        // With object and flag cleared the entry itself stays, so a later `ReadItem` can make the
        // object again from the saved data locator.
        entry->loaded = 0;
    }
}

bool TSharedPass::HasPass(uint16_t passNumber) const {
    for (int32_t i = 1; i <= fEntries.Count(); ++i)
        if (GetEntry(i)->passNumber == passNumber) return true;
    return false;
}

bool TSharedPass::ReadToken(OSType key, TStream& stream) {
    if (key != 'ROBJ') return TTokenObject::ReadToken(key, stream);
    // Raises before the block is read when the stream has no pass, since the entry needs the
    // pass's number and name.
    TSharedObjectBlockReader reader(*this, StreamPassOf(stream));
    reader.ReadBlock(stream);
    return true;
}

void TSharedPass::WriteTokens(TStream& stream) {
    WriteEntriesFrom(stream, 1);
}

// Wraps the entries in a block keyed by the type, the key that `TSharedSubTableReader` uses to
// find the pass again. The result is the index to continue from in a later block.
int32_t TSharedPass::WriteBlockFrom(TStream& stream, int32_t first) {
    BeginTokenBlock(stream, fType);
    const int32_t next = WriteEntriesFrom(stream, first);
    EndTokenBlock(stream);
    return next;
}

bool TSharedPass::HasEntriesToWrite(uint16_t passNumber, int32_t first) const {
    // Applies the same test as `WriteEntriesFrom`, so that a further block is opened only when it
    // will hold an entry.
    for (int32_t i = first; i <= fEntries.Count(); ++i)
        if (GetEntry(i)->passNumber == passNumber && GetEntry(i)->object) return true;
    return false;
}

// Writes the entries of the stream's pass from `first` on and returns the index after the last one
// examined: with 3 entries and no additions it returns 4, where the next appended entry will
// stand.
int32_t TSharedPass::WriteEntriesFrom(TStream& stream, int32_t first) {
    const uint16_t passNumber = StreamPassOf(stream).passNumber;
    int32_t i = first;
    for (; i <= fEntries.Count(); ++i) { // objects written may append entries: the count is read again
        TSharedEntry* entry = GetEntry(i);
        if (entry->passNumber != passNumber || !entry->object) continue; // nothing left to write
        BeginTokenBlock(stream, 'ROBJ');
        // The identity goes before the data because the reader refuses 'DATA' until it has an
        // entry.
        entry->identity->WriteBlock(stream, 'IDEN');
        std::unique_ptr<TStreamLocator> locator;
        BeginTokenBlock(stream, 'DATA', &locator);
        entry->object->WriteTokens(stream);
        EndTokenBlock(stream);
        EndTokenBlock(stream);
        // The locator is kept so that the object can be read back from this data if it is
        // forgotten while the entry is kept.
        if (locator) entry->dataLocator = std::move(locator);
        // The live object already has this content, so a 'DATA' block read for the entry later is
        // skipped instead of read into it.
        entry->loaded = 1;
    }
    return i;
}

// Registry -------------------------------------------------------------------------------------

TSharedObjectRegistry::TSharedObjectRegistry()
    : fFactories(sizeof(TSharedFactory)), fLivePasses(sizeof(uint16_t)) {}

TSharedObjectRegistry::~TSharedObjectRegistry() {
    // Only a registry that installed itself clears the hook, so destroying another registry does
    // not disconnect the program's one.
    if (fForgetTarget) SetForgetSharedObject(nullptr);
    fPasses.FreeAll(DeleteSharedPass);
}

void TSharedObjectRegistry::InstallAsForgetTarget() {
    fForgetTarget = true;
    SetForgetSharedObject(ForgetInProgramRegistry);
}

void TSharedObjectRegistry::RegisterFactory(OSType type, SharedObjectCreator creator) {
    // The first registration of a type wins; a repeated one is ignored, even with a different
    // creator.
    for (int32_t i = 1; i <= fFactories.Count(); ++i)
        if (reinterpret_cast<const TSharedFactory*>(fFactories.Get(i))->type == type) return;
    const TSharedFactory factory{type, creator};
    fFactories.InsertAt(fFactories.Count() + 1, &factory);
}

TTokenObject* TSharedObjectRegistry::Create(OSType type) {
    for (int32_t i = 1; i <= fFactories.Count(); ++i) {
        const auto* factory = reinterpret_cast<const TSharedFactory*>(fFactories.Get(i));
        // Null stands both for an unknown type and for a type registered without a creator;
        // `ReadItem` turns either into a failure.
        if (factory->type == type) return factory->creator ? factory->creator() : nullptr;
    }
    return nullptr;
}

// Pass numbers ---------------------------------------------------------------------------------

bool TSharedObjectRegistry::IsPassNumberInUse(uint16_t number) const {
    // Indices start at 1, so 0 means not found. Both tests are needed: a pass just begun has no
    // entries yet, and kept entries outlast their live pass.
    if (fLivePasses.IndexOf(&number) != 0) return true;
    for (int32_t i = 1; i <= fPasses.Count(); ++i)
        if (static_cast<TSharedPass*>(fPasses.At(i))->HasPass(number)) return true;
    return false;
}

uint16_t TSharedObjectRegistry::TakePassNumber() {
    // The counter wraps after 65536 passes; a number still used by a live pass or by kept
    // entries is passed over, so that two passes never share entries.
    for (int32_t tries = 0; tries <= UINT16_MAX; ++tries) {
        // The 16-bit counter goes from 65535 to 0, and the loop's 65536 tries visit each number
        // once before giving up.
        ++fPassCounter;
        if (!IsPassNumberInUse(fPassCounter)) return fPassCounter;
    }
    Failure(-1, 0); // every number is taken
    return 0;
}

void TSharedObjectRegistry::DropLivePass(uint16_t number) {
    // A number that is not in the list is ignored, so ending the same pass twice does no harm to
    // the list.
    if (const int32_t index = fLivePasses.IndexOf(&number)) fLivePasses.DeleteAt(index);
}

void TSharedObjectRegistry::AttachPass(TStream& stream, const char* name) {
    // A stream that is given a new pass lets go of its old one.
    if (const TStreamPassRecord* old = GetPassRecord(stream)) DropLivePass(old->passNumber);
    TStreamPassRecord record;
    record.passNumber = TakePassNumber();
    if (name) {
        // A longer name is cut, leaving the last byte for the terminator. Writer and reader cut
        // alike, so the names still match.
        const size_t length = strnlen(name, sizeof record.name - 1);
        std::memcpy(record.name, name, length);
    }
    fLivePasses.InsertAt(fLivePasses.Count() + 1, &record.passNumber);
    stream.SetUserData(&record, sizeof record);
}

void TSharedObjectRegistry::BeginRead(TStream& stream, const char* name) {
    AttachPass(stream, name);
}

void TSharedObjectRegistry::WriteReferenceName(TStream& stream, const char* name) {
    AttachPass(stream, name);
}

// Without a pass record there is nothing to end. With `keep` the entries stay available to later
// references, and their pass number is not given out again while they exist.
void TSharedObjectRegistry::EndPass(TStream& stream, bool keep) {
    const TStreamPassRecord* record = GetPassRecord(stream);
    if (!record) return;
    DropLivePass(record->passNumber);
    if (!keep) ReleasePass(record->passNumber);
}

void TSharedObjectRegistry::EndRead(TStream& stream, bool keep) {
    EndPass(stream, keep);
}

void TSharedObjectRegistry::EndWrite(TStream& stream, bool keep) {
    EndPass(stream, keep);
}

// Objects of several types can belong to one pass, so every type's list is searched.
void TSharedObjectRegistry::ReleasePass(uint16_t passNumber) {
    for (int32_t i = 1; i <= fPasses.Count(); ++i)
        static_cast<TSharedPass*>(fPasses.At(i))->ReleasePass(passNumber);
}

const TStreamPassRecord* TSharedObjectRegistry::GetPassRecord(const TStream& stream) {
    // Returns null for a stream without a pass, where `StreamPassOf` raises; attaching and ending
    // need to ask without failing.
    return static_cast<const TStreamPassRecord*>(stream.GetUserData());
}

// References -----------------------------------------------------------------------------------

TSharedPass* TSharedObjectRegistry::FindPass(OSType type) const {
    for (int32_t i = 1; i <= fPasses.Count(); ++i) {
        auto* pass = static_cast<TSharedPass*>(fPasses.At(i));
        if (pass->GetType() == type) return pass;
    }
    return nullptr;
}

// New types go to the end of the list, which keeps existing indices steady while `WriteTokens` is
// walking it.
TSharedPass* TSharedObjectRegistry::FindOrMakePass(OSType type) {
    if (TSharedPass* pass = FindPass(type)) return pass;
    auto pass = std::make_unique<TSharedPass>(type);
    fPasses.Append(pass.get());
    return pass.release();
}

// Writes only the identity under `key`; the object's content follows when the table is written.
// The entry made here is what brings the object into that table.
void TSharedObjectRegistry::WriteItem(TStream& stream, OSType key, TTokenObject* object, OSType type) {
    FailIfNull(object);
    TStreamPassRecord& record = StreamPassOf(stream);
    TSharedPass* pass = FindOrMakePass(type);
    // Repeated references share one entry: writing objects A, B and A again from number 1 gives
    // references 1, 2 and 1.
    TSharedEntry* entry = pass->FindObject(object, record.passNumber);
    if (!entry) {
        TString255 name(record.name);
        auto made = std::make_unique<TSharedEntry>();
        made->identity = std::make_unique<TSharedIdentity>(record.nextReference, name);
        made->object = object;
        made->passNumber = record.passNumber;
        made->type = pass->GetType();
        entry = pass->Append(std::move(made));
        ++record.nextReference;
    }
    entry->identity->WriteBlock(stream, key);
}

// Handles both orders. A reference before the table makes an empty object that the table fills
// later; one after the table makes the object from the saved data. The registry keeps the entry,
// and later references return the same object.
TTokenObject* TSharedObjectRegistry::ReadItem(TStream& stream, OSType type) {
    const TStreamPassRecord& record = StreamPassOf(stream);
    auto identity = std::make_unique<TSharedIdentity>();
    identity->ReadBlock(stream);
    // Must precede the lookup, because the name is part of the comparison and is not stored in the
    // block.
    identity->fName.SetText(record.name);

    TSharedPass* pass = FindOrMakePass(type);
    TSharedEntry* entry = pass->FindIdentity(*identity);
    if (!entry) {
        // The object is registered before its content is known. `ReadData` fills it when its
        // 'DATA' block arrives, so the caller may hold it but cannot count on its content yet.
        std::unique_ptr<TTokenObject> object(FailIfNull(Create(type)));
        auto made = std::make_unique<TSharedEntry>();
        made->identity = std::move(identity);
        made->object = object.release();
        made->passNumber = record.passNumber;
        made->type = pass->GetType();
        entry = pass->Append(std::move(made));
    }
    if (!entry->object) {
        // The table came first: the object is read from its saved 'DATA' block.
        FailIfNull(entry->dataLocator.get());
        // Held by the smart pointer until the read succeeds, so a failure leaves the entry without
        // an object and not with a half-read one.
        std::unique_ptr<TTokenObject> object(FailIfNull(Create(type)));
        std::unique_ptr<TFileStream> data = entry->dataLocator->OpenStream();
        object->ReadBlock(*data);
        entry->object = object.release();
        entry->loaded = 1;
    }
    return entry->object;
}

void TSharedObjectRegistry::ForEachItem(TTokenObject* object) {
    // The caller gives no type, so each type's list is asked to forget the object.
    for (int32_t i = 1; i <= fPasses.Count(); ++i) static_cast<TSharedPass*>(fPasses.At(i))->Forget(object);
}

// Table ----------------------------------------------------------------------------------------

bool TSharedObjectRegistry::ReadToken(OSType key, TStream& stream) {
    if (key != 'SUBT') return TTokenObject::ReadToken(key, stream);
    TSharedSubTableReader reader(*this);
    reader.ReadBlock(stream);
    return true;
}

void TSharedObjectRegistry::WriteTokens(TStream& stream) {
    // Also makes a stream without a pass fail before anything is written.
    const uint16_t passNumber = StreamPassOf(stream).passNumber; // the table belongs to a pass
    // Per type (in list order): the first entry not yet in the table. A movie map written here
    // registers its movie, whose type may have been written already: such a type gets another
    // 'SUBT' block with its new entries, round after round, until no type gains any.
    std::vector<int32_t> next;
    // Example: type X has 2 entries and writing type Y registers a third. Round one writes X from
    // 1 and notes 3, then writes Y; round two writes X again with entry 3 and notes 4; round three
    // finds nothing and ends.
    for (bool firstRound = true;; firstRound = false) {
        bool wrote = false;
        for (int32_t i = 1; i <= fPasses.Count(); ++i) { // types met while writing join the round
            auto* pass = static_cast<TSharedPass*>(fPasses.At(i));
            // `next` runs parallel to `fPasses`, offset by one, and grows when a type joins; a new
            // type starts at entry 1.
            if (next.size() < static_cast<size_t>(i)) next.push_back(1);
            // In the first round each type gets a block, even one without entries for this pass;
            // later rounds write only types that gained some.
            if (!firstRound && !pass->HasEntriesToWrite(passNumber, next[i - 1])) continue;
            BeginTokenBlock(stream, 'SUBT');
            const int32_t end = pass->WriteBlockFrom(stream, next[i - 1]);
            EndTokenBlock(stream);
            // Storing the end index prevents entries already written from appearing again in the
            // next round.
            next[i - 1] = end;
            wrote = true;
        }
        if (!wrote) return;
    }
}

TSharedObjectRegistry& GetSharedObjectRegistry() {
    static TSharedObjectRegistry registry;
    // Initialised once, after the registry itself, so the forget hook is connected on first use
    // and later calls do not repeat it.
    static const bool installed = (registry.InstallAsForgetTarget(), true);
    (void)installed;
    return registry;
}
