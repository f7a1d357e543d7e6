// Test helper: an application context whose current chain is one resource file built from the
// given resources; the context (and the file) go at the end of the scope.
#pragma once

#include "foundation/AppContext.h"
#include "foundation/tests/ResourceFileBuilder.h"

#include <cstdio>
#include <string>
#include <vector>

class TResourceChain {
public:
    explicit TResourceChain(const std::vector<resource_test::Resource>& resources) {
        InitAppContext(new KAppContext);
        static int serial = 0;
        fPath = resource_test::WriteTempFile(resource_test::BuildResourceFile(resources),
                                             "framework" + std::to_string(++serial) + ".DTA");
        GetAppContext()->SetCurrentChain(OpenResourceFile(fPath.c_str()));
    }
    ~TResourceChain() {
        FreeAppContext();
        std::remove(fPath.c_str());
    }
    TResourceChain(const TResourceChain&) = delete;
    TResourceChain& operator=(const TResourceChain&) = delete;

    KResourceFile* File() const { return GetAppContext()->GetCurrentChain(); }

private:
    std::string fPath;
};
