// Test helper: the program's own resource file (built beside the program) as the current chain of
// a fresh application context, for tests of the views its 'View' resources make.
#pragma once

#include "foundation/AppContext.h"
#include "foundation/ResourceFile.h"

/// The program's resource file as the current chain while the scope lives.
class TProgramResources {
public:
    TProgramResources() {
        InitAppContext(new KAppContext);
        GetAppContext()->SetCurrentChain(OpenResourceFile(TESSERA_DTA_PATH));
    }
    ~TProgramResources() { FreeAppContext(); }
    TProgramResources(const TProgramResources&) = delete;
    TProgramResources& operator=(const TProgramResources&) = delete;
};
