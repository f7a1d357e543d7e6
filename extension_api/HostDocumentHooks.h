// extension_api/HostDocumentHooks.h: what the host services and the scene interface need of the
// application's document manager and documents, as hooks the application fills at start-up:
// opening a module window for an extension, the current selection and the file of the document
// that shows a scene. Unset hooks stand for an application without document manager.
#pragma once

#include <cstdint>

class KView;
class KWindow;
class TScene;
class TSelection;
class TString;

struct THostDocumentHooks {
    /// Opens a window of a module of `family` showing `object` (the document manager's
    /// `OpenModuleWindow` with a request of the family, the object and `parent`, which may be
    /// null); null when no window was made.
    KWindow* (*openModuleWindow)(uint32_t family, void* object, KView* parent) = nullptr;
    /// The document manager's current selection; null when there is none.
    TSelection* (*currentSelection)() = nullptr;
    /// The full path of the file of the scene document that shows `scene` into `path`; false,
    /// with `path` untouched, when no scene document shows it or the one that does has no file.
    bool (*documentPath)(TScene* scene, TString& path) = nullptr;
};

/// Installs the hooks (an empty set removes them).
void SetHostDocumentHooks(const THostDocumentHooks& hooks);
const THostDocumentHooks& GetHostDocumentHooks();
