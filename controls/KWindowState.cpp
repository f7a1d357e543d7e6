// controls/KWindowState.cpp - a saved window and the size-limited state blocks.
#include "controls/KWindowState.h"

#include "foundation/TMemoryStream.h"
#include "foundation/TokenText.h"
#include "framework/KWindow.h"

namespace {

// Keeps one window's state as key and value tokens, with helpers that carry raw token text inside
// such a block. Capture fills the record from a live window, WriteTokens puts the fields out and
// ReadToken takes them back one key at a time. Extra state passes through KeptText both when it is
// captured and when it is read, so the size limit holds on both ways. An empty vector stands for
// no state as well as for one too long, and WriteStateBlock then leaves out the key.
std::vector<uint8_t> KeptText(const TMemoryStream& text) {
    const int32_t length = text.Offset();
    // The limit itself still fits: 20000 bytes are kept, 20001 give an empty result.
    if (length > kMaxSavedStateBytes) return {};
    return std::vector<uint8_t>(text.GetStart(), text.GetStart() + length);
}

} // namespace

std::vector<uint8_t> CaptureStateText(TWriteState write, void* data) {
    // A growing stream takes the whole text, so that a long one is measured and left out rather
    // than cut in the middle of a token.
    TMemoryStream text(TMemoryStream::Growing::Yes, 0);
    write(text, data);
    return KeptText(text);
}

std::vector<uint8_t> ReadStateBlock(TStream& stream) {
    TMemoryStream text(TMemoryStream::Growing::Yes, 0);
    CopyBlockToStream(stream, text);
    return KeptText(text);
}

void WriteStateBlock(TStream& stream, OSType key, const std::vector<uint8_t>& text) {
    if (text.empty()) return;
    BeginTokenBlock(stream, key);
    stream.Write(text.data(), int32_t(text.size()));
    EndTokenBlock(stream);
}

KWindowState::KWindowState() : fWindowId(kAnyWindowId) {
    fAttributes.windowRect = {};
    fAttributes.windowState = kWindowStateNormal;
}

bool KWindowState::ReadToken(OSType key, TStream& stream) {
    Rect16& rect = fAttributes.windowRect;
    switch (key) {
    case 'type':
        fWindowId = OSType(ReadIntToken(stream));
        return true;
    case 'locH':
        rect.left = int16_t(ReadIntToken(stream));
        return true;
    case 'locV':
        rect.top = int16_t(ReadIntToken(stream));
        return true;
    case 'sizH':
        // With left already read as 100, a width of 250 gives right 350. If 'locH' came later,
        // right would stay 250 and the width would shrink to 150.
        rect.right = int16_t(rect.left + ReadIntToken(stream));
        return true;
    case 'sizV':
        rect.bottom = int16_t(rect.top + ReadIntToken(stream));
        return true;
    case 'flot':
        fAttributes.floating = ReadBoolToken(stream);
        return true;
    case 'shwn':
        fShown = ReadBoolToken(stream);
        return true;
    case 'stat':
        fAttributes.windowState = int16_t(ReadIntToken(stream));
        return true;
    case 'exin':
        fExtraState = ReadStateBlock(stream);
        return true;
    case 'movd':
        fPlacementDirection = int16_t(ReadIntToken(stream));
        return true;
    case 'movr':
        fPlacementReference = int16_t(ReadIntToken(stream));
        return true;
    default:
        return TTokenObject::ReadToken(key, stream);
    }
}

void KWindowState::WriteTokens(TStream& stream) {
    const Rect16& rect = fAttributes.windowRect;
    WriteIntToken(stream, 'type', int32_t(fWindowId));
    WriteIntToken(stream, 'locH', rect.left);
    WriteIntToken(stream, 'locV', rect.top);
    WriteIntToken(stream, 'sizH', rect.right - rect.left);
    WriteIntToken(stream, 'sizV', rect.bottom - rect.top);
    WriteBoolToken(stream, 'flot', fAttributes.floating);
    WriteBoolToken(stream, 'shwn', fShown);
    WriteIntToken(stream, 'stat', fAttributes.windowState);
    WriteStateBlock(stream, 'exin', fExtraState);
}

void KWindowState::Capture(KWindow& window) {
    window.SaveState(fAttributes);
    fWindowId = window.GetWindowID();
    fShown = window.IsVisible();
    // TWriteState is a plain function pointer, so the lambda cannot capture the window; it travels
    // through the data pointer instead.
    fExtraState = CaptureStateText([](TStream& stream, void* data) { static_cast<KWindow*>(data)->WriteExtraState(stream); },
                                   &window);
}
