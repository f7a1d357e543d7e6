// extension_api/HostDocumentHooks.h: what the host services need of the application's document
// manager, as hooks the application fills at start-up: opening a module window for an extension
// and the current selection. Unset hooks stand for an application without document manager.
#pragma once

#include <cstdint>

class KView;
class KWindow;
class TSelection;

struct THostDocumentHooks {
    /// Opens a window of a module of `family` showing `object` (the document manager's
    /// `OpenModuleWindow` with a request of the family, the object and `parent`, which may be
    /// null); null when no window was made.
    KWindow* (*openModuleWindow)(uint32_t family, void* object, KView* parent) = nullptr;
    /// The document manager's current selection; null when there is none.
    TSelection* (*currentSelection)() = nullptr;
};

/// Installs the hooks (an empty set removes them).
void SetHostDocumentHooks(const THostDocumentHooks& hooks);
const THostDocumentHooks& GetHostDocumentHooks();
