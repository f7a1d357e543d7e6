// interfaces/ComponentInterfaces.h: the interfaces the host asks of a component's plug-in object.
//
// Header-only, for extension modules too. Every interface is an abstract class whose slots come
// in the published order (the three of IUnknown first); slots the host never calls are kept so
// that the tables line up.
//
// Parameter buffer, for module writers: the host stores, copies, compares and edits a
// component's settings in the buffer that `IComponentMain::GetParameterBuffer` answers, laid out
// by the component's parameter map (components/TParamBlock.h). A plug-in object that answers
// null, or that does not offer `IComponentMain` at all, has its own data taken as the buffer:
// the bytes right after the object's first pointer (its interface table), so the parameters
// must then be the first members of the object, in map order and layout.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstdint>

/// {B295B680-3A02-101C-885F-04021C007002}
constexpr IID IID_IComponentMain = {
    0xB295B680, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {09608D40-C09F-11D0-94E5-0000C0E44587}
constexpr IID IID_IComponentEvents = {
    0x09608D40, 0xC09F, 0x11D0, {0x94, 0xE5, 0x00, 0x00, 0xC0, 0xE4, 0x45, 0x87}};
/// {B0210D00-3A02-101C-885F-04021C007002}
constexpr IID IID_IComponentClone = {
    0xB0210D00, 0x3A02, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {5C9601B9-7CC3-101C-885F-04021C007002}
constexpr IID IID_IComponentPersist = {
    0x5C9601B9, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {5C9601A8-7CC3-101C-885F-04021C007002}: the token stream interface a host stream answers
/// while the extension interfaces lend it to a component.
constexpr IID IID_ITokenStream = {
    0x5C9601A8, 0x7CC3, 0x101C, {0x88, 0x5F, 0x04, 0x02, 0x1C, 0x00, 0x70, 0x02}};
/// {B80FA570-B2C8-11D0-853E-00A0C90C1BF1}: told the module file's path when the object is made.
constexpr IID IID_IComponentModulePath = {
    0xB80FA570, 0xB2C8, 0x11D0, {0x85, 0x3E, 0x00, 0xA0, 0xC9, 0x0C, 0x1B, 0xF1}};

/// The main interface of a component's plug-in object.
class IComponentMain : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT Reserved3() = 0;
    /// The parameter buffer; null to have the object's own data taken (see above).
    virtual void* GetParameterBuffer() = 0;
    /// The host changed parameters.
    virtual void ParametersChanged() = 0;
    /// An event from the sender `senderID`; nonzero when handled.
    virtual int32_t HandleEvent(uint32_t senderID) = 0;
    /// The id of the component's view resource; below 1 for none.
    virtual int16_t GetViewResourceID() = 0;

protected:
    ~IComponentMain() = default;
};

/// Events with their sender and message.
class IComponentEvents : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    virtual HRESULT Reserved2() = 0;
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT Reserved5() = 0;
    /// Message `message` from `sender` (the host's event handler) whose id is `senderID`;
    /// nonzero when handled.
    virtual int32_t HandleEvent(uint32_t senderID, void* sender, int32_t message) = 0;

protected:
    ~IComponentEvents() = default;
};

/// Copies of the plug-in object.
class IComponentClone : public IUnknown {
public:
    virtual HRESULT Reserved1() = 0;
    /// A new object with the same state (one reference, the caller's); null when none.
    virtual IUnknown* Clone() = 0;

protected:
    ~IComponentClone() = default;
};

/// Data of the plug-in's own, stored with its parameters in an 'xdat' block.
class IComponentPersist : public IUnknown {
public:
    /// Reads the 'xdat' block whole, braces included, through the token stream interface
    /// (`IID_ITokenStream`).
    virtual HRESULT Load(IUnknown* tokenStream) = 0;
    /// Writes the block's content (the host writes the key and the braces).
    virtual HRESULT Save(IUnknown* tokenStream) = 0;

protected:
    ~IComponentPersist() = default;
};

/// Told the full path of the module file the object came from, right after the object is made.
class IComponentModulePath : public IUnknown {
public:
    /// `path` is a C string owned by the host, valid during the call.
    virtual HRESULT SetModulePath(const char* path) = 0;

protected:
    ~IComponentModulePath() = default;
};
