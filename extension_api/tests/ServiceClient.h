/* extension_api/tests/ServiceClient.h: the factory, menu, command and thread services and the
 * synchronisation objects as an extension written in C sees them: tables of function pointers in
 * their published order, the object's first word pointing at its table (ServiceClient.c); and a
 * command and a tracker written in C that record what the host calls. The C++ tests call through
 * these tables as a C client would. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t SvcHRESULT;

typedef struct SvcObject SvcObject;
/** The three operations every interface starts with. */
typedef struct {
    SvcHRESULT (*QueryInterface)(SvcObject* self, const void* iid, void** object);
    uint32_t (*AddRef)(SvcObject* self);
    uint32_t (*Release)(SvcObject* self);
} SvcUnknownTable;
struct SvcObject {
    const SvcUnknownTable* table;
};

/** The identities the client asks for. */
typedef enum {
    kSvcHostServices,
    kSvcFactoryServices,
    kSvcMenuServices,
    kSvcCommandServices,
    kSvcThreadServices,
    kSvcCriticalSection,
    kSvcThreadLocal,
    kSvcSemaphore,
    kSvcSharedCounter,
    kSvcSceneNode,
    kSvcLightNode,
    kSvcUnknown
} SvcIdentity;

/** Position 0 of `object` asked for `which`: the answer with its reference, or null. */
void* SvcQuery(void* object, SvcIdentity which);
/** The identity record of `which` (16 bytes). */
const void* SvcIdentityOf(SvcIdentity which);

#define SVC_UNKNOWN(Self)                                                  \
    SvcHRESULT (*QueryInterface)(Self * self, const void* iid, void** object); \
    uint32_t (*AddRef)(Self * self);                                       \
    uint32_t (*Release)(Self * self);

typedef struct SvcFactory SvcFactory;
typedef struct {
    SVC_UNKNOWN(SvcFactory)
    SvcHRESULT (*CreateInstance)(SvcFactory* self, const void* classId, void* outer, uint32_t context,
                                 const void* iid, void** object);
    SvcHRESULT (*NewComponent)(SvcFactory* self, uint32_t family, uint32_t id, void** component);
    SvcHRESULT (*NewPluginPrimitive)(SvcFactory* self, uint32_t id, void** primitive);
    SvcHRESULT (*NewLight)(SvcFactory* self, uint32_t type, void** light);
    SvcHRESULT (*NewCamera)(SvcFactory* self, uint32_t type, void** camera);
} SvcFactoryTable;
struct SvcFactory {
    const SvcFactoryTable* table;
};

typedef void (*SvcClipboardRelease)(void* data);
typedef struct SvcMenu SvcMenu;
typedef struct {
    SVC_UNKNOWN(SvcMenu)
    SvcHRESULT (*EnableCheckCommand)(SvcMenu* self, int32_t command, uint8_t enable, uint8_t check);
    SvcHRESULT (*EnableCommand)(SvcMenu* self, int32_t command, uint8_t enable);
    SvcHRESULT (*DeleteMenuItems)(SvcMenu* self, int32_t menu, int32_t first);
    SvcHRESULT (*InsertMenuItem)(SvcMenu* self, int32_t menu, const char* text, int32_t position, int32_t command);
    SvcHRESULT (*AddSubmenu)(SvcMenu* self, int32_t parent, const char* title, int32_t menuId, int32_t position);
    SvcHRESULT (*GetClipboard)(SvcMenu* self, uint32_t kind, void** data);
    SvcHRESULT (*SetClipboard)(SvcMenu* self, uint32_t kind, void* data, SvcClipboardRelease release);
    SvcHRESULT (*SetToolState)(SvcMenu* self, int32_t tool, int32_t enabled, int32_t marked);
} SvcMenuTable;
struct SvcMenu {
    const SvcMenuTable* table;
};

typedef struct SvcCommands SvcCommands;
typedef struct {
    SVC_UNKNOWN(SvcCommands)
    SvcHRESULT (*PostCommand)(SvcCommands* self, void* command, int32_t number, void* view);
    SvcHRESULT (*PostTracker)(SvcCommands* self, void* tracker, int32_t number, void* target, void* view,
                              const int32_t* start);
    uint8_t (*IsAltKeyDown)(SvcCommands* self);
    uint8_t (*IsShiftKeyDown)(SvcCommands* self);
    uint8_t (*IsCtrlKeyDown)(SvcCommands* self);
} SvcCommandsTable;
struct SvcCommands {
    const SvcCommandsTable* table;
};

typedef struct SvcThreads SvcThreads;
typedef struct SvcSection SvcSection;
typedef struct SvcLocal SvcLocal;
typedef struct SvcSemaphore SvcSemaphore;
typedef struct SvcCounter SvcCounter;
typedef struct {
    SVC_UNKNOWN(SvcThreads)
    SvcSection* (*NewCriticalSection)(SvcThreads* self);
    SvcLocal* (*NewThreadLocal)(SvcThreads* self);
    SvcSemaphore* (*NewSemaphore)(SvcThreads* self, int32_t maximum, int32_t initial);
    int32_t (*GetProcessorCount)(SvcThreads* self);
    uint8_t (*SupportsThreads)(SvcThreads* self);
    SvcCounter* (*NewSharedCounter)(SvcThreads* self);
    SvcLocal* (*NewReleasingThreadLocal)(SvcThreads* self);
} SvcThreadsTable;
struct SvcThreads {
    const SvcThreadsTable* table;
};

typedef struct {
    SVC_UNKNOWN(SvcSection)
    SvcHRESULT (*Enter)(SvcSection* self);
    SvcHRESULT (*Leave)(SvcSection* self);
} SvcSectionTable;
struct SvcSection {
    const SvcSectionTable* table;
};

typedef struct {
    SVC_UNKNOWN(SvcLocal)
    intptr_t (*Get)(SvcLocal* self);
    SvcHRESULT (*Set)(SvcLocal* self, intptr_t value);
} SvcLocalTable;
struct SvcLocal {
    const SvcLocalTable* table;
};

typedef struct {
    SVC_UNKNOWN(SvcSemaphore)
    SvcHRESULT (*Signal)(SvcSemaphore* self);
    uint8_t (*Wait)(SvcSemaphore* self, int32_t wait);
} SvcSemaphoreTable;
struct SvcSemaphore {
    const SvcSemaphoreTable* table;
};

typedef struct {
    SVC_UNKNOWN(SvcCounter)
    SvcHRESULT (*SetValue)(SvcCounter* self, int32_t value);
    int32_t (*GetValue)(SvcCounter* self);
    SvcHRESULT (*Increment)(SvcCounter* self);
    SvcHRESULT (*Decrement)(SvcCounter* self);
} SvcCounterTable;
struct SvcCounter {
    const SvcCounterTable* table;
};

/** The number of operations of each table above, in order: factory, menu, command, thread
 * services, critical section, thread-local, semaphore, counter. */
int32_t SvcOperations(int32_t table);

/** A command written in C: counts what the host calls and answers what the test set. */
typedef struct SvcCommand {
    const void* table;
    uint32_t count;
    int32_t doIt, undoIt, redoIt, getName, released;
    uint8_t canUndo, causesChange;
    void* viewToRedraw;
    char name[64];
} SvcCommand;
/** A command with count 1, undoable and changing, named `name`. */
void SvcInitCommand(SvcCommand* command, const char* name, void* viewToRedraw);

/** One tracking step as a tracker written in C saw it. */
typedef struct {
    int32_t phase;
    void* port;
    int32_t current[2];
    int32_t constrainedBefore; /* TrackConstrain calls before this step */
} SvcTrackStep;

typedef struct SvcTracker SvcTracker;
/** Called at every TrackMouse step, after it is recorded (the test moves the mouse there). */
typedef void (*SvcTrackHook)(SvcTracker* tracker, int32_t step);
struct SvcTracker {
    const void* table;
    uint32_t count;
    int32_t doIt, released, constrain;
    int32_t abortAtStep; /* TrackMouse answers E_ABORT at this step (1-based; 0: never) */
    int32_t steps;
    SvcTrackStep step[16];
    SvcTrackHook hook;
    void* hookData;
};
/** A tracker with count 1 that cannot undo and changes nothing. */
void SvcInitTracker(SvcTracker* tracker, SvcTrackHook hook, void* hookData);

#ifdef __cplusplus
}
#endif
