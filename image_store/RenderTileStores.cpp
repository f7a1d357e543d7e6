// image_store/RenderTileStores.cpp
#include "image_store/RenderTileStores.h"

#include "foundation/TString.h"
#include "image_module/TTessikApplication.h"
#include "imaging/TTileStore.h"

namespace {

// These file-wide pointers hold the tile stores from start-up to shutdown: the create calls fill
// them, the getters hand them out unchecked, and the delete call clears them.
TTileStore* gSmallStore = nullptr;
TTileStore* gLargeStore = nullptr;
TTileStore* gDefaultStore = nullptr;

} // namespace

void CreateRenderTileStores() {
    TString255 folder;
    GetImageScratchFolder(folder);
    // Without an application the default store is null, yet the small and large stores are still
    // made.
    const TTessikApplication* application = GetTessikApplication();
    CreateRenderTileStores(GetTileMemoryManager(), folder,
                           application ? application->GetSharedStore() : nullptr);
}

void CreateRenderTileStores(TTileMemoryManager* manager, const TString& scratchFolder, TTileStore* mainStore) {
    gDefaultStore = mainStore;
    gSmallStore = new TTileStore(manager, scratchFolder, 4, 32767, 4096);
    gLargeStore = new TTileStore(manager, scratchFolder, 8, 32767, 8192);
}

void DeleteRenderTileStores() {
    // Stores under a manager are the manager's to delete; stores made without one are ours.
    for (TTileStore* store : {gSmallStore, gLargeStore})
        if (store && !store->GetManager()) delete store;
    // The default store is borrowed, so it is forgotten without being deleted; a repeated call
    // then finds nothing to delete.
    gSmallStore = gLargeStore = gDefaultStore = nullptr;
}

TTileStore* GetSmallTileStore() {
    return gSmallStore;
}

TTileStore* GetLargeTileStore() {
    return gLargeStore;
}

TTileStore* GetDefaultTileStore() {
    return gDefaultStore;
}
