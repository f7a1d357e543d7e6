// foundation/TSharedObjectUsers.cpp
#include "foundation/TSharedObjectUsers.h"

namespace {

// Tracks who uses a shared object and settles what happens when a user leaves or wants to change
// it. Deleting and handing over both report the object through `gForget` first, one function for
// the whole program that may be null.
ForgetSharedObjectFunction gForget = nullptr;

void ForgetInRegistry(void* object) {
    if (gForget) gForget(object);
}

} // namespace

void SetForgetSharedObject(ForgetSharedObjectFunction forget) {
    gForget = forget;
}

TSharedObjectUsers::~TSharedObjectUsers() = default;

int32_t TSharedObjectUsers::AddUser(void* user) {
    if (const int32_t index = fUsers.IndexOf(user)) return index;
    fUsers.Append(user);
    return fUsers.Count();
}

void TSharedObjectUsers::RemoveUser(void* user) {
    fUsers.Remove(user);
}

void TSharedObjectUsers::ReleaseUser(void* user) {
    RemoveUser(user);
    if (fUsers.Count() > 0) return;
    // This has to come before the delete, as it calls a virtual method of the object.
    ForgetInRegistry(GetSharedObject());
    DeleteShared(); // `this` is gone from here on
}

void* TSharedObjectUsers::GetExclusive() {
    // The count alone decides; whether the caller is listed is not checked.
    if (fUsers.Count() > 1) return CloneForUser();
    ForgetInRegistry(GetSharedObject());
    return TakeOver();
}
