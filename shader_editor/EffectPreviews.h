// shader_editor/EffectPreviews.h - the chooser previews of the render effects and of gels: each
// fills its image row by row from the component itself, yielding between rows so that the user
// interface goes on. Pixels are 0x00RRGGBB; without a component of the kind every pixel is white
// (all bits set). Main thread (their cooperative threads included).
#pragma once

#include "extension_views/TComponentChooserView.h"

/// The background effect sampled over all directions: pixel (i, j) looks along θ = iπ / height,
/// φ = -2jπ / width. Registered as "TBackgroundPreview".
class TBackgroundPreview : public TCoChPreview {
public:
    void BuildPreview() override;
};

/// The backdrop over the image rectangle (0, 0, width, height): pixel (i, j) at (j, height - i).
/// Registered as "TBackdropPreview".
class TBackdropPreview : public TCoChPreview {
public:
    void BuildPreview() override;
};

/// The atmosphere over the unit square: pixel (i, j) is the ray from and to (2j / width - 1,
/// 2i / height - 1, 0). Registered as "TAtmoPreview".
class TAtmoPreview : public TCoChPreview {
public:
    void BuildPreview() override;
};

/// The gel over the unit square: pixel (i, j) at (2j / width - 1, 2i / height - 1), white where
/// the gel blocks; the gel is told that its parameters changed after the last row. Registered as
/// "TGelPreview".
class TGelPreview : public TCoChPreview {
public:
    void BuildPreview() override;
};

/// Registers the four previews (idempotent).
void RegisterEffectPreviewClasses();
