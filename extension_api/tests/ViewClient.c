/* extension_api/tests/ViewClient.c: an extension written in C reaching the view services. */
#include "extension_api/tests/ViewClient.h"

#include <stddef.h>

/* Reaches the host's view services from plain C by calling through function tables, with the
   object passed again as the first argument, and measures both published tables for the tests. */
typedef struct {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} ViewGuid;

static const ViewGuid kViewServices = {0x4926F780, 0xBA0F, 0x11CF, {0x99, 0x09, 0x00, 0x40, 0x05, 0x22, 0xBF, 0xCC}};

typedef struct Host Host;
typedef struct {
    ViewHRESULT (*QueryInterface)(Host* self, const ViewGuid* iid, void** object);
    uint32_t (*AddRef)(Host* self);
    uint32_t (*Release)(Host* self);
} HostTable;
struct Host {
    const HostTable* table;
};

ViewServices* ViewClientServices(void* hostServices) {
    Host* host = (Host*)hostServices;
    ViewServices* services = NULL;
    if (host->table->QueryInterface(host, &kViewServices, (void**)&services) != 0) return NULL;
    /* Balances the reference QueryInterface took, so callers get a borrowed pointer and must not
       release it themselves. */
    services->table->Release(services);
    return services;
}

int32_t ViewClientViewServicesOperations(void) {
    /* Every member is one function pointer: with 8-byte pointers, 280 / 8 gives 35. */
    return (int32_t)(sizeof(ViewServicesTable) / sizeof(void (*)(void)));
}

int32_t ViewClientDrawPortOperations(void) {
    return (int32_t)(sizeof(DrawPortTable) / sizeof(void (*)(void)));
}
