// framework/KFileSpec.cpp - the abstract file specification.
#include "framework/KFileSpec.h"

#include "framework/KSystem.h"

KFileSpec::~KFileSpec() = default;

void KFileSpec::SetPath(const char*, bool) {
    PureVirtualFailure();
}
bool KFileSpec::Exists() {
    PureVirtualFailure();
    return false;
}
void KFileSpec::GetPathString(TString&) {
    PureVirtualFailure();
}
void KFileSpec::GetName(TString&) {
    PureVirtualFailure();
}
void KFileSpec::GetFolder(TString&) {
    PureVirtualFailure();
}
void KFileSpec::SetExtension(const char*) {
    PureVirtualFailure();
}
void KFileSpec::GetFileType(OSType&) {
    PureVirtualFailure();
}
OSType KFileSpec::GetCreator() {
    PureVirtualFailure();
    return 0;
}
void KFileSpec::SetCreator(OSType) {
    PureVirtualFailure();
}
bool KFileSpec::IsFolder() {
    PureVirtualFailure();
    return false;
}
KFileSpec* KFileSpec::NewResourceFileSpec() {
    PureVirtualFailure();
    return nullptr;
}

void KFileSpec::GetDocumentType(OSType& type) {
    // FIXME: the file-type table's key comes first once the table exists.
    GetFileType(type);
    if ((type & 0xFFFFFF00u) == 0x2A2A2A00u) type = 0x2A2A2A2A; // '***x' reads as '****'
}
