#pragma once
// The statements of the two user forms: the manager definition form sets the
// supervisor flag of a user, the password change form replaces a password.
// Passwords are stored as digests (shell/passwordhash.h); a current password is
// checked in code against the stored text, never compared in SQL. User names
// compare without regard to the case of Latin letters, as at login.

#include "dialogs/persistentquery.h"

#include <QString>

namespace UserStore {

// Manager definition form ------------------------------------------------

// The pick list of users: user name, name and personal number shown; the row
// identifier IDPass (the key the picker returns) and the flag hidden. The
// password is not read at all.
PersistentQuery qrySearchPass();

// Sets ISSarparast of every TbPass row with that user name; returns how many rows changed.
int qryChangeUser(const QString &userName, bool isSarparast);

// Password change form -----------------------------------------------------

// True when a row of that user name holds that password (both as given; the form trims).
bool qrySearchPassMatches(const QString &userName, const QString &pass);

// Replaces the password of every row of that user name whose password is pass by
// a digest of newPass, in one transaction; returns how many rows changed.
int qryChangePass(const QString &userName, const QString &newPass, const QString &pass);

} // namespace UserStore
