#pragma once
// The login lookup and the facts of the logged-in user that every form reads.

#include "common/persiantext.h"

#include <QString>
#include <optional>

struct LoginRow {
    int IDPass = 0;
    QString UserName;
    QString PersonName;
    QString PersonalID;
    bool ISSarparast = false;
};

namespace LoginStore {
// The login lookup: the user row whose name and password match, both trimmed.
// Names compare as users type them: Latin case, Arabic and Persian yeh and kaf
// and the zero-width non-joiner do not matter (UserStore::usersNamed). A row
// without a password matches no password and is left as it is. A row still
// holding a typed password is accepted and rewritten as a digest. Throws
// DbError when the store cannot be reached.
std::optional<LoginRow> qryselectPass(const QString &userName, const QString &password);

// The login form's login. On SQLite the lookup above. On PostgreSQL the shared
// connection itself is opened as the user's own role with the typed password
// (the server checks it), and the user's row is read without its password;
// a refused name or password gives no row. Throws DbError when the server
// cannot be reached.
std::optional<LoginRow> login(const QString &userName, const QString &password);
}

// What the login form holds after a login (see LoginFacts::current()).
struct LoginFacts {
    QString typedUserName;            // exactly as typed, untrimmed
    std::optional<LoginRow> row;      // the matched row; empty after a failed attempt

    static LoginFacts &current();
    bool isAdministrator() const;     // the typed name is one of the administrator names
    QString userName() const { return row ? row->UserName : QString(); }
    QString personName() const { return row ? row->PersonName : QString(); }
    bool isSupervisor() const { return row && row->ISSarparast; }
};
