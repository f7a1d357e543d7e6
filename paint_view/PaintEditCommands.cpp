// paint_view/PaintEditCommands.cpp
#include "paint_view/PaintEditCommands.h"

#include "paint_view/PaintViewModule.h"
#include "shading/TShaderNode.h"

TPaintCommand::TPaintCommand(int32_t number, PaintViewModule* module)
    : KCommand(number, module ? module->GetCommandHandler() : nullptr, true, true, nullptr), fModule(module) {
}

TApplyShaderToShapesCommand::TApplyShaderToShapesCommand(PaintViewModule* module, TSceneNode* node,
                                                         bool useMaster, TShaderNode* shader,
                                                         TPaintShapeBase* shape)
    : TPaintCommand(kApplyShaderCommand, module), fNode(node), fUseMaster(useMaster), fShader(shader),
      fShape(shape) {
    if (fShader) fShader->AddRef();
}

TApplyShaderToShapesCommand::~TApplyShaderToShapesCommand() {
    if (fShader) fShader->Release();
}

TApplyShaderToObjectsCommand::TApplyShaderToObjectsCommand(PaintViewModule* module,
                                                           const TPaintTarget* target, bool useMaster,
                                                           TShaderNode* shader)
    : KCommand(kApplyShaderCommand, module ? module->GetCommandHandler() : nullptr, true, true, nullptr),
      fModule(module), fUseMaster(useMaster), fShader(shader) {
    if (target && !target->FollowsSelection()) fNode = target->GetNode();
    if (fShader) fShader->AddRef();
}

TApplyShaderToObjectsCommand::~TApplyShaderToObjectsCommand() {
    if (fShader) fShader->Release();
}

TShapesToFrontCommand::TShapesToFrontCommand(PaintViewModule* module)
    : TPaintCommand(kShapesToTopCommand, module) {}

TShapesToBackCommand::TShapesToBackCommand(PaintViewModule* module)
    : TPaintCommand(kShapesToBottomCommand, module) {}
