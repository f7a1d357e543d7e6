// shader_editor/ShaderViewAdorners.h - the two drawers of the node views: a message shown in an
// empty view, and the frame of a socket that stays away from operator node views. Main thread.
#pragma once

#include "foundation/TString.h"
#include "framework/KDrawers.h"

/// The message of an empty view: 'STR#' 9921 item 1.
constexpr int16_t kEmptyViewMessageList = 9921;

/// Shows its message centred in a view without subviews. Registered as "TMessageAdorner".
class TMessageAdorner : public KDrawer {
public:
    /// The drawer's fields, then the message from 'STR#' 9921 item 1.
    void ReadFrom(TStream& stream) override;
    void Draw(KPort& port, KView& view, const Rect32& area) override;
    const TString255& GetMessage() const { return fMessage; }

private:
    TString255 fMessage;
};

/// The frame of a socket, left out while the socket holds an operator node view. Registered as
/// "THostViewAdorner".
class THostViewAdorner : public KFrameDrawer {
public:
    void Draw(KPort& port, KView& view, const Rect32& area) override;
};

/// Links the registration of the two classes.
void RegisterShaderViewAdornerClasses();
