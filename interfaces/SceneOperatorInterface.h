// interfaces/SceneOperatorInterface.h - what a scene-operator plug-in implements: the family id, the
// main interface of a COM operator and the entry points of a name-based one.
//
// Header-only, for extension modules too. Every operation receives the scene's extension
// interface, the extension interface of one selected object (null when nothing is selected), a
// selection interface made for the call over the command's snapshot of the selection (released by
// the host after the call), the object's 1-based index and the number of selected objects (both
// 0 when nothing is selected). Failures are raised through the host and reach the menu command.
#pragma once

#include "interfaces/ComponentInterfaces.h"

#include <cstdint>

using OSType = uint32_t;

constexpr OSType kSceneOpFamily = 'scop';

/// {6A1C52E0-5C3B-11D1-9F2A-00A0C9A1B7E3}
constexpr IID IID_ISceneOperator = {
    0x6A1C52E0, 0x5C3B, 0x11D1, {0x9F, 0x2A, 0x00, 0xA0, 0xC9, 0xA1, 0xB7, 0xE3}};

/// The main interface of a scene operator's plug-in object: the component main interface, then
/// the operator's slots.
class ISceneOperator : public IComponentMain {
public:
    /// The older preparation without the can-undo byte; the host never calls it.
    virtual int32_t OldPrepare(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index,
                               int32_t count) = 0;
    /// Acts on one object (the answer is not looked at).
    virtual uint8_t DoIt(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) = 0;
    /// Before the command is posted, once per selected object: 0 goes on, anything else stops
    /// the command. `canUndo` is cleared by the host before the call; set it to offer undo.
    virtual int32_t Prepare(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count,
                            uint8_t* canUndo) = 0;
    /// Reverses `DoIt` for one object (the answer is not looked at).
    virtual uint8_t UndoIt(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) = 0;
    /// Repeats `DoIt` for one object after an undo (the answer is not looked at).
    virtual uint8_t RedoIt(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index, int32_t count) = 0;

protected:
    ~ISceneOperator() = default;
};

/// The entry points of a name-based operator module, registered (family$id$name) under
/// "XSceneOpPrepare", "XSceneOpDoIt", "XSceneOpUndoIt" and "XSceneOpRedoIt".
extern "C" {
typedef int32_t (*XSceneOpPrepareProc)(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index,
                                       int32_t count, uint8_t* canUndo);
typedef uint8_t (*XSceneOpStepProc)(IUnknown* scene, IUnknown* node, IUnknown* selection, int32_t index,
                                    int32_t count);
}
