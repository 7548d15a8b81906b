#pragma once
// The statements of the two user forms: the manager definition form sets the
// supervisor flag of a user, the password change form replaces a password.
// Passwords are stored as digests (accounts/passwordhash.h); a current password is
// checked in code against the stored text, never compared in SQL. User names
// compare as at login (see usersNamed). Also the accounts that dorv-admin adds.

#include "data/persistentquery.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <stdexcept>

namespace UserStore {

// Accounts -------------------------------------------------------------------

// A refused account change; the text says why (shown by dorv-admin as it stands).
class AccountError : public std::runtime_error {
public:
    explicit AccountError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct StoredUser {
    int IDPass = 0;
    QString UserName;
    QVariant Pass; // NULL when the row has none
    QString PersonName;
    QString PersonalID;
    bool ISSarparast = false;
};

// The rows that a typed user name names, in IDPass order. Names compare as users
// type them: Latin capitals and small letters, Arabic and Persian yeh and kaf,
// and the digit forms alike, the zero-width non-joiner ignored
// (PersianText::fold). The name is compared as given; callers trim.
// withPassword false leaves Pass NULL: on PostgreSQL no user's own role may
// read that column, only the administrator's.
QList<StoredUser> usersNamed(const QString &userName, bool withPassword = true);

// Whether a stored password (a digest, or a typed text from outside) accepts the
// typed one. A row without a password (NULL or empty) accepts none.
bool passwordAccepts(const QVariant &stored, const QString &typed);

// Why a name or a password cannot be given to an account; empty when it can.
// A name has no blanks at either end, no control characters and at most 20
// characters (it is also the person code of the timesheet days). A password is
// not empty and has no blanks or control characters at either end: the login
// removes them, so such a password could never be typed.
QString userNameProblem(const QString &name);
QString passwordProblem(const QString &password);

// Adds a user. The check that no user already has the name (compared as
// usersNamed does) and the insert run in one transaction, and the store refuses
// a second row whose name differs only in Latin case. Throws AccountError for a
// refused name or password or a name in use; returns the new IDPass.
int addUser(const QString &userName, const QString &password, const QString &personName,
            const QString &personalId, bool supervisor);

// Gives every row the name names the new password, so that the login accepts
// only the new one; returns how many rows changed. Throws AccountError for a
// refused password or a name that names no user.
int resetPassword(const QString &userName, const QString &password);

// Manager definition form ------------------------------------------------

// The pick list of users: user name, name and personal number shown; the row
// identifier IDPass (the key the picker returns) and the flag hidden. The
// password is not read at all.
PersistentQuery qrySearchPass();

// Sets ISSarparast of every TbPass row with that user name; returns how many rows changed.
int qryChangeUser(const QString &userName, bool isSarparast);

// Password change form -----------------------------------------------------

// True when a row of that user name holds that password (both as given; the form trims).
// Rows without a password match none. On PostgreSQL the server answers: the
// password opens a connection as that user's role.
bool qrySearchPassMatches(const QString &userName, const QString &pass);

// Why the store cannot take this new password (Persian, for the form); empty
// when it can. A PostgreSQL role cannot have an empty password.
QString newPasswordProblem(const QString &newPass);

// Replaces the password of every row of that user name whose password is pass by
// a digest of newPass, in one transaction; returns how many rows changed. On
// PostgreSQL the change is made on a connection of that user's own (the server
// lets a user change only their own password): the role's password and the digest.
int qryChangePass(const QString &userName, const QString &newPass, const QString &pass);

} // namespace UserStore
