/* extension_api/tests/ServiceClient.c: an extension written in C reaching the factory, menu,
 * command and thread services, with a command and a tracker of its own. */
#include "extension_api/tests/ServiceClient.h"

#include <stddef.h>
#include <string.h>

/* The fields take 4 + 2 + 2 + 8 bytes with no padding between them, which gives the 16-byte record
   that QueryInterface receives by address. */
typedef struct {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} SvcGuid;

/* Indexed by SvcIdentity, so the twelve rows must stay in the order of the enumerators; a new
   identity needs its row at the same place. */
static const SvcGuid kIdentities[] = {
    {0x987FDA40, 0x3A0D, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}},
    {0xF3CA8A60, 0x3F55, 0x11D1, {0xA0, 0x9F, 0x00, 0xAA, 0x00, 0xD3, 0x7E, 0x0B}},
    {0x5C9601AA, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}},
    {0x5C9601AB, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}},
    {0x900B69F1, 0x701B, 0x11D0, {0xB2, 0xB5, 0x00, 0xAA, 0x00, 0x4B, 0x60, 0xE7}},
    {0xC31C8180, 0x9FCF, 0x11D0, {0xAC, 0x28, 0x00, 0x60, 0x97, 0x0B, 0xC5, 0x21}},
    {0xC31C8181, 0x9FCF, 0x11D0, {0xAC, 0x28, 0x00, 0x60, 0x97, 0x0B, 0xC5, 0x21}},
    {0xC31C8182, 0x9FCF, 0x11D0, {0xAC, 0x28, 0x00, 0x60, 0x97, 0x0B, 0xC5, 0x21}},
    {0xC31C8183, 0x9FCF, 0x11D0, {0xAC, 0x28, 0x00, 0x60, 0x97, 0x0B, 0xC5, 0x21}},
    {0xD68FEB00, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}},
    {0xE9F9B4A0, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}},
    {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}},
};

const void* SvcIdentityOf(SvcIdentity which) {
    return &kIdentities[which];
}

void* SvcQuery(void* object, SvcIdentity which) {
    /* The cast works for an object of any interface, because its first word points at a table that
       begins with the same three operations. */
    SvcObject* asked = (SvcObject*)object;
    void* answer = NULL;
    /* A nonzero result gives NULL whatever was stored in answer. On success the reference that
       came with the answer passes to the caller, who must release it. */
    if (asked->table->QueryInterface(asked, &kIdentities[which], &answer) != 0) return NULL;
    return answer;
}

int32_t SvcOperations(int32_t table) {
    /* The order is the contract of the index: 0 is the factory, 7 the counter. The argument must
       lie in that range. */
    static const size_t sizes[] = {sizeof(SvcFactoryTable), sizeof(SvcMenuTable),      sizeof(SvcCommandsTable),
                                   sizeof(SvcThreadsTable), sizeof(SvcSectionTable),   sizeof(SvcLocalTable),
                                   sizeof(SvcSemaphoreTable), sizeof(SvcCounterTable)};
    /* The tables hold nothing but function pointers, so size divided by pointer size is the number
       of operations. With 8-byte pointers the critical section's table is 40 bytes, hence 5. */
    return (int32_t)(sizes[table] / sizeof(void (*)(void)));
}

/* The command -------------------------------------------------------------------------------- */

#define kE_NOINTERFACE ((SvcHRESULT)0x80004002)
#define kE_ABORT ((SvcHRESULT)0x80004004)

/* Refuses whatever identity is asked, IUnknown included, and clears the output, so the host can
   use the command only through the pointer it was given. */
static SvcHRESULT CommandQuery(SvcCommand* self, const void* iid, void** object) {
    (void)self;
    (void)iid;
    *object = NULL;
    return kE_NOINTERFACE;
}
static uint32_t CommandAddRef(SvcCommand* self) {
    return ++self->count;
}
/* Frees nothing at 0, since the record is the caller's storage; a test can still read the counters
   afterwards. The released field counts calls separately, so one release stays visible whatever
   AddRef did. */
static uint32_t CommandRelease(SvcCommand* self) {
    ++self->released;
    return --self->count;
}
static SvcHRESULT CommandDoIt(SvcCommand* self) {
    ++self->doIt;
    return 0;
}
static SvcHRESULT CommandUndoIt(SvcCommand* self) {
    ++self->undoIt;
    return 0;
}
static SvcHRESULT CommandRedoIt(SvcCommand* self) {
    ++self->redoIt;
    return 0;
}
static uint8_t CommandCausesChange(SvcCommand* self) {
    return self->causesChange;
}
static uint8_t CommandCanUndo(SvcCommand* self) {
    return self->canUndo;
}
static void* CommandViewToRedraw(SvcCommand* self) {
    return self->viewToRedraw;
}
/* The call is counted before the buffer is checked, so a refused call counts too. The name has at
   most 63 characters and a terminator, so the host's buffer needs room for 64. */
static SvcHRESULT CommandGetName(SvcCommand* self, char* name) {
    ++self->getName;
    if (name[0] != 0) return kE_ABORT; /* the buffer must come empty */
    strcpy(name, self->name);
    return 0;
}

/* The host calls by position, so the order of these members is the interface itself. The
   initialiser is positional as well and must be changed together with it. */
static const struct {
    SvcHRESULT (*QueryInterface)(SvcCommand*, const void*, void**);
    uint32_t (*AddRef)(SvcCommand*);
    uint32_t (*Release)(SvcCommand*);
    SvcHRESULT (*DoIt)(SvcCommand*);
    SvcHRESULT (*UndoIt)(SvcCommand*);
    SvcHRESULT (*RedoIt)(SvcCommand*);
    uint8_t (*CausesChange)(SvcCommand*);
    uint8_t (*CanUndo)(SvcCommand*);
    void* (*GetViewToRedraw)(SvcCommand*);
    SvcHRESULT (*GetName)(SvcCommand*, char*);
} kCommandTable = {CommandQuery,        CommandAddRef,  CommandRelease,       CommandDoIt,    CommandUndoIt,
                   CommandRedoIt,       CommandCausesChange, CommandCanUndo, CommandViewToRedraw, CommandGetName};

void SvcInitCommand(SvcCommand* command, const char* name, void* viewToRedraw) {
    /* Clearing the whole record also ends the name: strncpy below copies at most 63 characters and
       adds no terminator to a longer one, so the last byte must already be 0. */
    memset(command, 0, sizeof *command);
    command->table = &kCommandTable;
    /* The single reference belongs to whoever posts the command; when the host gives it back, the
       count reaches 0. */
    command->count = 1;
    command->canUndo = 1;
    command->causesChange = 1;
    command->viewToRedraw = viewToRedraw;
    strncpy(command->name, name, sizeof command->name - 1);
}

/* The tracker -------------------------------------------------------------------------------- */

static SvcHRESULT TrackerQuery(SvcTracker* self, const void* iid, void** object) {
    (void)self;
    (void)iid;
    *object = NULL;
    return kE_NOINTERFACE;
}
static uint32_t TrackerAddRef(SvcTracker* self) {
    return ++self->count;
}
static uint32_t TrackerRelease(SvcTracker* self) {
    ++self->released;
    return --self->count;
}
static SvcHRESULT TrackerDoIt(SvcTracker* self) {
    ++self->doIt;
    return 0;
}
/* Stands in the table for both UndoIt and RedoIt, which succeed without being counted. */
static SvcHRESULT TrackerNothing(SvcTracker* self) {
    (void)self;
    return 0;
}
/* Answers both CausesChange and CanUndo with no. */
static uint8_t TrackerNo(SvcTracker* self) {
    (void)self;
    return 0;
}
static SvcHRESULT TrackerGetName(SvcTracker* self, char* name) {
    (void)self;
    strcpy(name, "Drag");
    return 0;
}
static SvcHRESULT TrackerMouse(SvcTracker* self, void* port, int32_t phase, int32_t* anchor, int32_t* previous,
                               int32_t* current, uint8_t moved) {
    (void)anchor;
    (void)previous;
    (void)moved;
    /* Just the first 16 steps are stored, while steps goes on counting: a 17th call leaves the
       array alone and sets steps to 17. A reader that indexes by steps must allow for this. */
    if (self->steps < 16) {
        SvcTrackStep* step = &self->step[self->steps];
        step->phase = phase;
        step->port = port;
        step->current[0] = current[0];
        step->current[1] = current[1];
        step->constrainedBefore = self->constrain;
    }
    /* Incremented before use, so the first step is number 1 and an abortAtStep of 0 never matches. */
    const int32_t number = ++self->steps;
    /* The hook runs before the answer is chosen, so a change it makes to abortAtStep already
       applies to this step. */
    if (self->hook) self->hook(self, number);
    return number == self->abortAtStep ? kE_ABORT : 0;
}
static SvcHRESULT TrackerFeedback(SvcTracker* self, void* port, int32_t phase, const int32_t* anchor,
                                  const int32_t* previous, const int32_t* current, uint8_t changed, uint8_t show) {
    (void)self, (void)port, (void)phase, (void)anchor, (void)previous, (void)current, (void)changed, (void)show;
    return 0;
}
static void* TrackerViewToRedraw(SvcTracker* self) {
    (void)self;
    return NULL;
}
/* Counts the call and leaves next as it came, so the point is not constrained. TrackerMouse copies
   this running count into each step it stores. */
static SvcHRESULT TrackerConstrain(SvcTracker* self, void* port, int32_t phase, const int32_t* anchor,
                                   const int32_t* previous, int32_t* next, uint8_t moved) {
    (void)port, (void)phase, (void)anchor, (void)previous, (void)next, (void)moved;
    ++self->constrain;
    return 0;
}

/* Called by position like the command's table, but in a different order: GetName comes before
   TrackMouse here, and GetViewToRedraw after TrackFeedback. The two tables are not
   interchangeable. */
static const struct {
    SvcHRESULT (*QueryInterface)(SvcTracker*, const void*, void**);
    uint32_t (*AddRef)(SvcTracker*);
    uint32_t (*Release)(SvcTracker*);
    SvcHRESULT (*DoIt)(SvcTracker*);
    SvcHRESULT (*UndoIt)(SvcTracker*);
    SvcHRESULT (*RedoIt)(SvcTracker*);
    uint8_t (*CausesChange)(SvcTracker*);
    uint8_t (*CanUndo)(SvcTracker*);
    SvcHRESULT (*GetName)(SvcTracker*, char*);
    SvcHRESULT (*TrackMouse)(SvcTracker*, void*, int32_t, int32_t*, int32_t*, int32_t*, uint8_t);
    SvcHRESULT (*TrackFeedback)(SvcTracker*, void*, int32_t, const int32_t*, const int32_t*, const int32_t*, uint8_t,
                                uint8_t);
    void* (*GetViewToRedraw)(SvcTracker*);
    SvcHRESULT (*TrackConstrain)(SvcTracker*, void*, int32_t, const int32_t*, const int32_t*, int32_t*, uint8_t);
} kTrackerTable = {TrackerQuery,    TrackerAddRef, TrackerRelease,  TrackerDoIt,         TrackerNothing,
                   TrackerNothing,  TrackerNo,     TrackerNo,       TrackerGetName,      TrackerMouse,
                   TrackerFeedback, TrackerViewToRedraw, TrackerConstrain};

/* The hook may be null, in which case the steps are merely recorded. hookData is kept for the hook
   and not read by the tracker. */
void SvcInitTracker(SvcTracker* tracker, SvcTrackHook hook, void* hookData) {
    memset(tracker, 0, sizeof *tracker);
    tracker->table = &kTrackerTable;
    tracker->count = 1;
    tracker->hook = hook;
    tracker->hookData = hookData;
}
