// foundation/KObject.h - the root of every framework object and the class registry.
//
// Views, windows, behaviours and drawers are described in 'View' resources by class name or by a
// four-character stream key; the registry makes an object of a named class, and the key table
// maps stream keys to class names. Both are filled by static initialisers and start-up code
// before any view is read, and are never emptied while the program runs, so lookups take no lock.
#pragma once

#include "foundation/TString.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class TStream;

/// Failure numbers of the registry.
constexpr int16_t kClassNotRegistered = -30011;    ///< the name is in `FailureParamText`
constexpr int16_t kClassKeyNotRegistered = -30012; ///< no class name for the stream key
constexpr int16_t kEmptyClassName = -32768;        ///< `RegisterClassKey` without a name

/// The longest class name a creator or a key record holds.
constexpr int32_t kMaxClassNameLength = 31;

/// The root of every framework object (posted events, commands, event handlers, behaviours,
/// views, windows, documents, drawers). No fields. Virtual operations in slot order: the
/// destructor, `Changed`, `BooleanQuery`, `ReadFrom`.
class KObject {
public:
    KObject() = default;
    virtual ~KObject();

protected:
    // Subclasses may copy; a KObject reference never slices.
    KObject(const KObject&) = default;
    KObject& operator=(const KObject&) = default;

public:
    /// A change notification (`change` code, the object that changed). Nothing here.
    virtual void Changed(int32_t change, KObject* source);
    /// A query without arguments: true here and in every subclass but the window-system event,
    /// which answers false. Nothing in the framework consults it.
    virtual bool BooleanQuery();
    /// Reads the object's fields from a big-endian stream. Nothing here.
    virtual void ReadFrom(TStream& stream);
};

/// One record per creatable class: the class name, upper-cased, and the create operation.
/// Creators are static records; the registry keeps pointers to them and never frees them.
class KClassCreator {
public:
    /// Stores `name` (at most 31 characters) upper-cased with `TString::ToUpper`.
    explicit KClassCreator(const char* name);
    virtual ~KClassCreator() = default;
    KClassCreator(const KClassCreator&) = delete;
    KClassCreator& operator=(const KClassCreator&) = delete;

    /// A new object of the class, zero-filled from the program's allocator and constructed;
    /// the caller owns it. Null only when the class cannot be made.
    virtual KObject* Create() const = 0;
    /// Asked when a creator of the same name is registered again: false, the first one stays.
    virtual bool ShouldReregisterClass() const;

    /// The upper-cased class name.
    const TString31& GetClassName() const { return fClassName; }

private:
    TString31 fClassName;
};

/// The hash of a class name: for the byte c at 0-based position i, the byte as a signed 8-bit
/// value widened to 16 bits and shifted left by i mod 8 (s), then s | (s >> 8) (arithmetic) is
/// exclusive-ored into a 16-bit sum; the answer is its low byte (0..255). For bytes below 0x80
/// this is the byte rotated left by i mod 8. Case-sensitive: callers pass upper-cased names.
uint8_t ClassNameHash(const char* name);

/// Enters a creator (not owned; it must outlive the program's use of the registry) in the bucket
/// of its name and answers its 1-based position there. A creator whose name is already
/// registered is not entered again unless the registered one answers true to
/// `ShouldReregisterClass`; the position of the registered one is answered then.
int32_t RegisterClassCreator(KClassCreator* creator);

/// A new object of the class `name` (compared upper-cased, so letter case does not matter);
/// null when no creator has that name (names over 31 characters never do). A create operation
/// that answers null raises -5.
std::unique_ptr<KObject> NewObjectByName(const char* name);
/// `NewObjectByName`; when no class has the name, stores the name in `FailureParamText` (cut to
/// its capacity) and raises -30011 with message 0.
std::unique_ptr<KObject> NewObjectByClassName(const char* name);

/// Maps a stream key to a class name (at most 31 characters, kept as given): appends a record
/// for a new key, replaces the name of a registered one. An empty or null name raises -32768.
/// The class itself need not be registered yet.
void RegisterClassKey(const char* name, uint32_t key);
/// Copies the class name registered for `key` into `name`; leaves `name` as it is when the key
/// is not registered (-7 when `name` cannot hold it).
void LookupClassNameByKey(uint32_t key, TString& name);
/// A new object of the class registered for `key`: -30012 when no name is registered for it,
/// else `NewObjectByClassName`.
std::unique_ptr<KObject> NewObjectByKey(uint32_t key);
/// `NewObjectByClassName(name)` when `name` is not empty, else `NewObjectByKey(key)`.
std::unique_ptr<KObject> NewObjectByKeyOrName(uint32_t key, const char* name);

/// The static registration of a creatable class: one namespace-scope object per class in the
/// class's own source file, e.g. `TRegisteredClass<KView> gKViewClass("KView");`. Creates with
/// `new T`, which the program's allocator zero-fills.
template <class T>
class TRegisteredClass final : public KClassCreator {
public:
    template <size_t N>
    explicit TRegisteredClass(const char (&name)[N]) : KClassCreator(name) {
        static_assert(N - 1 <= kMaxClassNameLength, "class names hold at most 31 characters");
        fPosition = RegisterClassCreator(this);
    }
    KObject* Create() const override { return new T; }
    /// The creator's 1-based position in its bucket.
    int32_t GetPosition() const { return fPosition; }

private:
    int32_t fPosition = 0;
};
