// interfaces/ShadingRecord.h - the records exchanged at the shading boundary: the shading record a
// shader fills, the surface point it is evaluated at, the request that names both, and the
// dependency answer; the channel bits and their value kinds.
//
// Header-only, for extension modules too: renderers and shader plug-ins receive these records
// unchanged. Every record without pointers keeps its exact byte layout (checked below); floats
// are 32-bit IEEE, little-endian. `ShadeRequest` holds three pointers: on 64-bit Linux they are
// 8 bytes each, so the request is 32 bytes there (16 where pointers take 4).
//
// A shader writes its result into one channel of the record, named by one bit of a byte:
//
//   bit  index  token   value    record bytes
//     1      1  "colo"  colour    0-19
//     2      2  "spec"  colour   20-39
//     4      3  "diff"  scalar   40-43
//     8      4  "norm"  vector  116-127  (the shading normal)
//    16      5  "refl"  colour   52-71
//    32      6  "tran"  colour   72-91
//    64      7  -       scalar   92-95
//   128      8  -       colour   96-115
//
// Bytes 44-51 belong to the renderer; shaders never write them.
#pragma once

#include "foundation/TColor.h"
#include "foundation/Vector.h"
#include "interfaces/FacetRecord.h"
#include "interfaces/PaintShapeBounds.h"

#include <cstddef>
#include <cstdint>

// Channels ---------------------------------------------------------------------------------------

constexpr uint32_t kColorChannel = 1;
constexpr uint32_t kSpecularChannel = 2;
constexpr uint32_t kDiffuseChannel = 4;
constexpr uint32_t kNormalChannel = 8;
constexpr uint32_t kReflectionChannel = 16;
constexpr uint32_t kTransparencyChannel = 32;
/// The seventh channel: a scalar with no token.
constexpr uint32_t kExtraValueChannel = 64;
/// The eighth channel: a colour with no token.
constexpr uint32_t kExtraColorChannel = 128;
/// A channel mask naming every channel.
constexpr uint32_t kAllChannels = 255;
constexpr int32_t kChannelCount = 8;

/// The channel of 1-based index i (1..8): 1 << (i - 1).
constexpr uint32_t ChannelOfIndex(int32_t index) {
    return 1u << (index - 1);
}

/// 1 -> 1, 2 -> 2, 4 -> 3, 8 -> 4, 16 -> 5, 32 -> 6, 64 -> 7, 128 -> 8; any other value
/// (no bit, several bits, higher bits) -> 1.
constexpr int32_t ChannelToIndex(uint32_t channel) {
    for (int32_t index = 1; index <= kChannelCount; ++index)
        if (channel == ChannelOfIndex(index)) return index;
    return 1;
}

/// The value-kind bits: what a node produces, or what a slot accepts.
constexpr uint32_t kScalarKind = 1;
constexpr uint32_t kColorKind = 2;
constexpr uint32_t kVectorKind = 4;
/// The kind of whatever channel the node sits in.
constexpr uint32_t kChannelKind = 8;
/// A whole shader (all channels).
constexpr uint32_t kShaderKind = 16;

/// The value kind of a channel: channels 2, 16 and 32 answer colour for a producer and colour or
/// scalar (3) for a slot; 4 and 64 scalar; 8 vector; every other value (1, 128 and anything
/// else) colour.
constexpr uint32_t ChannelValueKind(uint32_t channel, bool asProducer) {
    switch (channel) {
    case kSpecularChannel:
    case kReflectionChannel:
    case kTransparencyChannel:
        return asProducer ? kColorKind : kColorKind | kScalarKind;
    case kDiffuseChannel:
    case kExtraValueChannel:
        return kScalarKind;
    case kNormalChannel:
        return kVectorKind;
    default:
        return kColorKind;
    }
}

/// Whether the channel is one of the five colour channels (1, 2, 16, 32, 128).
constexpr bool IsColorChannel(uint32_t channel) {
    return channel == kColorChannel || channel == kSpecularChannel || channel == kReflectionChannel ||
           channel == kTransparencyChannel || channel == kExtraColorChannel;
}
/// Whether the channel is one of the two scalar channels (4, 64).
constexpr bool IsValueChannel(uint32_t channel) {
    return channel == kDiffuseChannel || channel == kExtraValueChannel;
}

// Records ----------------------------------------------------------------------------------------

static_assert(sizeof(TColor) == 20, "a colour is its model word and four float components");

/// What a shader tree produces at one point: 128 bytes.
struct ShadingRecord {
    TColor color;         ///< channel 1
    TColor specular;      ///< channel 2
    float diffuse = 1;    ///< channel 4: a surface whose shading leaves it reflects all its light
    uint8_t renderer[8] = {}; ///< the renderer's; never written by shaders
    TColor reflection;    ///< channel 16
    TColor transparency;  ///< channel 32
    float extraValue = 0; ///< channel 64
    TColor extraColor;    ///< channel 128
    Vector3 normal;       ///< channel 8: the shading normal

    /// The colour of a colour channel; null for any other channel.
    TColor* ColorOf(uint32_t channel) {
        switch (channel) {
        case kColorChannel:
            return &color;
        case kSpecularChannel:
            return &specular;
        case kReflectionChannel:
            return &reflection;
        case kTransparencyChannel:
            return &transparency;
        case kExtraColorChannel:
            return &extraColor;
        default:
            return nullptr;
        }
    }
    const TColor* ColorOf(uint32_t channel) const { return const_cast<ShadingRecord*>(this)->ColorOf(channel); }
    /// The value of a scalar channel; null for any other channel.
    float* ValueOf(uint32_t channel) {
        if (channel == kDiffuseChannel) return &diffuse;
        if (channel == kExtraValueChannel) return &extraValue;
        return nullptr;
    }
    const float* ValueOf(uint32_t channel) const { return const_cast<ShadingRecord*>(this)->ValueOf(channel); }
};
static_assert(sizeof(ShadingRecord) == 128);
static_assert(offsetof(ShadingRecord, specular) == 20 && offsetof(ShadingRecord, diffuse) == 40);
static_assert(offsetof(ShadingRecord, renderer) == 44 && offsetof(ShadingRecord, reflection) == 52);
static_assert(offsetof(ShadingRecord, transparency) == 72 && offsetof(ShadingRecord, extraValue) == 92);
static_assert(offsetof(ShadingRecord, extraColor) == 96 && offsetof(ShadingRecord, normal) == 116);

/// The point being shaded, filled by the caller: 92 bytes. Shaders read N, the derivatives, u,
/// v and P; the bump step changes u, v and P during a call and puts them back.
struct SurfacePoint {
    uint8_t caller[32] = {}; ///< the caller's; shaders do not read it
    Vector3 normal;          ///< N, the geometric normal
    Vector3 dPdu;            ///< the derivative of the position along u
    Vector3 dPdv;            ///< the derivative of the position along v
    float u = 0;
    float v = 0;
    int32_t callerWord = 0; ///< the caller's; shaders do not read it
    Vector3 position;       ///< P
};
static_assert(sizeof(SurfacePoint) == 92);
static_assert(offsetof(SurfacePoint, normal) == 32 && offsetof(SurfacePoint, dPdu) == 44);
static_assert(offsetof(SurfacePoint, dPdv) == 56 && offsetof(SurfacePoint, u) == 68);
static_assert(offsetof(SurfacePoint, v) == 72 && offsetof(SurfacePoint, callerWord) == 76);
static_assert(offsetof(SurfacePoint, position) == 80);

/// A shading call: the point, the record to fill, the UV space of the surface (its UV bounds
/// are `minimum` u, v and `maximum` u, v) and the channels asked for. Pointers are pointer-sized:
/// 32 bytes on 64-bit Linux (see the file comment). The records are the caller's.
struct ShadeRequest {
    SurfacePoint* point = nullptr;
    ShadingRecord* record = nullptr;
    const UVSpaceRecord* uvSpace = nullptr;
    /// Channel bits; 255 = every channel.
    uint32_t channels = kAllChannels;
};
static_assert(offsetof(ShadeRequest, record) == sizeof(void*));
static_assert(offsetof(ShadeRequest, uvSpace) == 2 * sizeof(void*));
static_assert(offsetof(ShadeRequest, channels) == 3 * sizeof(void*));

/// What a shader's result depends on (`TShaderNode::DependsOnShElem`): 16 bytes. The caller sets
/// `constant` to 1 and the channel bits it asks about; nodes that vary over the surface clear
/// `constant` and the bits of the channels they vary, and set the need flags they use.
struct ShElemDependencies {
    /// 1 while every node asked is constant.
    uint8_t constant = 1;
    /// Need flags (byte i + 1 of the record is needs[i]): image and movie maps set byte 6, a
    /// complex shader with a varying bump input bytes 3, 4, 5 and 10; the others are free for
    /// extension modules.
    uint8_t needs[11] = {};
    /// Channel bits; nodes clear those of the channels they vary.
    uint32_t channels = 0;

    /// Need byte `byte` (1..11) of the record.
    uint8_t& Need(int byte) { return needs[byte - 1]; }
};
static_assert(sizeof(ShElemDependencies) == 16);
static_assert(offsetof(ShElemDependencies, needs) == 1 && offsetof(ShElemDependencies, channels) == 12);
