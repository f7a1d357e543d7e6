// scene/DrawingTokenHooks.h - how the scene reads and writes the 2D drawings stored in its files.
//
// The token form of a drawing ('pv' blocks) belongs to the modelers, which sit above the scene;
// they install these hooks at start-up. Without them the outline primitive keeps a drawing read
// from a file as its tokens and writes them back unchanged. Main thread.
#pragma once

class TShapeDocument;
class TShapeDrawing;
class TStream;

struct TDrawingTokenHooks {
    /// Reads the block whose 'pv' key was read into a new drawing (owned by the caller);
    /// `inRange` false when path coordinates had to be replaced. Failures pass on.
    TShapeDrawing* (*read)(TStream& stream, bool& inRange) = nullptr;
    /// Writes `drawing` as a 'pv' block (its key included); nothing for null.
    void (*write)(TStream& stream, const TShapeDocument* drawing) = nullptr;
};

/// Installs the hooks (both set, or both null to remove them); answers the previous ones.
TDrawingTokenHooks SetDrawingTokenHooks(TDrawingTokenHooks hooks) noexcept;
/// The installed hooks (both null when none are).
const TDrawingTokenHooks& GetDrawingTokenHooks() noexcept;
