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
// Names compare without regard to the case of Latin letters, as the office's
// stores always have. A row still holding a typed password is accepted once and
// rewritten as a digest. Throws DbError when the store cannot be reached.
std::optional<LoginRow> qryselectPass(const QString &userName, const QString &password);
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
