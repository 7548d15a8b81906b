#include "userstore.h"
#include "data/database.h"
#include "passwordhash.h"

#include <QSqlQuery>

namespace UserStore {

PersistentQuery qrySearchPass()
{
    PersistentQuery q(
        QStringLiteral("select IDPass, UserName, PersonName, ISSarparast, PersonalID from TbPass order by IDPass"));
    q.setFields({
        {QStringLiteral("IDPass"), {}, 10, false},
        {QStringLiteral("UserName"), QStringLiteral("کد کاربري"), 30},
        {QStringLiteral("PersonName"), QStringLiteral("نام"), 30},
        {QStringLiteral("ISSarparast"), {}, 5, false},
        {QStringLiteral("PersonalID"), {}, 20},
    });
    return q;
}

int qryChangeUser(const QString &userName, bool isSarparast)
{
    QSqlQuery q = Database::run(QStringLiteral("update TbPass set ISSarparast= :ISSarparast "
                                               "where lower(UserName) = lower(:UserName)"),
                                {{QStringLiteral("ISSarparast"), isSarparast}, {QStringLiteral("UserName"), userName}});
    return q.numRowsAffected();
}

namespace {
struct StoredPass {
    int id;
    QString pass;
};

// The rows of a user name whose stored password accepts the given one.
QList<StoredPass> matchingRows(const QString &userName, const QString &pass)
{
    QSqlQuery q = Database::run(QStringLiteral("select IDPass, UserName, Pass from TbPass "
                                               "where lower(UserName) = lower(:UserName) order by IDPass"),
                                {{QStringLiteral("UserName"), userName}});
    QList<StoredPass> rows;
    while (q.next()) {
        // A row without a password matches none: the update that follows could not
        // find it again, and success would be reported with nothing written.
        if (q.value(2).isNull())
            continue;
        const QString stored = q.value(2).toString();
        if (PasswordHash::verify(pass, stored))
            rows.append({q.value(0).toInt(), stored});
    }
    return rows;
}
} // namespace

bool qrySearchPassMatches(const QString &userName, const QString &pass)
{
    return !matchingRows(userName, pass).isEmpty();
}

int qryChangePass(const QString &userName, const QString &newPass, const QString &pass)
{
    Transaction t;
    int changed = 0;
    for (const StoredPass &row : matchingRows(userName, pass)) {
        // The stored text must still be the one checked: a change made meanwhile wins.
        QSqlQuery q = Database::run(QStringLiteral("update TbPass set Pass = :newPass "
                                                   "where IDPass = :IDPass and Pass = :Pass"),
                                    {{QStringLiteral("newPass"), PasswordHash::hash(newPass)},
                                     {QStringLiteral("IDPass"), row.id},
                                     {QStringLiteral("Pass"), row.pass}});
        changed += q.numRowsAffected();
    }
    t.commit();
    return changed;
}

} // namespace UserStore
