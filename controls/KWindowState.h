// controls/KWindowState.h - one saved window of a workspace: its attributes (floating flag,
// frame rectangle, normal or maximised), its id, whether it was shown, where to place it and
// the window's own extra state, as the token block 'winf'.
//
// Tokens (written in this order; 'movd' and 'movr' are read, never written):
//   'type' window id, 'locH' left, 'locV' top, 'sizH' width, 'sizV' height, 'flot' floating,
//   'shwn' shown, 'stat' window state, 'exin' the extra state as a block of raw token text,
//   'movd' placement direction 0 to 8, 'movr' placement reference (read as a 16-bit number).
// A width or height is stored as the far edge from the near edge known when it is read, so
// 'locH' and 'locV' must come before 'sizH' and 'sizV'.
//
// Extra state (and a workspace's dock state) is kept only up to `kMaxSavedStateBytes`: a longer
// block is left out whole, never kept cut, and the window then restores without it. Main thread
// only.
#pragma once

#include "foundation/TTokenObject.h"
#include "framework/KWindowPeer.h"

#include <cstdint>
#include <vector>

class KWindow;
class TStream;

/// The token keys of a saved window.
constexpr OSType kWindowStateKey = 'winf';
/// The longest extra state or dock state kept, in bytes.
constexpr int32_t kMaxSavedStateBytes = 20000;

/// Placement references other than a window id.
constexpr int32_t kPlaceInWorkArea = 1;
constexpr int32_t kPlaceOnScreen = 2;

/// The token text a writer produces, kept when it holds at most `kMaxSavedStateBytes` bytes;
/// empty when longer (left out whole) or when nothing was written.
using TWriteState = void (*)(TStream& stream, void* data);
std::vector<uint8_t> CaptureStateText(TWriteState write, void* data);
/// Reads the block after a key ("{" ... "}") whole; answers its contents without the braces
/// when they hold at most `kMaxSavedStateBytes` bytes, else an empty block. -36 without "{".
std::vector<uint8_t> ReadStateBlock(TStream& stream);
/// Writes `text` under `key` as a block; nothing for an empty text.
void WriteStateBlock(TStream& stream, OSType key, const std::vector<uint8_t>& text);

/// One saved window.
class KWindowState : public TTokenObject {
public:
    /// Frame (0, 0, 0, 0), state normal, id '****', shown, no placement, no extra state.
    KWindowState();

    bool ReadToken(OSType key, TStream& stream) override;
    void WriteTokens(TStream& stream) override;
    OSType GetTokenKey() override { return kWindowStateKey; }

    /// Takes the window's `SaveState`, id, visibility and extra state (`WriteExtraState`, left
    /// out when longer than `kMaxSavedStateBytes`).
    void Capture(KWindow& window);

    KWindowAttributes& GetAttributes() { return fAttributes; }
    const KWindowAttributes& GetAttributes() const { return fAttributes; }
    OSType GetWindowID() const { return fWindowId; }
    void SetWindowID(OSType id) { fWindowId = id; }
    bool IsShown() const { return fShown; }
    void SetShown(bool shown) { fShown = shown; }
    bool IsMatched() const { return fMatched; }
    void SetMatched(bool matched) { fMatched = matched; }
    /// 0 none, 1 to 8 (see `KWorkspace`'s placement).
    int16_t GetPlacementDirection() const { return fPlacementDirection; }
    void SetPlacementDirection(int16_t direction) { fPlacementDirection = direction; }
    /// `kPlaceInWorkArea`, `kPlaceOnScreen` or the id of a floating window.
    int32_t GetPlacementReference() const { return fPlacementReference; }
    void SetPlacementReference(int32_t reference) { fPlacementReference = reference; }
    /// The window's extra state as token text; empty when none.
    const std::vector<uint8_t>& GetExtraState() const { return fExtraState; }
    void SetExtraState(std::vector<uint8_t> text) { fExtraState = std::move(text); }

private:
    KWindowAttributes fAttributes;
    bool fMatched = false;
    OSType fWindowId;
    bool fShown = true;
    int16_t fPlacementDirection = 0;
    int32_t fPlacementReference = 0;
    std::vector<uint8_t> fExtraState;
};
