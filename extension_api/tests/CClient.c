/* extension_api/tests/CClient.c: an extension written in C. It knows the host's interfaces only as
 * tables of function pointers in their published order: the object's first word points at the
 * table, and every operation takes the object first. */
#include <stddef.h>
#include <stdint.h>

/* Drives the host's interfaces from plain C by calling through hand-declared function tables,
   which exercises the binary layout without any C++ declarations. The entry points take host
   objects as untyped pointers, cast them to a struct whose first word is the table, and pass the
   object back as the first argument of every call. One writes through a token stream, one creates
   and queries a file stream, one raises a failure through the host, and the last three report how
   many entries each table declares. */
typedef int32_t HRESULT;

/* The fields take 4 + 2 + 2 + 8 = 16 bytes with no padding, so the host can read a pointer to this
   struct as its own IID. */
typedef struct {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} Guid;

/* {5C9601A9-7CC3-101C-885F-04021C007002}: the file stream class; {5C9601A8-...}: IFileStream. */
static const Guid kFileStreamClass = {0x5C9601A9, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/* Differs from the class identity only in the last digit of the first field, A8 against A9.
   CreateInstance takes the class first and the interface later, so swapping the two still
   compiles. */
static const Guid kFileStreamInterface = {0x5C9601A8, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

typedef struct TokenStream TokenStream;
/* Position is the whole contract: a call goes to whatever the host has at that index, so an entry
   inserted, dropped or moved silently redirects every later one. The first three entries are the
   IUnknown operations, and the rest follow the order of the C++ overrides. */
typedef struct {
    HRESULT (*QueryInterface)(TokenStream* self, const Guid* iid, void** object);
    uint32_t (*AddRef)(TokenStream* self);
    uint32_t (*Release)(TokenStream* self);
    int32_t (*ReadOpenBrace)(TokenStream* self);
    int32_t (*ReadCloseBrace)(TokenStream* self);
    int32_t (*ReadLong)(TokenStream* self, int32_t* value);
    int32_t (*ReadFloat)(TokenStream* self, float* value);
    int32_t (*ReadFloat2)(TokenStream* self, float* first, float* second);
    int32_t (*ReadFloat3)(TokenStream* self, float* first, float* second, float* third);
    int32_t (*ReadLongs)(TokenStream* self, int32_t count, int32_t* values);
    int32_t (*ReadOSType)(TokenStream* self, uint32_t* code);
    int32_t (*ReadString)(TokenStream* self, char* text);
    int32_t (*ReadToken)(TokenStream* self, char* text);
    uint8_t (*IsCloseBrace)(TokenStream* self, const char* text);
    int32_t (*TextToOSType)(TokenStream* self, const char* text, uint32_t* code);
    int32_t (*SkipValue)(TokenStream* self);
    int32_t (*BeginBlock)(TokenStream* self, uint32_t key);
    int32_t (*EndBlock)(TokenStream* self);
    int32_t (*WriteLong)(TokenStream* self, int32_t value);
    int32_t (*WriteFloat)(TokenStream* self, float value);
    int32_t (*WriteFloat2)(TokenStream* self, float first, float second);
    int32_t (*WriteFloat3)(TokenStream* self, float first, float second, float third);
    int32_t (*WriteLongs)(TokenStream* self, int32_t count, const int32_t* values);
    int32_t (*WriteKey)(TokenStream* self, uint32_t key);
    int32_t (*WriteString)(TokenStream* self, const char* text);
    int32_t (*WriteIndent)(TokenStream* self);
} TokenStreamTable;
/* Only the table pointer is declared. Whatever follows it belongs to the host's object, so this
   struct must not be copied or have its size taken as the object's. */
struct TokenStream {
    const TokenStreamTable* table;
};

typedef struct FileStream FileStream;
/* The same positional rule holds here. The three flag queries return uint8_t rather than int32_t,
   and the return types must match the host's for the result to be read correctly. */
typedef struct {
    HRESULT (*QueryInterface)(FileStream* self, const Guid* iid, void** object);
    uint32_t (*AddRef)(FileStream* self);
    uint32_t (*Release)(FileStream* self);
    int32_t (*Open)(FileStream* self, const char* path, uint32_t mode);
    int32_t (*GetPosition)(FileStream* self);
    int32_t (*Seek)(FileStream* self, int32_t offset, int32_t mode);
    int32_t (*Read)(FileStream* self, void* buffer, int32_t count);
    int32_t (*Write)(FileStream* self, const void* buffer, int32_t count);
    int32_t (*ExtendLength)(FileStream* self, int32_t count);
    int32_t (*ReadByte)(FileStream* self, uint8_t* byte);
    int32_t (*ReadUpTo)(FileStream* self, char* buffer, int32_t size, int32_t delimiter);
    int32_t (*ReadLine)(FileStream* self, char* buffer, int32_t size);
    int32_t (*ReadLong)(FileStream* self, int32_t* value);
    int32_t (*ReadDouble)(FileStream* self, double* value);
    int32_t (*WriteByte)(FileStream* self, uint8_t byte);
    int32_t (*WriteCString)(FileStream* self, const char* text);
    int32_t (*WriteLine)(FileStream* self, const char* text);
    int32_t (*WriteNewLine)(FileStream* self);
    int32_t (*WriteLong)(FileStream* self, int32_t value);
    int32_t (*WriteDouble)(FileStream* self, double value);
    int32_t (*Unread)(FileStream* self, int32_t character);
    uint8_t (*IsGood)(FileStream* self);
    uint8_t (*HasError)(FileStream* self);
    uint8_t (*AtEnd)(FileStream* self);
    int32_t (*SetFileInfo)(FileStream* self, uint32_t first, uint32_t second);
    int32_t (*GetFileLength)(FileStream* self);
} FileStreamTable;
struct FileStream {
    const FileStreamTable* table;
};

/* The host services up to CreateInstance and the API version; every position has its slot. */
typedef struct HostServices HostServices;
/* A placeholder type for entries this client doesn't call: it keeps their place in the table
   without stating a signature. Before calling one, replace its slot with the real prototype at the
   same position. */
typedef void (*Slot)(void);
typedef struct {
    HRESULT (*QueryInterface)(HostServices* self, const Guid* iid, void** object);
    uint32_t (*AddRef)(HostServices* self);
    uint32_t (*Release)(HostServices* self);
    /* These nine slots fill indexes 3 to 11 after the IUnknown operations, which puts RaiseFailure
       at index 12. The numbers in the reserved names are zero-based indexes too: reserved7 is the
       fifth slot here, 3 + 4 = 7. */
    Slot yield, getTickCount, getRandom, setRandomSeed, reserved7, beginProgress, updateProgress,
        setProgressStep, endProgress;
    HRESULT (*RaiseFailure)(HostServices* self, int32_t error, int32_t message);
    Slot getTopHandler, getCatchFailure, allocBlock, newZeroedBlock, resizeBlock, freeBlock;
    /* Index 19: 13 entries up to RaiseFailure and then six slots. */
    HRESULT (*CreateInstance)(HostServices* self, const Guid* classId, void* outer, uint32_t context,
                              const Guid* iid, void** object);
    Slot refreshObject, getVersion;
    /* Index 22, after the two slots that follow CreateInstance; reserved24 below then lands on
       index 24, which is a quick check of the order. */
    int32_t (*GetAPIVersion)(HostServices* self);
    Slot getIndexedString, reserved24, reserved25, reserved26, newAnimValue, readAnimValue, writeAnimValue,
        getHostInfo, newTweener, alert, reserved33, reserved34, beginImportReport, addImportReportLine,
        showImportReport, getInterfaceColor, writeTweener, readTweener, poseDialog, openModuleWindow,
        chooseFileToOpen, chooseFileToSave, getComponentResource, enterComponentResources,
        leaveComponentResources, getSelectedNode;
} HostServicesTable;
struct HostServices {
    const HostServicesTable* table;
};

/* `tokenStream` must be the interface pointer itself, since its first word is read as the table.
   The value is written even when the key reports a nonzero result, and the two results are added,
   so 1 and 1 come back as 2. */
int32_t CClientWriteKeyAndLong(void* tokenStream, uint32_t key, int32_t value) {
    TokenStream* stream = (TokenStream*)tokenStream;
    int32_t result = stream->table->WriteKey(stream, key);
    return result + stream->table->WriteLong(stream, value);
}

/* As CClient.h declares it for the test. */
typedef struct CClientFileState {
    /* The field order and widths must match the declaration in CClient.h, because this file
       declares the struct again and the compiler can't compare the two. */
    int32_t position;
    uint8_t isGood;
    uint8_t hasError;
    uint8_t atEnd;
} CClientFileState;

int32_t CClientDescribeNewFileStream(void* hostServices, CClientFileState* state) {
    HostServices* host = (HostServices*)hostServices;
    FileStream* file = NULL;
    /* The null outer asks for an object that isn't aggregated. The new object arrives with one
       reference, which this function must give back. */
    HRESULT result = host->table->CreateInstance(host, &kFileStreamClass, NULL, 1, &kFileStreamInterface,
                                                 (void**)&file);
    /* On this path `state` keeps whatever the caller put in it, so its fields mean something only
       after a successful creation. */
    if (result != 0 || !file) return result;
    /* Open has not been called, so these four answers describe a stream object that has no file
       yet. */
    state->position = file->table->GetPosition(file);
    state->isGood = file->table->IsGood(file);
    state->hasError = file->table->HasError(file);
    state->atEnd = file->table->AtEnd(file);
    /* Gives back the only reference, which deletes the object; the state was copied out
       beforehand. */
    file->table->Release(file);
    return result;
}

void CClientRaiseThroughHost(void* hostServices, int32_t error, int32_t* reachedAfter) {
    HostServices* host = (HostServices*)hostServices;
    /* The store after this call runs only if RaiseFailure returns. When the host leaves by
       unwinding through this C frame, `reachedAfter` keeps the caller's value, which lets the
       caller tell the two apart. */
    host->table->RaiseFailure(host, error, 0);
    *reachedAfter = 1;
}

/* Every member is a function pointer, so the table's size divided by one pointer's size is the
   entry count: with 8-byte pointers, 208 / 8 = 26. */
int32_t CClientTokenStreamOperations(void) {
    return (int32_t)(sizeof(TokenStreamTable) / sizeof(void (*)(void)));
}

/* Also 26, counting the three IUnknown operations. */
int32_t CClientFileStreamOperations(void) {
    return (int32_t)(sizeof(FileStreamTable) / sizeof(void (*)(void)));
}

/* The untyped slots count like the typed entries, giving 49, with getSelectedNode last at index
   48. */
int32_t CClientHostServicesOperations(void) {
    return (int32_t)(sizeof(HostServicesTable) / sizeof(void (*)(void)));
}
