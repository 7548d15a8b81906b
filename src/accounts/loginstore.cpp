/*
 * Logs a user in and keeps, in one process-wide object, what the forms need to know about that
 * user. On SQLite, qryselectPass goes through the user rows whose name matches the trimmed name,
 * accepts the first whose stored password verifies, and turns a password still stored as typed
 * into a digest. On PostgreSQL, login opens the shared connection under the user's own role and
 * then finds the user row that maps to that role.
 */
#include "loginstore.h"
#include "accounts/pgroles.h"
#include "data/database.h"
#include "passwordhash.h"
#include "userstore.h"

#include <QSqlQuery>

std::optional<LoginRow> LoginStore::qryselectPass(const QString &userName, const QString &password)
{
    const QString pass = trimControl(password);
    // Several rows can match one typed name, because names are folded. They are tried in the order
    // usersNamed returns them, and the first one whose password is accepted wins.
    for (const UserStore::StoredUser &user : UserStore::usersNamed(trimControl(userName))) {
        if (!UserStore::passwordAccepts(user.Pass, pass))
            continue;
        LoginRow row;
        row.IDPass = user.IDPass;
        row.UserName = user.UserName;
        row.ISSarparast = user.ISSarparast;
        row.PersonName = user.PersonName;
        row.PersonalID = user.PersonalID;
        const QString stored = user.Pass.toString();
        if (!PasswordHash::isHash(stored)) {
            // Only the text just checked is replaced; a change made meanwhile wins.
            try {
                // This works as a compare-and-set. If Pass changed after it was read, the update
                // matches no row and raises no error, so the login still succeeds.
                Database::run(QStringLiteral("update TbPass set Pass = :Pass where IDPass = :IDPass and Pass = :Old"),
                              {{QStringLiteral("Pass"), PasswordHash::hash(pass)},
                               {QStringLiteral("IDPass"), row.IDPass},
                               {QStringLiteral("Old"), stored}});
            } catch (const DbError &e) {
                // A read-only store still lets its users in; the digest is made at a later login.
                if (e.kind() != DbError::Kind::ReadOnly)
                    throw;
            }
        }
        return row;
    }
    return std::nullopt;
}

std::optional<LoginRow> LoginStore::login(const QString &userName, const QString &password)
{
    if (Database::dialect() != Dialect::PostgreSQL)
        return qryselectPass(userName, password);
    const QString name = trimControl(userName);
    if (!PgRoles::connectAs(name, trimControl(password)))
        return std::nullopt;
    const QString role = PgRoles::userRole(Database::configuredLocation().databaseName, name);
    for (const UserStore::StoredUser &user : UserStore::usersNamed(name, false)) {
        // Names are folded into role names, so two rows can come back for one name. Only the row
        // whose own role equals the role just connected is the logged-in user.
        if (PgRoles::userRole(Database::configuredLocation().databaseName, user.UserName) != role)
            continue;
        return LoginRow{user.IDPass, user.UserName, user.PersonName, user.PersonalID, user.ISSarparast};
    }
    // A role without a user row (a server account, not a user of this system).
    Database::close();
    return std::nullopt;
}

LoginFacts &LoginFacts::current()
{
    // A function-local static, built on the first call and shared by every caller for the life of
    // the process.
    static LoginFacts facts;
    return facts;
}

bool LoginFacts::isAdministrator() const
{
    // The typed name is compared as it stands, untrimmed and unfolded. This is unlike PgRoles,
    // which folds both sides when it chooses the admin group.
    return Settings::administratorNames().contains(typedUserName);
}
