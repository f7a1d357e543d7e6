// extension_api/tests/resourcemodule/ResourceTestModule.cpp: a module for the extension interfaces'
// tests that describes its components only in the resource image it exports (no ".DTA" beside
// it). It has no code of its own beyond being loadable.
extern "C" __attribute__((visibility("default"))) int ResourceTestModuleMarker() {
    return 1;
}
