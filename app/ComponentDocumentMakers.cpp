// app/ComponentDocumentMakers.cpp
#include "app/ComponentDocumentMakers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The table is a function-local static, built on the first call, so a registration made while
// other globals are still being initialised already finds a constructed vector.
std::vector<std::pair<OSType, ComponentDocumentMaker>>& Makers() {
    static std::vector<std::pair<OSType, ComponentDocumentMaker>> makers;
    return makers;
}

BrowserDocumentMaker gBrowserDocumentMaker = nullptr;

} // namespace

void RegisterComponentDocumentMaker(OSType family, ComponentDocumentMaker maker) {
    auto& makers = Makers();
    // Erasing before appending keeps at most one entry per family. With a null maker the erase is
    // all that happens, and for an unknown family that changes nothing.
    std::erase_if(makers, [family](const auto& entry) { return entry.first == family; });
    if (maker) makers.emplace_back(family, maker);
}

ComponentDocumentMaker FindComponentDocumentMaker(OSType family) {
    const auto& makers = Makers();
    const auto found = std::find_if(makers.begin(), makers.end(),
                                    [family](const auto& entry) { return entry.first == family; });
    return found == makers.end() ? nullptr : found->second;
}

void SetBrowserDocumentMaker(BrowserDocumentMaker maker) {
    gBrowserDocumentMaker = maker;
}

BrowserDocumentMaker GetBrowserDocumentMaker() {
    return gBrowserDocumentMaker;
}
