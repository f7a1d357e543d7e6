// foundation/tests/support/OSThreadingScope.h - turns OS threading on for a test, so that locks
// and worker threads are real.
#pragma once

#include "foundation/Threads.h"

#include <cstdlib>
#include <string>

/// Sets NUMBER_OF_PROCESSORS to `processors` and starts threading with OS threads allowed; on
/// exit disposes threading and puts the variable back as it was.
class OSThreadingScope {
public:
    explicit OSThreadingScope(const char* processors = "8") {
        const char* old = std::getenv("NUMBER_OF_PROCESSORS");
        fHadValue = old != nullptr;
        if (old) fSaved = old;
        setenv("NUMBER_OF_PROCESSORS", processors, 1);
        InitThreading(OSThreadsAllowed::Yes);
    }
    ~OSThreadingScope() {
        DisposeThreading();
        if (fHadValue)
            setenv("NUMBER_OF_PROCESSORS", fSaved.c_str(), 1);
        else
            unsetenv("NUMBER_OF_PROCESSORS");
    }
    OSThreadingScope(const OSThreadingScope&) = delete;
    OSThreadingScope& operator=(const OSThreadingScope&) = delete;

private:
    bool fHadValue = false;
    std::string fSaved;
};
