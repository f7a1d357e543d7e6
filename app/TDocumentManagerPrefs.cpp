// app/TDocumentManagerPrefs.cpp - the application preferences block 'Prfs': the values live
// where the program uses them (the application, the undo list, the unit fields, the busy
// cursor, the UI defaults, globals and the manager itself); the manager writes and reads them
// all in one fixed order and sets the defaults of a program without preferences file.
#include "app/TDocumentManager.h"

#include "app/TSceneApplication.h"
#include "components/TResourceGuard.h"
#include "controls/BusyCursor.h"
#include "controls/KWorkspace.h"
#include "controls/SmallControls.h"
#include "controls/TColorChooser.h"
#include "controls/TFixedNumberText.h"
#include "foundation/AppContext.h"
#include "foundation/Failure.h"
#include "foundation/KCommand.h"
#include "foundation/ResourceFile.h"
#include "foundation/TokenText.h"
#include "framework/KApplication.h"
#include "framework/KUIDefaults.h"
#include "rendering/TRenderSettings.h"

#include <utility>

namespace {

/// The keys of the block, in the order they are written.
constexpr OSType kNativeTextKey = 'asci';
// These codes are the file format: WriteTokens writes them and ReadToken switches on them.
// Changing one makes its value in existing preferences files unrecognised.
constexpr OSType kVersionKey = 'vers';
constexpr OSType kNewSceneAtStartKey = 'newd';
constexpr OSType kNewSceneDialogKey = 'Scen';
constexpr OSType kSrmlKey = 'Srml';
constexpr OSType kUndoDepthKey = 'ulvl';
constexpr OSType kUnit2DKey = 'un2D';
constexpr OSType kUnit3DKey = 'un3D';
constexpr OSType kPalettesKey = 'tol1';
constexpr OSType kZoomKey = 'zome';
constexpr OSType kAfcaKey = 'afca';
constexpr OSType kAnimatedCursorKey = 'curs';
constexpr OSType kClickKey = 'FClk';
constexpr OSType kSysMKey = 'SysM';
constexpr OSType kLightConesKey = 'ShLC';
constexpr OSType kKeyTogetherKey = 'XYZT';

/// Items of 'STR#' 2010: the default 2D and 3D units.
constexpr int16_t kDefaultUnit2DItem = 1;
// These are item numbers in the string list and not units; SetDefaultPrefs passes them to
// ReadDefaultUnitItem and stores the unit that it returns.
constexpr int16_t kDefaultUnit3DItem = 2;
/// The colour model of a program without preferences (RGB).
constexpr int16_t kDefaultColorModel = 1;

// Null when there is no application context. SetDefaultPrefs only compares the results with each
// other, so a null does no harm there.
KResourceFile* CurrentChain() {
    KAppContext* context = GetAppContext();
    return context ? context->GetCurrentChain() : nullptr;
}

} // namespace

// Writing -------------------------------------------------------------------------------------------

void TDocumentManager::WritePrefsBlock(TStream& stream) {
    // The flag is refreshed from the screen just before writing, because WriteTokens stores the
    // flag and does not look at the palettes. If they were visible at start-up and have been
    // hidden since, 1 becomes 0 here.
    fPalettesFlag = ArePalettesVisible() ? 1 : 0;
    ResetTokenFormat(true);
    WriteToStream(stream);
}

// The text flag and the version go first, so that a reader has both before it meets any setting.
// The rest follows in a fixed order, though ReadToken goes by key and does not depend on it.
void TDocumentManager::WriteTokens(TStream& stream) {
    WriteIntToken(stream, kNativeTextKey, IsNativeTokenText() ? 1 : 0);
    WriteIntToken(stream, kVersionKey, kPrefsVersion);
    // Without a scene application these three keys are left out of the block. A later read then
    // meets no such key and leaves the application's values alone.
    if (TSceneApplication* application = GetSceneApplication()) {
        WriteBoolToken(stream, kNewSceneAtStartKey, application->GetOpenNewSceneAtStart());
        WriteBoolToken(stream, kNewSceneDialogKey, application->GetShowNewSceneDialog());
        WriteBoolToken(stream, kSrmlKey, application->GetSrmlFlag());
    }
    WriteIntToken(stream, kUndoDepthKey, GetUndoDepth());
    WriteIntToken(stream, kUnit2DKey, GetDefaultUnit2D());
    WriteIntToken(stream, kUnit3DKey, GetDefaultUnit3D());
    WriteBoolToken(stream, kPalettesKey, fPalettesFlag != 0);
    WriteBoolToken(stream, kZoomKey, fZoomRects != 0);
    WriteBoolToken(stream, kAfcaKey, fAfca != 0);
    WriteBoolToken(stream, kAnimatedCursorKey, GetAnimatedCursor());
    WriteBoolToken(stream, kClickKey, GetUIDefaults().clickPreference != 0);
    WriteBoolToken(stream, kSysMKey, gSysMPreference != 0);
    WriteBoolToken(stream, kLightConesKey, fShLC != 0);
    WriteBoolToken(stream, kKeyTogetherKey, gKeyCoordinatesTogether != 0);
    // The settings block is left out when there is no preferred record. When the key does turn up
    // in a file, ReadToken makes a record if none exists.
    if (fPreferredRenderSettings) fPreferredRenderSettings->WriteBlock(stream, kPreferredRenderSettingsKey);
    if (KWorkspaceManager* workspaces = GetWorkspaceManager()) workspaces->WritePrefs(stream);
    WriteList(kModulePrefsKey, stream, &fModuleFamilies);
    WriteList(kPreferenceEntriesKey, stream, &fPreferenceEntries);
}

// Writes one item of whichever list the key names. Items without preferences write nothing, so the
// list in the file can be shorter than the one in memory, and an item's position in the file says
// nothing about its index.
void TDocumentManager::WriteListItem(OSType key, TStream& stream, TPointerList* list, int32_t index) {
    if (!list) return;
    if (key == kModulePrefsKey) {
        auto* family = static_cast<TModuleInfo*>(list->At(index));
        if (family && family->HasPreferences()) family->WritePrefs(stream);
    } else if (key == kPreferenceEntriesKey) {
        auto* entry = static_cast<TPreferenceEntry*>(list->At(index));
        if (entry && entry->HasPreferences()) entry->WriteToStream(stream);
    }
}

// Reading -------------------------------------------------------------------------------------------

void TDocumentManager::ReadPrefsBlock(TStream& stream) {
    ResetTokenFormat(false);
    char key[256];
    // Takes the block's opening token off the stream, without using its text, so that ReadBlock
    // starts on the contents. The error code is checked at once, so an unreadable stream fails
    // before any setting has changed.
    FailIfError(int16_t(ReadNextToken(stream, key, TokenKeep::No)));
    ReadBlock(stream);
}

// Handles one key and must take exactly that key's value from the stream, or the next key would be
// read from the wrong place. Values are applied as they arrive, with no undoing: a failure halfway
// leaves the earlier ones in force.
bool TDocumentManager::ReadToken(OSType key, TStream& stream) {
    TSceneApplication* application = GetSceneApplication();
    switch (key) {
    case kNativeTextKey: SetNativeTokenText(ReadBoolToken(stream)); return true;
    case kVersionKey:
        // Only an exact match is accepted, so both older and newer blocks fail. As the version is
        // written second, only the native text flag has been applied by the time such a block is
        // refused.
        if (ReadIntToken(stream) != kPrefsVersion) Failure(kPrefsVersionFailure, 0);
        return true;
    case kNewSceneAtStartKey:
    case kNewSceneDialogKey:
    case kSrmlKey: {
        // With no application to receive the value, the token is left to the base class. This is
        // decided before the value is read, so the value is still on the stream for it.
        if (!application) return TTokenObject::ReadToken(key, stream);
        // Read once, ahead of the choice between the three setters, so that each of these keys
        // takes the same single value from the stream.
        const bool on = ReadBoolToken(stream);
        if (key == kNewSceneAtStartKey)
            application->SetOpenNewSceneAtStart(on);
        else if (key == kNewSceneDialogKey)
            application->SetShowNewSceneDialog(on);
        else
            application->SetSrmlFlag(on);
        return true;
    }
    case kUndoDepthKey: SetUndoDepth(ReadIntToken(stream)); return true;
    case kUnit2DKey: SetDefaultUnit2D(int16_t(ReadIntToken(stream))); return true;
    case kUnit3DKey: SetDefaultUnit3D(int16_t(ReadIntToken(stream))); return true;
    // Only the flag is set here; the palettes themselves are not shown or hidden by reading the
    // block.
    case kPalettesKey: fPalettesFlag = ReadBoolToken(stream) ? 1 : 0; return true;
    case kZoomKey: fZoomRects = ReadBoolToken(stream) ? 1 : 0; return true;
    case kAfcaKey: fAfca = ReadBoolToken(stream) ? 1 : 0; return true;
    case kAnimatedCursorKey: SetAnimatedCursor(ReadBoolToken(stream)); return true;
    case kClickKey: GetUIDefaults().clickPreference = ReadBoolToken(stream) ? 1 : 0; return true;
    case kSysMKey: gSysMPreference = ReadBoolToken(stream) ? 1 : 0; return true;
    case kLightConesKey: fShLC = ReadBoolToken(stream) ? 1 : 0; return true;
    case kKeyTogetherKey: gKeyCoordinatesTogether = ReadBoolToken(stream) ? 1 : 0; return true;
    case kPreferredRenderSettingsKey:
        // The new record is handed to the manager, which owns it from then on. An existing record
        // is kept and read into, so pointers to it held elsewhere stay good.
        if (!fPreferredRenderSettings) SetPreferredRenderSettings(new TRenderSettings);
        fPreferredRenderSettings->ReadBlock(stream);
        return true;
    case kWorkspaceManagerKey:
    case kApplicationWorkspacesKey: {
        KWorkspaceManager* workspaces = GetWorkspaceManager();
        // As with the scene keys, the token goes to the base class when there is no manager to
        // take it. Otherwise the key is passed along, since two different keys share this branch.
        if (!workspaces) return TTokenObject::ReadToken(key, stream);
        workspaces->ReadPrefsToken(key, stream);
        return true;
    }
    case kModulePrefsKey:
    // Both lists are read the same way, and no note is passed on of which list an item came from.
    // The owner is found by the item's own key in ReadFilteredToken.
    case kPreferenceEntriesKey: ReadFilteredBlock('****', stream, nullptr); return true;
    default: return TTokenObject::ReadToken(key, stream);
    }
}

// Module families are searched first, so a family wins over an entry with the same key. A key
// nobody owns, such as that of a module no longer installed, has its value skipped so that reading
// can go on with the next item. Those settings are not kept, and the next write leaves them out.
void TDocumentManager::ReadFilteredToken(OSType key, TStream& stream, void*) {
    if (TModuleInfo* family = FindModuleFamily(key))
        family->ReadPrefs(stream);
    else if (TPreferenceEntry* entry = FindPreferenceEntry(key))
        entry->ReadPrefs(stream);
    else
        SkipTokenValue(stream);
}

// Defaults ------------------------------------------------------------------------------------------

void TDocumentManager::SetDefaultPrefs() {
    // 1. A new scene at start-up.
    if (TSceneApplication* application = GetSceneApplication()) application->SetOpenNewSceneAtStart(true);
    // 2. The units named by the resource file; the RGB colour model.
    SetDefaultUnit2D(ReadDefaultUnitItem(kDefaultUnit2DItem));
    SetDefaultUnit3D(ReadDefaultUnitItem(kDefaultUnit3DItem));
    SetPreferredColorModel(kDefaultColorModel);
    // 3. The flags on, the undo depth.
    fWindowMenuFlag = 1;
    // These flags are assigned directly and nothing is redrawn here, so defaults must be set
    // before the parts of the program that look at them.
    fZoomRects = 1;
    SetAnimatedCursor(true);
    fPalettesFlag = 1;
    fShLC = 1;
    gSysMPreference = 1;
    SetUndoDepth(kPrefsDefaultUndoDepth);
    // 4. Each family's defaults in its module's resources; a module file of its own brings its
    // preset workspaces. The guard puts the chain back on every way out.
    for (int32_t i = 1; i <= fModuleFamilies.Count(); ++i) {
        auto* family = static_cast<TModuleInfo*>(fModuleFamilies.At(i));
        // Must be taken before the guard below is made. The guard may switch the chain to the
        // module's own file, and comparing the two is how the loop notices that.
        KResourceFile* before = CurrentChain();
        TResourceGuard guard = TResourceGuard::ForComponentInfo(family);
        family->ReadDefaultPrefs();
        // For a family whose resources are already in the current chain the two are equal and
        // nothing is loaded. Otherwise the presets are loaded while the guard is still in place,
        // so the module's own file is the one searched; the guard ends with each turn of the loop.
        if (CurrentChain() != before)
            if (KWorkspaceManager* workspaces = GetWorkspaceManager()) workspaces->LoadPresetWorkspaces();
    }
    // 5. Each entry's defaults (none without a map).
    for (int32_t i = 1; i <= fPreferenceEntries.Count(); ++i)
        static_cast<TPreferenceEntry*>(fPreferenceEntries.At(i))->ReadDefaultPrefs();
    // 6. The preset workspaces; coordinates keyed together.
    if (KWorkspaceManager* workspaces = GetWorkspaceManager()) workspaces->ResetWorkspaces();
    gKeyCoordinatesTogether = 1;
}

// Preferred render settings ---------------------------------------------------------------------------

void TDocumentManager::SetPreferredRenderSettings(TRenderSettings* settings) {
    // Setting the same record again must stop here, because the delete at the end would otherwise
    // destroy the record just set.
    if (settings == fPreferredRenderSettings) return;
    // The manager owns its record and takes over the one passed in. A non-null record is always
    // published globally. With null, the global pointer is cleared only if it still holds the
    // manager's old record: if the manager had A and B is published, A goes and B stays.
    TRenderSettings* previous = std::exchange(fPreferredRenderSettings, settings);
    // The render settings reach the preferred record without knowing the manager; a record
    // another owner published stays.
    if (settings || ::GetPreferredRenderSettings() == previous) ::SetPreferredRenderSettings(settings);
    // Comes last, after the global pointer has moved off the old record, so it is not left
    // pointing at deleted memory. On the first call the old record is null and nothing is deleted.
    delete previous;
}
