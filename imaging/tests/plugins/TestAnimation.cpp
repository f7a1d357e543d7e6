// An animation format plug-in for the host tests that records the calls it receives and writes
// the record as its file: "O" for the options phase, "E" for each estimate, "R<n>" and "L<n>" for
// the private calls -1 and -3 with their parameter, and "W<red>" for each written image with the
// red sample of its top-left pixel. Each write's finish writes the whole record so far from the
// start of the file, so the finished file holds every call of the assembly.
#include "interfaces/PlugInInterface.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string gRecord;
uint8_t gPixel[3];

void Note(const char* text) {
    if (!gRecord.empty()) gRecord.push_back(' ');
    gRecord.append(text);
}

void NoteValue(char prefix, long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%c%ld", prefix, value);
    Note(text);
}

PlugInResult Run(int16_t selector, void* block) {
    if (selector == -1 || selector == -3) {
        NoteValue(selector == -1 ? 'R' : 'L', long(reinterpret_cast<intptr_t>(block)));
        return kPlugInNoError;
    }
    if (selector == kSelectorAbout) return kPlugInNoError;
    auto& r = *static_cast<PlugInFormatRecord*>(block);
    switch (selector) {
    case kFormatOptionsStart: {
        PlugInHandle options = r.hostNewHdl(1);
        if (!options) return kPlugInMemoryFull;
        if (r.revertInfo) r.hostDisposeHdl(r.revertInfo);
        r.revertInfo = options;
        Note("O");
        return kPlugInNoError;
    }
    case kFormatEstimateStart:
        Note("E");
        return kPlugInNoError;
    case kFormatWriteStart:
        // Asks for the top-left pixel only.
        r.data = gPixel;
        r.theRect = {0, 0, 1, 1};
        r.loPlane = 0;
        r.hiPlane = 2;
        r.colBytes = 3;
        r.rowBytes = 3;
        r.planeBytes = 1;
        return kPlugInNoError;
    case kFormatWriteContinue:
        r.data = nullptr;
        NoteValue('W', gPixel[0]);
        return kPlugInNoError;
    case kFormatWriteFinish: {
        const int fd = int(r.dataFork);
        if (pwrite(fd, gRecord.data(), gRecord.size(), 0) != ssize_t(gRecord.size())) return -1;
        return kPlugInNoError;
    }
    }
    return kPlugInNoError;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void ENTRYPOINT1(int16_t selector, void* block, intptr_t*,
                                                                   PlugInResult* result) {
    *result = Run(selector, block);
}
