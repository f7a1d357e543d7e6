/* extension_api/tests/HostClient.c: an extension written in C. It knows the host services only as
 * a table of function pointers in their published order: the object's first word points at the
 * table, and every operation takes the object first. */
#include <stdint.h>
#include <string.h>


/* Named ahead of its definition because the table's functions take the object, and the object
   points back at the table. */
typedef struct WholeHost WholeHost;
/* Stands in the table for an operation this client does not call. Only its size counts, since it
   keeps the later operations at their positions; it must be given its real signature before anyone
   calls through it. */
typedef void (*HostSlot)(void);
typedef void (*HostDialogCallback)(int32_t event, uint32_t source, const void* record, void* userData, void* client);

/* The order is the contract: a field added, dropped or moved shifts each one after it, and calls
   then land in the wrong operation with no word from the compiler. Counting from 0, `Reserved7` is
   at 7, `raiseFailure` at 12, `createInstance` at 19 and `GetSelectedNode` at 48. */
typedef struct {
    HostSlot queryInterface, addRef, release, yield, getTickCount;
    int32_t (*GetRandom)(WholeHost* self);
    int32_t (*SetRandomSeed)(WholeHost* self, int32_t seed);
    int32_t (*Reserved7)(WholeHost* self);
    /* Twelve positions, 8 to 19, in one declaration. */
    HostSlot beginProgress, updateProgress, setProgressStep, endProgress, raiseFailure, getTopHandler, getCatchFailure,
        allocBlock, newZeroedBlock, resizeBlock, freeBlock, createInstance;
    int32_t (*RefreshObject)(WholeHost* self, void* node);
    int32_t (*GetVersion)(WholeHost* self, int32_t* major, int32_t* minor, char* stage, int32_t* build);
    HostSlot getAPIVersion;
    int32_t (*GetIndexedString)(WholeHost* self, char* text, int32_t id, int32_t index);
    int32_t (*Reserved24)(WholeHost* self);
    int32_t (*Reserved25)(WholeHost* self);
    int32_t (*Reserved26)(WholeHost* self);
    HostSlot newAnimValue;
    /* Answers the value itself as a pointer, where its neighbour `WriteAnimValue` answers a result
       code. */
    void* (*ReadAnimValue)(WholeHost* self, void* stream);
    int32_t (*WriteAnimValue)(WholeHost* self, void* value, void* stream);
    int32_t (*GetHostInfo)(WholeHost* self, void* value, uint32_t selector);
    HostSlot newTweener;
    int32_t (*Alert)(WholeHost* self, int32_t id, const char* text0, const char* text1, const char* text2);
    int32_t (*Reserved33)(WholeHost* self, int32_t value);
    int32_t (*Reserved34)(WholeHost* self, int32_t value);
    HostSlot beginImportReport, addImportReportLine, showImportReport;
    int32_t (*GetInterfaceColor)(WholeHost* self, int32_t kind, uint16_t* rgb);
    HostSlot writeTweener, readTweener;
    uint32_t (*PoseDialog)(WholeHost* self, int16_t viewId, void* params, HostDialogCallback callback, void* client);
    int32_t (*OpenModuleWindow)(WholeHost* self, uint32_t family, void* object, void* parent, void** window);
    int32_t (*ChooseFileToOpen)(WholeHost* self, char* path, uint32_t* fileType);
    int32_t (*ChooseFileToSave)(WholeHost* self, char* path, void* unused);
    int32_t (*GetComponentResource)(WholeHost* self, uint32_t family, uint32_t id, uint32_t type, void** data);
    int32_t (*EnterComponentResources)(WholeHost* self, uint32_t family, uint32_t id, void** guard);
    int32_t (*LeaveComponentResources)(WholeHost* self, void* guard);
    int32_t (*GetSelectedNode)(WholeHost* self, void** node);
} WholeHostTable;
/* Only the first word is described, so the object may be used through a pointer but never copied
   or measured with `sizeof`. */
struct WholeHost {
    const WholeHostTable* table;
};

/* As HostClient.h declares it for the test. */
typedef struct HostClientDialogEvent {
    /* Counted up and never reset here, so the caller has to clear the struct before the dialog is
       posed. The layout must match the header's field for field, as the test reads what this file
       writes. */
    int32_t calls;
    int32_t event;
    uint32_t source;
    uint8_t record[44];
    void* userData;
    void* client;
} HostClientDialogEvent;

/* `client` is the event struct handed to `PoseDialog`. Each call overwrites the last one's
   details, so after several calls `calls` tells how many came and the other fields describe the
   latest. */
static void HostRecordDialogEvent(int32_t event, uint32_t source, const void* record, void* userData, void* client) {
    HostClientDialogEvent* recorded = (HostClientDialogEvent*)client;
    ++recorded->calls;
    recorded->event = event;
    recorded->source = source;
    /* Copies the bytes instead of keeping the pointer, so they can be read after the callback has
       returned. It takes 44 bytes whatever the event, so `record` must point at no fewer. */
    memcpy(recorded->record, record, sizeof recorded->record);
    recorded->userData = userData;
    recorded->client = client;
}

/* Each field is one function pointer, so the size of the table divided by that of one slot is the
   number of operations: 49, for positions 0 to 48. */
int32_t HostClientOperations(void) {
    return (int32_t)(sizeof(WholeHostTable) / sizeof(HostSlot));
}

/* Seeds first, so the number answered depends on `seed` and not on earlier draws. The result of
   the seeding is dropped. */
int32_t HostClientRandomAfterSeed(void* host, int32_t seed) {
    WholeHost* self = (WholeHost*)host;
    self->table->SetRandomSeed(self, seed);
    return self->table->GetRandom(self);
}

/* Fills `results` in table order, from positions 7, 24, 25, 26, 33 and 34. C does not check the
   array's length, so the caller must supply six places; the last two operations also take a value,
   here 5. */
void HostClientReserved(void* host, int32_t results[6]) {
    WholeHost* self = (WholeHost*)host;
    results[0] = self->table->Reserved7(self);
    results[1] = self->table->Reserved24(self);
    results[2] = self->table->Reserved25(self);
    results[3] = self->table->Reserved26(self);
    results[4] = self->table->Reserved33(self, 5);
    results[5] = self->table->Reserved34(self, 5);
}

/* Like the other calls here, it casts `host` without a check: it must be the `IHostServices`
   pointer itself, as a pointer to another base of the same object would lead to another table. */
int32_t HostClientRefreshObject(void* host, void* node) {
    WholeHost* self = (WholeHost*)host;
    return self->table->RefreshObject(self, node);
}

int32_t HostClientGetVersion(void* host, int32_t* major, int32_t* minor, char* stage, int32_t* build) {
    WholeHost* self = (WholeHost*)host;
    return self->table->GetVersion(self, major, minor, stage, build);
}

/* No length goes along with `text`, so the buffer must be large enough for what the host writes. */
int32_t HostClientGetIndexedString(void* host, char* text, int32_t id, int32_t index) {
    WholeHost* self = (WholeHost*)host;
    return self->table->GetIndexedString(self, text, id, index);
}

/* `value` has no type here; what it must point at depends on `selector`, and the compiler cannot
   check the match. */
int32_t HostClientGetHostInfo(void* host, void* value, uint32_t selector) {
    WholeHost* self = (WholeHost*)host;
    return self->table->GetHostInfo(self, value, selector);
}

int32_t HostClientAlert(void* host, int32_t id, const char* text0, const char* text1, const char* text2) {
    WholeHost* self = (WholeHost*)host;
    return self->table->Alert(self, id, text0, text1, text2);
}

int32_t HostClientGetInterfaceColor(void* host, int32_t kind, uint16_t* rgb) {
    WholeHost* self = (WholeHost*)host;
    return self->table->GetInterfaceColor(self, kind, rgb);
}

/* `event` goes along as the client pointer even when `withCallback` is 0, but then this file
   writes nothing into it. */
uint32_t HostClientPoseDialog(void* host, int16_t viewId, void* params, int32_t withCallback,
                              HostClientDialogEvent* event) {
    WholeHost* self = (WholeHost*)host;
    return self->table->PoseDialog(self, viewId, params, withCallback ? &HostRecordDialogEvent : NULL, event);
}

int32_t HostClientOpenModuleWindow(void* host, uint32_t family, void* object, void* parent, void** window) {
    WholeHost* self = (WholeHost*)host;
    return self->table->OpenModuleWindow(self, family, object, parent, window);
}

int32_t HostClientChooseFileToOpen(void* host, char* path, uint32_t* fileType) {
    WholeHost* self = (WholeHost*)host;
    return self->table->ChooseFileToOpen(self, path, fileType);
}

/* The operation's last parameter has no counterpart in this function and is passed as NULL. */
int32_t HostClientChooseFileToSave(void* host, char* path) {
    WholeHost* self = (WholeHost*)host;
    return self->table->ChooseFileToSave(self, path, NULL);
}

int32_t HostClientGetComponentResource(void* host, uint32_t family, uint32_t id, uint32_t type, void** data) {
    WholeHost* self = (WholeHost*)host;
    return self->table->GetComponentResource(self, family, id, type, data);
}

/* Writes the guard through `guard`; the caller keeps it and hands it to
   `HostClientLeaveComponentResources` to end the access. */
int32_t HostClientEnterComponentResources(void* host, uint32_t family, uint32_t id, void** guard) {
    WholeHost* self = (WholeHost*)host;
    return self->table->EnterComponentResources(self, family, id, guard);
}

int32_t HostClientLeaveComponentResources(void* host, void* guard) {
    WholeHost* self = (WholeHost*)host;
    return self->table->LeaveComponentResources(self, guard);
}

/* The node comes back through `node`; the answer is the host's result code. */
int32_t HostClientGetSelectedNode(void* host, void** node) {
    WholeHost* self = (WholeHost*)host;
    return self->table->GetSelectedNode(self, node);
}

int32_t HostClientWriteAnimValue(void* host, void* value, void* tokenStream) {
    WholeHost* self = (WholeHost*)host;
    return self->table->WriteAnimValue(self, value, tokenStream);
}

void* HostClientReadAnimValue(void* host, void* tokenStream) {
    WholeHost* self = (WholeHost*)host;
    return self->table->ReadAnimValue(self, tokenStream);
}
