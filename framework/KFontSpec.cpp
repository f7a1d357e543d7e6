// framework/KFontSpec.cpp - font specs, 'TxSt' and the measuring port.
#include "framework/KFontSpec.h"

#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"
#include "framework/KPixMap.h"
#include "framework/KPlatform.h"
#include "framework/KPort.h"

#include <cstring>
#include <memory>

namespace {

constexpr OSType kTextStyleType = 'TxSt';
// Style, padding, size and the three colour components come before the name's length byte.
constexpr int32_t kTextStyleFixedBytes = 10;

bool NameIs(const char* name, const char* text) {
    return std::strcmp(name, text) == 0;
}

// The offscreen port that measures text: made on first use and kept for the program's life.
// Not freed here: the platform deletes its remaining ports and pixel maps at its shutdown.
KPixMap* gMeasuringPixMap = nullptr;
KPort* gMeasuringPort = nullptr;

KPort& GetMeasuringPort() {
    if (!gMeasuringPort) {
        std::unique_ptr<KPixMap> pixMap(FailIfNull(NewPixMap()));
        pixMap->Allocate(1, 5, 5, false);
        std::unique_ptr<KPort> port(FailIfNull(NewPort()));
        port->AttachPixMap(pixMap.get(), 0, 0);
        gMeasuringPixMap = pixMap.release();
        gMeasuringPort = port.release();
    }
    return *gMeasuringPort;
}

} // namespace

// KFontSpec Definition

KFontSpec::KFontSpec() = default;

void KFontSpec::Set(const char* name, int16_t size, uint8_t style) {
    SetName(name);
    fSize = size;
    fStyle = style;
    fLineHeight = 0;
}

int16_t KFontSpec::GetLineHeight() {
    if (fLineHeight == 0) fLineHeight = GetFontLineHeight(*this);
    return fLineHeight;
}

void KFontSpec::SetName(const char* name) {
    const size_t length = name ? strnlen(name, kMaxNameLength) : 0;
    std::memcpy(fName, name ? name : "", length);
    std::memset(fName + length, 0, sizeof fName - length);
}

void KFontSpec::SetSize(int16_t size) {
    fSize = size;
    fLineHeight = 0;
}

bool KFontSpec::IsApplicationFont() const {
    return (NameIs(fName, "A") || NameIs(fName, "a")) && (fSize == 0 || fSize == 9);
}

bool KFontSpec::IsSystemFont() const {
    return (fName[0] == 0 || NameIs(fName, "Chicago")) && (fSize == 0 || fSize == 12);
}

void KFontSpec::ReadTextStyle(int16_t id) {
    KResourceRef resource = GetResource(kTextStyleType, id);
    if (!resource) {
        Failure(kTextStyleMissing, 0);
        return;
    }
    const uint8_t* bytes = resource->GetData();
    const int32_t size = resource->GetSize();
    if (size < kTextStyleFixedBytes + 1 || size < kTextStyleFixedBytes + 1 + bytes[kTextStyleFixedBytes]) {
        Failure(kResourceFileDamaged, 0);
        return;
    }
    char name[256];
    const uint8_t length = bytes[kTextStyleFixedBytes];
    std::memcpy(name, bytes + kTextStyleFixedBytes + 1, length);
    name[length] = 0;
    Set(name, static_cast<int16_t>(BigEndian16(bytes + 2)), bytes[0]);
}

int16_t MeasureTextWidth(const TString& text, const KFontSpec& font) {
    KPort& port = GetMeasuringPort();
    port.SetFont(font);
    return port.TextWidth(text);
}
