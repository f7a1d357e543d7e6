// foundation/AppContext.h - the application context: the current resource chain, the table of
// open resource files and the counter of file numbers.
//
// The context is process-wide until `MakeAppContextThreadLocal`; from then on each thread reads
// its own (a per-thread global), and each cooperative thread keeps its own current chain across
// switches, so that a thread reading a module's resources does not disturb the others.
#pragma once

#include "foundation/ResourceFile.h"
#include "foundation/TDynamicArray.h"

#include <cstdint>

/// One thread's (or the process's) resource state.
class KAppContext {
public:
    KAppContext();
    /// Closes every file of the current chain on the main thread, releasing each until it is
    /// gone.
    ~KAppContext();
    KAppContext(const KAppContext&) = delete;
    KAppContext& operator=(const KAppContext&) = delete;

    /// The first file of the current chain (not owned); null when none.
    KResourceFile* GetCurrentChain() const { return fCurrentChain; }
    void SetCurrentChain(KResourceFile* file) { fCurrentChain = file; }

    /// The open file with that number; null when none.
    KResourceFile* FindFile(int16_t number) const;
    /// Adds the file to the table under its number.
    void AddFile(int16_t number, KResourceFile* file);
    /// Files the table's entry of `file` under `number` (nothing when it is not in the table).
    void RenumberFile(KResourceFile* file, int16_t number);
    /// Removes the file from the table; the chain becomes empty when it was its first file.
    void RemoveFile(KResourceFile* file);
    /// Hands out the next file number.
    int16_t NextFileNumber() { return ++fFileNumberCounter; }
    /// Gives one number back (the counter decreases unless it is 0).
    void GiveBackFileNumber() {
        if (fFileNumberCounter > 0) --fFileNumberCounter;
    }
    int16_t GetFileNumberCounter() const { return fFileNumberCounter; }

private:
    struct TableEntry {
        int16_t number;
        KResourceFile* file;
    };
    KResourceFile* fCurrentChain = nullptr;
    TDynamicArray fFiles{sizeof(TableEntry)}; // `KResourceFileTable`
    int16_t fFileNumberCounter = 0;
};

/// The calling thread's context; null before `InitAppContext`.
KAppContext* GetAppContext();
/// Registers `context` (made by the application) as the calling thread's; process-wide until
/// `MakeAppContextThreadLocal`.
void InitAppContext(KAppContext* context);
/// From now on each thread has its own context; the calling thread keeps the existing one.
/// Also lets each cooperative thread keep its own current chain.
void MakeAppContextThreadLocal();
/// Deletes the calling thread's context and ends the per-thread storage.
void FreeAppContext();

/// The open file with that number in the calling thread's context; null when none.
KResourceFile* FindResourceFileByNumber(int16_t number);

/// Makes a file the first of the calling thread's current chain and puts the previous chain
/// back at the end of the scope.
class KResourceFileScope {
public:
    /// Raises `kNoResourceFile` (-30009) for null.
    explicit KResourceFileScope(KResourceFile* file);
    /// A scope that switches nothing yet (`Switch` does).
    KResourceFileScope() = default;
    ~KResourceFileScope() { Restore(); }
    KResourceFileScope(const KResourceFileScope&) = delete;
    KResourceFileScope& operator=(const KResourceFileScope&) = delete;

    /// Makes `file` the first of the chain; null leaves the chain as it is.
    void Switch(KResourceFile* file);
    /// Puts back the chain that was current before the first `Switch`; nothing when none.
    void Restore();

private:
    KResourceFile* fPrevious = nullptr;
    bool fSwitched = false;
};
