// scene/NodeIcons.h - the icon families of cameras, lights and scenes, which a node or scene
// loads into the icon cache when it is made. The cache belongs to the window layer: the shell
// lends a loader at start-up, and without one (a program or test without a screen) nothing is
// loaded. Each family is handed to the loader once while it is installed, so that nodes made on
// worker threads never wait for the main thread's cache.
#pragma once

#include <cstdint>

/// The icon families (with their variants) of the light, scene and camera nodes.
constexpr int16_t kLightIconFamily = 5002;
constexpr int16_t kSceneIconFamily = 5008;
constexpr int16_t kCameraIconFamily = 5010;
/// The variant mask the light and camera icons are loaded with (normal and the second look).
constexpr int16_t kNodeIconVariants = 3;
/// The scene icon's mask: the normal look.
constexpr int16_t kSceneIconVariants = 1;

/// Loads icon family `family` with the variants of `variants` into the icon cache.
using NodeIconLoader = void (*)(int16_t family, int16_t variants);

/// Installs `loader` (null: none), forgetting which families were loaded, and answers the loader
/// before. Main thread, at start-up and shut-down.
NodeIconLoader SetNodeIconLoader(NodeIconLoader loader) noexcept;
/// Hands `family` to the installed loader unless it was handed over already; nothing without a
/// loader. A failure of the loader passes on (the family then counts as loaded). Any thread.
void LoadNodeIcon(int16_t family, int16_t variants);
