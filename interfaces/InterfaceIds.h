// interfaces/InterfaceIds.h: the identities of the interfaces the program offers to extension
// modules, and the identities with a special answer.
//
// Header-only, so that extension modules include it without linking the program. Extension
// modules are compiled against these values: they never change. Each line gives the identity in
// registry form and the length of the interface's table (the three operations of IUnknown
// included). `IFileStream` and `ITokenStream` answer one identity with two different tables; an
// extension knows which it holds from where it got the pointer (a file stream comes only from
// `IHostServices::CreateInstance` with the file stream class). The identities are inline, so that
// each has one address in the program (templates take them as arguments).
#pragma once

#include "interfaces/ComponentInterfaces.h" // IID_ITokenStream
#include "platform/com/ComTypes.h"

// Host services and the service objects ----------------------------------------------------------

/// {987FDA40-3A0D-101C-885F-04021C007002}, 49 operations.
inline constexpr IID IID_IHostServices = {
    0x987FDA40, 0x3A0D, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {F3CA8A60-3F55-11D1-A09F-00AA00D37E0B}, 8 operations.
inline constexpr IID IID_IFactoryServices = {
    0xF3CA8A60, 0x3F55, 0x11D1, {0xA0, 0x9F, 0x00, 0xAA, 0x00, 0xD3, 0x7E, 0x0B}};
/// {5C9601AA-7CC3-101C-885F-04021C007002}, 11 operations.
inline constexpr IID IID_IMenuServices = {
    0x5C9601AA, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {5C9601AB-7CC3-101C-885F-04021C007002}, 8 operations.
inline constexpr IID IID_ICommandServices = {
    0x5C9601AB, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {900B69F1-701B-11D0-B2B5-00AA004B60E7}, 10 operations.
inline constexpr IID IID_IThreadServices = {
    0x900B69F1, 0x701B, 0x11D0, {0xB2, 0xB5, 0x00, 0xAA, 0x00, 0x4B, 0x60, 0xE7}};

// Synchronisation objects ------------------------------------------------------------------------

/// {C31C8180-9FCF-11D0-AC28-0060970BC521}, 5 operations.
inline constexpr IID IID_ICriticalSection = {
    0xC31C8180, 0x9FCF, 0x11D0, {0xAC, 0x28, 0x00, 0x60, 0x97, 0x0B, 0xC5, 0x21}};
/// {C31C8181-9FCF-11D0-AC28-0060970BC521}, 5 operations.
inline constexpr IID IID_IThreadLocal = {
    0xC31C8181, 0x9FCF, 0x11D0, {0xAC, 0x28, 0x00, 0x60, 0x97, 0x0B, 0xC5, 0x21}};
/// {C31C8182-9FCF-11D0-AC28-0060970BC521}, 5 operations.
inline constexpr IID IID_ISemaphore = {0xC31C8182, 0x9FCF, 0x11D0, {0xAC, 0x28, 0x00, 0x60, 0x97, 0x0B, 0xC5, 0x21}};
/// {C31C8183-9FCF-11D0-AC28-0060970BC521}, 7 operations.
inline constexpr IID IID_ISharedCounter = {
    0xC31C8183, 0x9FCF, 0x11D0, {0xAC, 0x28, 0x00, 0x60, 0x97, 0x0B, 0xC5, 0x21}};

// Views and drawing ports ------------------------------------------------------------------------

/// {4926F780-BA0F-11CF-9909-00400522BFCC}, 35 operations.
inline constexpr IID IID_IViewServices = {
    0x4926F780, 0xBA0F, 0x11CF, {0x99, 0x09, 0x00, 0x40, 0x05, 0x22, 0xBF, 0xCC}};
/// {5C9601A9-7CC3-101C-885F-04021C007002}, 20 operations.
inline constexpr IID IID_IDrawPort = {0x5C9601A9, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

// Streams ----------------------------------------------------------------------------------------

/// {5C9601A8-7CC3-101C-885F-04021C007002}, 26 operations (the same identity as `ITokenStream`, whose table
/// differs).
inline constexpr IID IID_IFileStream = IID_ITokenStream;

// Images -----------------------------------------------------------------------------------------

/// {3B30CDC0-3A05-101C-885F-04021C007002}, 29 operations.
inline constexpr IID IID_IImageData = {0x3B30CDC0, 0x3A05, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {38ACE200-3A05-101C-885F-04021C007002}, 24 operations.
inline constexpr IID IID_IImage = {0x38ACE200, 0x3A05, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {36E7B260-3A05-101C-885F-04021C007002}, 7 operations.
inline constexpr IID IID_ITileEnumerator = {
    0x36E7B260, 0x3A05, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {A0DAF130-90E7-11D0-AC10-0060970BC521}, 14 operations.
inline constexpr IID IID_IPixelAccessor = {
    0xA0DAF130, 0x90E7, 0x11D0, {0xAC, 0x10, 0x00, 0x60, 0x97, 0x0B, 0xC5, 0x21}};

// Scenes, masters, components and the selection --------------------------------------------------

/// {D4E4AC00-3A02-101C-885F-04021C007002}, 62 operations.
inline constexpr IID IID_IScene = {0xD4E4AC00, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {2FCCB700-A6D3-11D0-94E4-0000C0E44587}, 6 operations.
inline constexpr IID IID_ISceneFile = {0x2FCCB700, 0xA6D3, 0x11D0, {0x94, 0xE4, 0x00, 0x00, 0xC0, 0xE4, 0x45, 0x87}};
/// {BDEA68A0-3A02-101C-885F-04021C007002}, 12 operations.
inline constexpr IID IID_IMaster = {0xBDEA68A0, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {E9F9B4A1-3A02-101C-885F-04021C007002}, 11 operations.
inline constexpr IID IID_IComponentInfo = {
    0xE9F9B4A1, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {8108EB84-40C3-11D1-A0A0-00AA00D307EB}, 3 operations.
inline constexpr IID IID_IAmbient = {0x8108EB84, 0x40C3, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};
/// {8108EB85-40C3-11D1-A0A0-00AA00D307EB}, 3 operations.
inline constexpr IID IID_IAtmosphere = {
    0x8108EB85, 0x40C3, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};
/// {8108EB86-40C3-11D1-A0A0-00AA00D307EB}, 3 operations.
inline constexpr IID IID_IBackground = {
    0x8108EB86, 0x40C3, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};
/// {8108EB87-40C3-11D1-A0A0-00AA00D307EB}, 3 operations.
inline constexpr IID IID_IBackdrop = {0x8108EB87, 0x40C3, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};
/// {8108EB88-40C3-11D1-A0A0-00AA00D307EB}, 3 operations.
inline constexpr IID IID_IPostFilter = {
    0x8108EB88, 0x40C3, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};
/// {77F15F60-4029-11D1-A0A0-00AA0D037E0B}, 3 operations.
inline constexpr IID IID_IGel = {0x77F15F60, 0x4029, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x0D, 0x03, 0x7E, 0x0B}};
/// {77F15F61-4029-11D1-A0A0-00AA00D307EB}, 3 operations.
inline constexpr IID IID_IShadowFeature = {
    0x77F15F61, 0x4029, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};
/// {77F15F62-4029-11D1-A0A0-00AA00D307EB}, 3 operations.
inline constexpr IID IID_IReflectionFeature = {
    0x77F15F62, 0x4029, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};
/// {77F15F63-4029-11D1-A0A0-00AA00D307EB}, 3 operations.
inline constexpr IID IID_IRefractionFeature = {
    0x77F15F63, 0x4029, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};
/// {8108EB81-40C3-11D1-A0A0-00AA00D307EB}, 3 operations.
inline constexpr IID IID_IDataComponent = {
    0x8108EB81, 0x40C3, 0x11D1, {0xA0, 0xA0, 0x00, 0xAA, 0x00, 0xD3, 0x07, 0xEB}};
/// {7B481580-3F31-11D1-A09F-00AA0D037E0B}, 3 operations.
inline constexpr IID IID_ILink = {0x7B481580, 0x3F31, 0x11D1, {0xA0, 0x9F, 0x00, 0xAA, 0x0D, 0x03, 0x7E, 0x0B}};
/// {76794BC0-761E-11D0-BF64-00A0C90A7C0B}, 5 operations.
inline constexpr IID IID_IBehavior = {0x76794BC0, 0x761E, 0x11D0, {0xBF, 0x64, 0x00, 0xA0, 0xC9, 0x0A, 0x7C, 0x0B}};
/// {D690E4D0-805A-11D0-BF6A-00A0C90A7C0B}, 6 operations.
inline constexpr IID IID_IDeformer = {0xD690E4D0, 0x805A, 0x11D0, {0xBF, 0x6A, 0x00, 0xA0, 0xC9, 0x0A, 0x7C, 0x0B}};
/// {C52322C0-C254-11D0-94E5-0000C0E44587}, 7 operations.
inline constexpr IID IID_ISelection = {0xC52322C0, 0xC254, 0x11D0, {0x94, 0xE5, 0x00, 0x00, 0xC0, 0xE4, 0x45, 0x87}};

// Nodes ------------------------------------------------------------------------------------------

/// {D68FEB00-3A02-101C-885F-04021C007002}, 67 operations.
inline constexpr IID IID_ISceneNode = {0xD68FEB00, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {D8B0A820-3A02-101C-885F-04021C007002}, 10 operations.
inline constexpr IID IID_IGroupNode = {0xD8B0A820, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {DAF2F700-3A02-101C-885F-04021C007002}, 54 operations.
inline constexpr IID IID_IObjectNode = {
    0xDAF2F700, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {E9F9B4A0-3A02-101C-885F-04021C007002}, 20 operations.
inline constexpr IID IID_ILightNode = {0xE9F9B4A0, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {E76CA120-3A02-101C-885F-04021C007002}, 10 operations.
inline constexpr IID IID_ICameraNode = {
    0xE76CA120, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};

// Primitives and meshes --------------------------------------------------------------------------

/// {5C9601A7-7CC3-101C-885F-04021C007002}, 10 operations.
inline constexpr IID IID_IPrimitive = {0x5C9601A7, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {BFBEDA80-3A02-101C-885F-04021C007002}, 14 operations.
inline constexpr IID IID_IMeshPrimitive = {
    0xBFBEDA80, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {C1840A20-3A02-101C-885F-04021C007002}, 12 operations.
inline constexpr IID IID_IPolySurface = {
    0xC1840A20, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {BFBEDA81-3A02-101C-885F-04021C007002}, 10 operations.
inline constexpr IID IID_IPabSurface = {
    0xBFBEDA81, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {C361A3C0-3A02-101C-885F-04021C007002}, 11 operations.
inline constexpr IID IID_IPatchSurface = {
    0xC361A3C0, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {C546DE80-3A02-101C-885F-04021C007002}, 13 operations.
inline constexpr IID IID_IOutline = {0xC546DE80, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {B0323F81-C56B-11D0-94E5-0000C0E44587}, 5 operations.
inline constexpr IID IID_IIndexedMesh = {
    0xB0323F81, 0xC56B, 0x11D0, {0x94, 0xE5, 0x00, 0x00, 0xC0, 0xE4, 0x45, 0x87}};
/// {B0323F80-C56B-11D0-94E5-0000C0E44587}, 7 operations.
inline constexpr IID IID_IFacetIterator = {
    0xB0323F80, 0xC56B, 0x11D0, {0x94, 0xE5, 0x00, 0x00, 0xC0, 0xE4, 0x45, 0x87}};

// Identities with a special answer ----------------------------------------------------------

/// {A4CECAE0-3A0D-101C-885F-04021C007002}: every wrapper answers it first, with the address of
/// the native object it wraps, without taking a reference, and S_OK.
inline constexpr IID IID_NativeObject = {
    0xA4CECAE0, 0x3A0D, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {930CE070-9F0B-11D0-8531-00A0C90C1BF1}: the native object's animatable-component face (its
/// parameters and animation), with a reference; E_NOINTERFACE when the wrapper has none.
inline constexpr IID IID_AnimatableComponent = {
    0x930CE070, 0x9F0B, 0x11D0, {0x85, 0x31, 0x00, 0xA0, 0xC9, 0x0C, 0x1B, 0xF1}};
/// {5C9601AE-7CC3-101C-885F-04021C007002}: asked of an `ITokenStream`, the host stream inside it,
/// with a reference; host streams and the tweeners of `IHostServices::NewTweener` answer it with
/// themselves.
inline constexpr IID IID_HostStream = {0x5C9601AE, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
