// scene/ModelerList.cpp
#include "scene/ModelerList.h"

// FIXME: least form until the modelers are built.
OSType ModelerList::FindDefault(OSType) {
    return 0;
}

int32_t ModelerList::CountOfKind(OSType, int32_t) {
    return 0;
}
