// image_store/RenderTileStores.h - the tile stores of the scene's stored images: the image
// module's main store for deep images, a small store for images of up to 8 bits and a large one.
//
// Made once at start-up; the tile memory manager they register with deletes them.
#pragma once

class TString;
class TTileMemoryManager;
class TTileStore;

/// Makes the small store (4, 32767, 4096) and the large store (8, 32767, 8192) in the image
/// module's scratch folder under its tile memory manager, and keeps the module's shared store
/// as the default store. Once at start-up, after the image module's launch made that store.
void CreateRenderTileStores();
/// The same over `manager`, `scratchFolder` and `mainStore`: for runs without the image module's
/// application (tests, the fuzzer).
void CreateRenderTileStores(TTileMemoryManager* manager, const TString& scratchFolder, TTileStore* mainStore);
/// The matching call at shutdown: the manager deletes its stores, so this only forgets them
/// (and deletes stores made without a manager).
void DeleteRenderTileStores();
/// Null before `CreateRenderTileStores`.
TTileStore* GetSmallTileStore();
TTileStore* GetLargeTileStore();
TTileStore* GetDefaultTileStore();
