#pragma once
// The first start of the program where its store does not exist yet: a new
// database with its first administrator, so that the first login works
// without the command-line tool. Widget-free; the dialog only asks.

#include <QString>

namespace FirstStart {
// Why the administrator's account cannot be made of these texts (Persian, for
// the dialog); empty when it can. The passwords are the two typed copies.
QString accountProblem(const QString &userName, const QString &personName, const QString &password,
                       const QString &repeated);

// Creates the database in the configured store (as `dorv-admin init` does)
// and adds the administrator as a supervisor. The account is checked first,
// so a refused one creates nothing. Throws DbError, or
// UserStore::AccountError when the store refuses the account.
void createDatabase(const QString &userName, const QString &personName, const QString &password);
}
