// components/T3DImportComponent.cpp
#include "components/T3DImportComponent.h"

#include "components/TComponentRegistry.h"
#include "components/TResourceGuard.h"
#include "foundation/Failure.h"
#include "foundation/ResourceFile.h"
#include "foundation/TString.h"


// T3DImportComponent ------------------------------------------------------------------------------

bool T3DImportComponent::Prepare(const char* path, IUnknown* scene, IUnknown* node) {
    // The null test has to stand outside the lambda, which dereferences the importer without
    // checking. The comparison with 0 turns the plug-in's own result into a bool, so a nonzero
    // value counts as true.
    if (!Importer()) return true;
    return CallInComponent(this, [&] { return Importer()->Prepare(path, scene, node) != 0; });
}

bool T3DImportComponent::WantsOptionDialog() {
    if (!Importer()) return true;
    return CallInComponent(this, [&] { return Importer()->WantsOptionDialog() != 0; });
}

void T3DImportComponent::Import(const char* path, IUnknown* scene, IUnknown* node) {
    if (!Importer()) return;
    CallInComponent(this, [&] { Importer()->Import(path, scene, node); });
}

bool T3DImportComponent::WantsTopScene() {
    // The && stops at a null importer, so the second call is made only on an existing object.
    return Importer() && Importer()->WantsTopScene() != 0;
}

// T3DExportComponent ------------------------------------------------------------------------------

bool T3DExportComponent::WantsOptionDialog(IUnknown* scene, IUnknown* node) {
    if (!Exporter()) return true;
    return CallInComponent(this, [&] { return Exporter()->WantsOptionDialog(scene, node) != 0; });
}

void T3DExportComponent::NeedDiskSpace(const char* path, IUnknown* scene, IUnknown* node, int32_t& size) {
    if (!Exporter()) return;
    // The plug-in gets the address of the caller's variable. If it writes nothing, the caller
    // keeps the value it passed in.
    CallInComponent(this, [&] { Exporter()->NeedDiskSpace(path, scene, node, &size); });
}

void T3DExportComponent::Export(const char* path, IUnknown* scene, IUnknown* node) {
    if (!Exporter()) return;
    CallInComponent(this, [&] { Exporter()->Export(path, scene, node); });
}

bool T3DExportComponent::WantsPreview() {
    if (!Exporter()) return false;
    return CallInComponent(this, [&] { return Exporter()->WantsPreview() != 0; });
}

void T3DExportComponent::GetPreviewSize(int16_t& width, int16_t& height) {
    // Zeroing before the call also covers a plug-in that returns without writing: the caller then
    // reads 0, 0 instead of its old values.
    width = 0;
    height = 0;
    if (!Exporter()) return;
    CallInComponent(this, [&] { Exporter()->PreviewSize(&width, &height); });
}

void T3DExportComponent::SetPreview(IUnknown* image) {
    if (!Exporter()) return;
    CallInComponent(this, [&] { Exporter()->SetPreview(image); });
}

// Families ----------------------------------------------------------------------------------------

TPlugInFunctionTable* New3DImportFunctionTable(TPlugInModule* module) {
    // The descriptor that asks for this table in SetPlugIn owns it and deletes it in Unload or in
    // its destructor.
    return new T3DImportFunctionTable(module);
}

TPlugInFunctionTable* New3DExportFunctionTable(TPlugInModule* module) {
    return new T3DExportFunctionTable(module);
}

// TComponentInfo::NewInstance calls this factory only once it has a plug-in object, then attaches
// the descriptor and the object to the result, in that order.
TExternalComponent* New3DImportComponent() {
    return new T3DImportComponent;
}

TExternalComponent* New3DExportComponent() {
    return new T3DExportComponent;
}

// One name buffer serves both families. This works because RegisterFamily copies the text into its
// record before the second string overwrites the buffer.
void RegisterImportExportFamilies(TComponentRegistry& registry) {
    TString63 name;
    GetIndexedString(name, kImportExportFamilyNameList, kImportFamilyNameIndex);
    registry.RegisterFamily(name.GetText(), k3DImportFamily, &New3DImportFunctionTable, &New3DImportComponent,
                            kNoComponent, nullptr);
    GetIndexedString(name, kImportExportFamilyNameList, kExportFamilyNameIndex);
    registry.RegisterFamily(name.GetText(), k3DExportFamily, &New3DExportFunctionTable, &New3DExportComponent,
                            kNoComponent, nullptr);
}
