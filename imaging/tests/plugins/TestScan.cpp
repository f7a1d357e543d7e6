// A filter library whose entries do nothing; the scan tests read its resources.
#include "interfaces/PlugInInterface.h"

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT1(int16_t, void*, intptr_t*,
                                                                   PlugInResult* result) {
    *result = kPlugInNoError;
}

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT3(int16_t, void*, intptr_t*,
                                                                   PlugInResult* result) {
    *result = kPlugInNoError;
}
