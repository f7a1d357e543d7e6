// organizer/browser/BrowserPrefs.cpp - the browser's preference record.
#include "organizer/browser/BrowserPrefs.h"

#include "components/ModuleInfo.h"
#include "components/TParamBlock.h"
#include "foundation/TDynamicArray.h"
#include "foundation/TString.h"

#include <cstring>
#include <memory>

namespace {

/// A field of the record as the map must lay it out.
struct TFieldLayout {
    OSType key;
    OSType type;
    size_t offset;
};

std::unique_ptr<TDynamicArray> NewPathList() {
    return std::make_unique<TDynamicArray>(int32_t(sizeof(TParamString)));
}

/// Whether the map places every field where the record has it.
bool MapMatchesRecord(TParamBlock& block) {
    using namespace BrowserPrefKey;
    // Fourteen entries: the eight lists fill 0 to 7 and the single settings 8 to 13. Those six
    // literal indexes hold only while kBrowserPageCount is 8.
    TFieldLayout fields[kBrowserPageCount + 6] = {};
    for (int32_t i = 0; i < kBrowserPageCount; ++i)
        fields[i] = {kFamilyPaths[i], 'str#',
                     offsetof(BrowserPrefs, familyPaths) + size_t(i) * sizeof(void*)};
    fields[8] = {kColumnsPerFamily, 'shrt', offsetof(BrowserPrefs, columnsPerFamily)};
    fields[9] = {kViewMode, 'shrt', offsetof(BrowserPrefs, viewMode)};
    fields[10] = {kCurrentTab, 'shrt', offsetof(BrowserPrefs, currentTab)};
    fields[11] = {kInsertScenesAsInstances, 'bool', offsetof(BrowserPrefs, insertScenesAsInstances)};
    fields[12] = {kShowShaderInEditor, 'bool', offsetof(BrowserPrefs, showShaderInEditor)};
    fields[13] = {kAddSavedFiles, 'bool', offsetof(BrowserPrefs, addSavedFiles)};
    TParamIterator it(block.GetMap());
    size_t n = 0;
    for (it.First(); it.More(); it.Next(), ++n) {
        // A map with more entries than the record stops here, before `fields` is read past its
        // end. A shorter map passes the loop and fails the count below.
        if (n >= std::size(fields)) return false;
        const TFieldLayout& field = fields[n];
        if (it.GetKey() != field.key || it.GetType() != field.type || size_t(it.GetOffset()) != field.offset)
            return false;
    }
    return n == std::size(fields);
}

} // namespace

BrowserPrefs::BrowserPrefs() {
    for (TDynamicArray*& list : familyPaths) list = NewPathList().release(); // freed by the destructor
}

BrowserPrefs::~BrowserPrefs() {
    for (TDynamicArray* list : familyPaths) delete list;
}

BrowserPrefs* AdoptBrowserPrefs(TPreferencePane& block) {
    if (!block.HasPreferences() || !MapMatchesRecord(block)) return nullptr;
    uint8_t* bytes = block.GetBlock();
    // The size is checked against the end of the last field, not sizeof, which also counts tail
    // padding. With 8-byte pointers the lists take 64 bytes, the shorts 6 and the flags 3: 73
    // bytes are enough, although sizeof is 80.
    if (!bytes || block.GetBlockSize() < kBrowserPrefsBlockSize) return nullptr;
    // The block holds the record's bytes in the record's layout (checked above).
    auto* prefs = reinterpret_cast<BrowserPrefs*>(bytes);
    // Callers may use each list of an adopted record without a null test, because empty slots are
    // filled here. Lists already in the block are kept.
    for (int32_t i = 0; i < kBrowserPageCount; ++i) {
        uint8_t* slot = bytes + offsetof(BrowserPrefs, familyPaths) + size_t(i) * sizeof(void*);
        if (!LoadParamPointer<TDynamicArray>(slot))
            StoreParamPointer(slot, NewPathList().release()); // the block's
    }
    return prefs;
}

void ResolveFamilyPath(const char* stored, const TString& programFolder, TString& folder) {
    // Only a leading '\' marks a relative path. A null path gives empty text.
    if (!stored || stored[0] != '\\') {
        folder.SetText(stored ? stored : "");
        return;
    }
    // The leading '\' is dropped, since the folder brings its own separator: "\Library\Lights"
    // under "/opt/app/" becomes "/opt/app/Library/Lights".
    THeapString full(programFolder);
    THeapString rest(stored + 1);
    for (int32_t i = 0; i < rest.GetByteLength(); ++i)
        if (rest.GetBuffer()[i] == '\\') rest.GetBuffer()[i] = '/';
    // The program's folder ends in '/': a relative path joins it once.
    if (full.GetByteLength() > 0 && full.GetText()[full.GetByteLength() - 1] != '/') full.AppendChar('/');
    // Insert positions count characters from 1, so the count plus one appends.
    full.Insert(rest, full.GetCharCount() + 1);
    folder.Assign(full);
}
