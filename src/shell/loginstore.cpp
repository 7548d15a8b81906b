/*
 * Looks up the login row whose trimmed name matches without regard to case and whose stored
 * password verifies, and keeps one shared LoginFacts for the logged-in user.
 */
#include "loginstore.h"
#include "data/database.h"
#include "passwordhash.h"

#include <QSqlQuery>

std::optional<LoginRow> LoginStore::qryselectPass(const QString &userName, const QString &password)
{
    const QString name = trimControl(userName);
    const QString pass = trimControl(password);
    QSqlQuery q = Database::run(QStringLiteral("select IDPass, UserName, Pass, ISSarparast, PersonName, PersonalID "
                                               "from TbPass where lower(UserName) = lower(:UserName) "
                                               "order by IDPass"),
                                {{QStringLiteral("UserName"), name}});
    // Several rows can share a name once case is ignored. They are tried in IDPass order, and the
    // first whose password verifies wins.
    while (q.next()) {
        const QString stored = q.value(2).toString();
        if (!PasswordHash::verify(pass, stored))
            continue;
        LoginRow row;
        row.IDPass = q.value(0).toInt();
        row.UserName = q.value(1).toString();
        row.ISSarparast = q.value(3).toBool();
        row.PersonName = q.value(4).toString();
        row.PersonalID = q.value(5).toString();
        // A stored value that is not yet a digest is replaced by the digest of the trimmed
        // password.
        if (!PasswordHash::isHash(stored)) {
            Database::run(QStringLiteral("update TbPass set Pass = :Pass where IDPass = :IDPass"),
                          {{QStringLiteral("Pass"), PasswordHash::hash(pass)}, {QStringLiteral("IDPass"), row.IDPass}});
        }
        return row;
    }
    return std::nullopt;
}

LoginFacts &LoginFacts::current()
{
    // A function-local static, so every caller in the process reads and writes the same facts.
    static LoginFacts facts;
    return facts;
}

bool LoginFacts::isAdministrator() const
{
    // Compares the typed, untrimmed name, so a leading or trailing space changes the result.
    return Settings::administratorNames().contains(typedUserName);
}
