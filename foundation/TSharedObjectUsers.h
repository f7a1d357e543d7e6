// foundation/TSharedObjectUsers.h - the user list of an object that several owners share.
//
// Stored images and the maps over them are shared by every shader, parameter block and paint
// shape that refers to them, and the scene stream writes each once through the shared-object
// registry. `TSharedObjectUsers` is the secondary base of such a class: it keeps the list of
// users and decides, when a user lets go or wants to change the object, whether the object is
// deleted, copied for that user or handed over to it. The shared class supplies the copy, the
// hand-over and the delete.
#pragma once

#include "foundation/TPointerList.h"

#include <cstdint>

/// The user list of a shared object. Main thread only.
///
/// Virtual operations in slot order: the destructor, `CloneForUser`, `TakeOver`,
/// `GetSharedObject`, `DeleteShared`.
class TSharedObjectUsers {
public:
    /// An empty user list.
    TSharedObjectUsers() = default;
    /// Frees the list, never the users.
    virtual ~TSharedObjectUsers();
    TSharedObjectUsers(const TSharedObjectUsers&) = delete;
    TSharedObjectUsers& operator=(const TSharedObjectUsers&) = delete;

    /// A new copy of the object for one user (the copy has no users yet).
    virtual void* CloneForUser() = 0;
    /// The object itself, now owned by the caller alone.
    virtual void* TakeOver() = 0;
    /// The object as the shared-object registry knows it.
    virtual void* GetSharedObject() = 0;
    /// Deletes the object (and with it this list).
    virtual void DeleteShared() = 0;

    /// Lists `user` (not owned); answers its 1-based index, the existing one when it is already
    /// listed.
    int32_t AddUser(void* user);
    /// Removes `user` when it is listed.
    void RemoveUser(void* user);
    /// `RemoveUser`; when no user is left, the shared-object registry forgets the object and
    /// `DeleteShared` deletes it (also when `user` was never listed). The object may be gone on
    /// return.
    void ReleaseUser(void* user);
    /// The object for a user that wants to change it: with more than one user a copy
    /// (`CloneForUser`; the caller stays listed here and the others keep sharing), otherwise the
    /// registry forgets the object and `TakeOver` hands it over.
    void* GetExclusive();

    int32_t CountUsers() const { return fUsers.Count(); }
    /// User i (1-based); null outside 1..count.
    void* GetUser(int32_t i) const { return fUsers.At(i); }

private:
    TPointerList fUsers;
};

/// What the shared-object registry does when a shared object is deleted or taken for exclusive
/// use: every table entry holding the object forgets it.
using ForgetSharedObjectFunction = void (*)(void* object);
/// The shared-object registry installs its forget operation here when it is made (null removes
/// it). Without a registry there is nothing to forget.
void SetForgetSharedObject(ForgetSharedObjectFunction forget);
