/* extension_api/tests/SceneClient.c - the scene and scene node interfaces as a C extension sees
 * them: tables of function pointers in the interfaces' order, every operation called by its
 * position with the interface pointer first. */
#include <stdint.h>

/* Declared here as a signed 32-bit integer, so the file needs no header beyond stdint.h. */
typedef int32_t HRESULT;
/* Left incomplete on purpose of use: the tables only pass pointers to it, so its layout is not
   needed. */
typedef struct SceneClientGuid SceneClientGuid;

/* IScene, positions 0 to 13. */
typedef struct SceneClientSceneTable {
    /* Member order is the contract, as a call finds its function by offset alone. With 8-byte
       pointers, GetObjectCount at position 13 is read from byte 104. Adding, dropping or moving a
       member would send later calls to another function without a compile error. */
    HRESULT (*QueryInterface)(void* self, const SceneClientGuid* iid, void** object);
    uint32_t (*AddRef)(void* self);
    uint32_t (*Release)(void* self);
    int32_t (*GetMasterCount)(void* self);
    void* (*GetMaster)(void* self, int32_t position);
    void* (*FindMaster)(void* self, const char* name);
    HRESULT (*AddMaster)(void* self, void* master);
    HRESULT (*RemoveMaster)(void* self, void* master);
    HRESULT (*NotifyInstances)(void* self, void* master);
    void* (*GetTreeRoot)(void* self);
    HRESULT (*SetTreeRoot)(void* self, void* root);
    HRESULT (*CreateTreeRoot)(void* self);
    void* (*FindNode)(void* self, const char* name);
    int32_t (*GetObjectCount)(void* self);
} SceneClientSceneTable;

/* ISceneNode, positions 0 to 37. */
typedef struct SceneClientNodeTable {
    /* The same three operations open both tables. Members that are not called here must still
       stay, because they hold the place of those behind them: GetPathName is reached only if 37
       entries precede it. */
    HRESULT (*QueryInterface)(void* self, const SceneClientGuid* iid, void** object);
    uint32_t (*AddRef)(void* self);
    uint32_t (*Release)(void* self);
    HRESULT (*SetScene)(void* self, void* scene);
    void* (*GetScene)(void* self);
    HRESULT (*SetName)(void* self, const char* name);
    HRESULT (*GetName)(void* self, char* name);
    void* (*GetFirstChild)(void* self);
    void* (*GetLastChild)(void* self);
    void* (*GetPreviousSibling)(void* self);
    void* (*GetNextSibling)(void* self);
    void* (*GetParent)(void* self);
    void* (*Remove)(void* self);
    HRESULT (*InsertFirstChild)(void* self, void* child);
    HRESULT (*AppendChild)(void* self, void* child);
    HRESULT (*InsertBefore)(void* self, void* node);
    HRESULT (*InsertAfter)(void* self, void* node);
    HRESULT (*GetTransform)(void* self, void* transform);
    HRESULT (*SetTransform)(void* self, const void* transform);
    HRESULT (*GetGlobalTransform)(void* self, void* transform);
    HRESULT (*SetGlobalTransform)(void* self, const void* transform);
    HRESULT (*GetHotPoint)(void* self, void* point);
    HRESULT (*SetHotPoint)(void* self, const void* point);
    HRESULT (*CenterHotPointInBox)(void* self);
    HRESULT (*CenterHotPoint)(void* self);
    HRESULT (*MoveHotPointGlobal)(void* self, const void* vector);
    void* (*Clone)(void* self, uint8_t deep);
    HRESULT (*GetBoundingBox)(void* self, void* box, int32_t flags);
    HRESULT (*Changed)(void* self);
    HRESULT (*InvalidateSubtree)(void* self);
    HRESULT (*GetAxisScale)(void* self, void* scale);
    HRESULT (*SetAxisScale)(void* self, const void* scale);
    int32_t (*GetFreedomCount)(void* self);
    HRESULT (*GetFreedomInfo)(void* self, int32_t index, void* first, void* second);
    HRESULT (*GetGlobalAxes)(void* self, void* axes, void* origin);
    HRESULT (*EvaluateFreedom)(void* self, int32_t index, const void* point, void* result);
    HRESULT (*RefreshFreedom)(void* self, int32_t index, void* data);
    HRESULT (*GetPathName)(void* self, char* path);
} SceneClientNodeTable;

/* An interface pointer points at its table. */
typedef struct SceneClientInterface {
    /* Untyped because scenes and nodes share this shape; the caller picks the table type. */
    const void* table;
} SceneClientInterface;

/* The cast is unchecked, and `scene` must be a non-null IScene pointer. */
static const SceneClientSceneTable* SceneTableOf(void* scene) {
    return (const SceneClientSceneTable*)((SceneClientInterface*)scene)->table;
}

/* Needs an ISceneNode pointer: a scene's table has 14 entries, so position 37 would lie beyond its
   end. */
static const SceneClientNodeTable* NodeTableOf(void* node) {
    return (const SceneClientNodeTable*)((SceneClientInterface*)node)->table;
}

/* IScene 13. */
int32_t SceneClientObjectCount(void* scene) {
    /* The pointer is used twice, to find the table and as `self`, which C does not pass
       implicitly. */
    return SceneTableOf(scene)->GetObjectCount(scene);
}

/* ISceneNode 37 into `path` (256 bytes). */
HRESULT SceneClientPathName(void* node, char* path) {
    return NodeTableOf(node)->GetPathName(node, path);
}

/* Size divided by one function pointer gives the entry count, 14 here, without needing a scene. A
   caller can compare it with the expected number of operations. */
int32_t SceneClientSceneOperations(void) {
    return (int32_t)(sizeof(SceneClientSceneTable) / sizeof(void (*)(void)));
}

/* Gives 38, positions 0 to 37. */
int32_t SceneClientNodeOperations(void) {
    return (int32_t)(sizeof(SceneClientNodeTable) / sizeof(void (*)(void)));
}
