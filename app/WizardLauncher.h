// app/WizardLauncher.h - the wizards installed beside the program: the wizard files found at
// start-up, their wizards filed under categories, and running one through the wizard engine.
//
// A wizard file is a resource file of file-type key 'VTMW' anywhere in the program's folder or
// below it (links that lead out of the folder are not followed). Each of its 'WZRD' resources
// describes one wizard, big-endian: category (4CC), kind (4CC), the wizard's resource id in the
// file (16-bit), then the name as a length byte and its characters in a field of 255 bytes (265
// bytes in all). A resource shorter than that, or whose name runs past its end, is skipped; a
// wizard of an unknown category is not kept. Categories: 'mdlr' (modeler wizards) and 'docn'
// (document wizards; kind 'scen' is the new-scene wizard), named by items 7 and 8 of
// 'STR#' 5407. The registry is filled once and lives until `DisposeWizards`. Main thread.
#pragma once

#include "controls/Wizard.h"
#include "foundation/TPointerList.h"
#include "foundation/TString.h"
#include "scene/SceneWizardResult.h" // HasSceneWizard, RunSceneWizard

#include <cstdint>

class ModuleBase;
class TScene;

using OSType = uint32_t;

constexpr OSType kModelerWizardCategory = 'mdlr';
constexpr OSType kDocumentWizardCategory = 'docn';
/// The file-type key of wizard files.
constexpr OSType kWizardFileKey = 'VTMW';
/// The resource type that describes a wizard, and its size.
constexpr OSType kWizardDescriptionType = 'WZRD';
constexpr int32_t kWizardDescriptionSize = 265;
/// The category names: items 7 ('mdlr') and 8 ('docn') of this list.
constexpr int16_t kWizardCategoryNames = 5407;

/// One installed wizard.
class TWizardInfo {
public:
    /// `name` is cut to 31 bytes.
    TWizardInfo(OSType kind, int16_t resourceId, const TString& name, const TString& path);
    TWizardInfo(const TWizardInfo&) = delete;
    TWizardInfo& operator=(const TWizardInfo&) = delete;

    OSType GetKind() const { return fKind; }
    const TString& GetName() const { return fName; }
    /// The wizard file's full path.
    const TString& GetPath() const { return fPath; }
    /// The wizard's resource id (its first page set) in the file.
    int16_t GetResourceId() const { return fResourceId; }

    /// Runs the wizard through the wizard engine (`RunWizard`) with `userData`, the resource id,
    /// the file's path and `callback`; answers the engine's answer. -5 when the file cannot be
    /// opened; failures pass on.
    bool Run(WizardCallback callback, void* userData);

private:
    OSType fKind;
    int16_t fResourceId;
    TString31 fName;
    TString255 fPath;
};

/// A category of wizards, in reading order.
class TWizardCategory {
public:
    /// `name` is cut to 63 bytes.
    TWizardCategory(OSType id, const TString& name);
    /// Deletes its wizards.
    ~TWizardCategory();
    TWizardCategory(const TWizardCategory&) = delete;
    TWizardCategory& operator=(const TWizardCategory&) = delete;

    OSType GetId() const { return fId; }
    const TString& GetName() const { return fName; }
    /// Takes over `wizard`.
    void Append(TWizardInfo* wizard);
    int32_t Count() const { return fWizards.Count(); }
    /// Wizard `index` (1-based); null outside.
    TWizardInfo* At(int32_t index) const { return static_cast<TWizardInfo*>(fWizards.At(index)); }
    /// The first wizard of `kind`; null when none.
    TWizardInfo* FindKind(OSType kind) const;

private:
    OSType fId;
    TString63 fName;
    TPointerList fWizards; ///< owned TWizardInfos
};

/// The wizards of a category in list order: `for (w = it.First(); w; w = it.Next())`.
class TWizardIterator {
public:
    explicit TWizardIterator(const TWizardCategory& category) : fCategory(category) {}
    TWizardInfo* First();
    TWizardInfo* Next();

private:
    const TWizardCategory& fCategory;
    int32_t fIndex = 0;
};

/// Makes the registry (once) with the categories 'mdlr' and 'docn', installs the scene wizard's
/// hooks and scans the program's folder (`KApplication::GetProgramFolder`).
void InitWizards();
/// Deletes the registry and its wizards and takes the scene wizard's hooks out.
void DisposeWizards();
/// Reads every wizard file in `folder` and, depth first, in every folder below it. Does nothing
/// without a registry; files are opened only when the file-type table knows 'VTMW'.
void ScanWizardFolder(const TString& folder);
/// Reads the 'WZRD' resources of the file at `path` into the registry. The file is closed and
/// the current resource chain restored on every path; a file that cannot be opened is skipped.
void LoadWizardFile(const TString& path);
/// The category, or null.
TWizardCategory* FindWizardCategory(OSType category);
/// The first wizard of `kind` in `category`, or null when either is missing.
TWizardInfo* FindWizard(OSType category, OSType kind);

/// `RunSceneWizard` on `scene` with the perspective module `module` (may be null).
bool RunSceneWizard(TScene* scene, ModuleBase* module);
