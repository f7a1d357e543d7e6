// interfaces/ShaderDragFlavors.h - the drag flavours of a shader dragged out of the shader
// editor, as every window that takes such a drop (the hierarchy, the 3D and paint views, the
// shader editor itself) names them.
//
// Header-only: the window modules that send and take these drags sit side by side, so the one
// name of each flavour lives below them all.
#pragma once

#include <cstdint>

using OSType = uint32_t;

/// A shader.
constexpr OSType kShaderFlavor = 'shad';
/// A shader block: taken wherever a shader is.
constexpr OSType kShaderBlockFlavor = 'shdb';
