// framework/KUIDefaults.cpp - the process-wide UI defaults record.
#include "framework/KUIDefaults.h"

KUIDefaults& GetUIDefaults() {
    static KUIDefaults defaults;
    return defaults;
}
