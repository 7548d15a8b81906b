/*
 * Reads and changes the user accounts kept in TbPass. On a PostgreSQL store the role side of each
 * change goes to PgRoles: the supervisor group, the user's role and its password, and the password
 * checks. On any other dialect the work is plain SQL on TbPass, with digests from PasswordHash.
 * usersNamed is the one lookup by name that adding, resetting and checking passwords share, so all
 * of them match user names the way the login folds them.
 */
#include "userstore.h"
#include "accounts/pgroles.h"
#include "data/database.h"
#include "passwordhash.h"
#include "common/persiantext.h"

#include <QSqlQuery>

namespace UserStore {

// Lists every TbPass row in IDPass order. Each field entry gives a column name, a caption (empty
// for IDPass, ISSarparast and PersonalID) and a width; IDPass and ISSarparast also carry false.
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

// Returns the number of rows changed. Off PostgreSQL the name is matched with SQL lower(), not
// with PersianText::fold, so it finds the rows whose names differ from userName only in letter
// case.
int qryChangeUser(const QString &userName, bool isSarparast)
{
    // The flag and the role's supervisor group change together.
    if (Database::dialect() == Dialect::PostgreSQL)
        return PgRoles::setSupervisor(userName, isSarparast);
    QSqlQuery q = Database::run(QStringLiteral("update TbPass set ISSarparast= :ISSarparast "
                                               "where lower(UserName) = lower(:UserName)"),
                                {{QStringLiteral("ISSarparast"), isSarparast}, {QStringLiteral("UserName"), userName}});
    return q.numRowsAffected();
}

// Reads the whole table and keeps only the rows whose folded UserName equals the folded userName.
// The result is empty when none match and is ordered by IDPass. Without withPassword the third
// column is a literal NULL, so each Pass holds a null QVariant. The values fill StoredUser by
// position, so the select's column order must stay as it is.
QList<StoredUser> usersNamed(const QString &userName, bool withPassword)
{
    // TbPass is small: the names are folded here rather than in SQL, which has no
    // such fold on either store.
    const QString wanted = PersianText::fold(userName);
    QSqlQuery q = Database::run(withPassword ? QStringLiteral("select IDPass, UserName, Pass, PersonName, PersonalID, "
                                                              "ISSarparast from TbPass order by IDPass")
                                             : QStringLiteral("select IDPass, UserName, NULL, PersonName, PersonalID, "
                                                              "ISSarparast from TbPass order by IDPass"));
    QList<StoredUser> rows;
    while (q.next()) {
        if (PersianText::fold(q.value(1).toString()) != wanted)
            continue;
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toBool()});
    }
    return rows;
}

bool passwordAccepts(const QVariant &stored, const QString &typed)
{
    // An empty stored text would otherwise equal an empty typed password.
    if (stored.isNull() || stored.toString().isEmpty())
        return false;
    // Any other stored text is judged by PasswordHash::verify alone.
    return PasswordHash::verify(typed, stored.toString());
}

// Returns an empty string for an acceptable name, else the first problem found: empty, blanks at
// an edge, a control character, then length. The length counts QChar units, so a 21-unit name is
// refused.
QString userNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("a user name is required");
    if (trimControl(name) != name)
        return QStringLiteral("the user name must not start or end with blanks");
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("the user name must not contain control characters (tab, line break, ...)");
    if (name.size() > 20)
        return QStringLiteral("the user name '%1' is longer than 20 characters").arg(name);
    return {};
}

// Same pattern as userNameProblem but with no length limit. An empty result means the password is
// acceptable.
QString passwordProblem(const QString &password)
{
    if (password.isEmpty())
        return QStringLiteral("the password must not be empty");
    if (trimControl(password) != password)
        return QStringLiteral("the password must not start or end with blanks: the login removes them, so it "
                              "could never be typed");
    return {};
}

// Returns the new row's IDPass, or 0 if it cannot be read back. Throws AccountError on a bad name
// or password, or when the folded name is already taken.
int addUser(const QString &userName, const QString &password, const QString &personName, const QString &personalId,
            bool supervisor)
{
    if (const QString problem = userNameProblem(userName); !problem.isEmpty())
        throw AccountError(problem);
    if (const QString problem = passwordProblem(password); !problem.isEmpty())
        throw AccountError(problem);
    const QString digest = PasswordHash::hash(password); // slow by design: before the lock is taken
    // The message shows the existing spelling when it differs from the typed name. Adding "Ali"
    // when "ali" exists gives "a user named 'Ali' already exists (as 'ali')".
    const auto taken = [&](const QString &existing) {
        return AccountError(existing == userName ? QStringLiteral("a user named '%1' already exists").arg(userName)
                                                 : QStringLiteral("a user named '%1' already exists (as '%2')")
                                                       .arg(userName, existing));
    };
    Transaction tx;
    // The check is by folded name, so it also catches names that a unique index on UserName would
    // let through.
    if (const QList<StoredUser> rows = usersNamed(userName); !rows.isEmpty())
        throw taken(rows.first().UserName);
    try {
        Database::run(QStringLiteral("insert into TbPass (UserName, Pass, PersonName, PersonalID, ISSarparast) "
                                     "values (:UserName, :Pass, :PersonName, :PersonalID, :ISSarparast)"),
                      {{QStringLiteral("UserName"), userName},
                       {QStringLiteral("Pass"), digest},
                       {QStringLiteral("PersonName"), personName},
                       {QStringLiteral("PersonalID"), personalId},
                       {QStringLiteral("ISSarparast"), supervisor}});
    } catch (const DbError &e) {
        // Another process added the name after the check (PostgreSQL reads do not block).
        if (e.kind() == DbError::Kind::UniqueViolation)
            throw taken(userName);
        throw;
    }
    if (Database::dialect() == Dialect::PostgreSQL)
        PgRoles::setUserRole(userName, password); // in the same transaction as the row
    // The insert returns no id, so the row is found again by name; the first row has the lowest
    // IDPass.
    const QList<StoredUser> rows = usersNamed(userName);
    tx.commit();
    return rows.isEmpty() ? 0 : rows.first().IDPass;
}

// Gives every row of the folded name the same new digest and, on PostgreSQL, sets each row's role
// password. Returns how many rows were updated, and throws AccountError when no row has that name.
int resetPassword(const QString &userName, const QString &password)
{
    if (const QString problem = passwordProblem(password); !problem.isEmpty())
        throw AccountError(problem);
    const QString digest = PasswordHash::hash(password);
    Transaction tx;
    const QList<StoredUser> rows = usersNamed(userName);
    if (rows.isEmpty())
        throw AccountError(QStringLiteral("no user named '%1'").arg(userName));
    int changed = 0;
    for (const StoredUser &row : rows) {
        changed += Database::run(QStringLiteral("update TbPass set Pass = :Pass where IDPass = :IDPass"),
                                 {{QStringLiteral("Pass"), digest}, {QStringLiteral("IDPass"), row.IDPass}})
                       .numRowsAffected();
        if (Database::dialect() == Dialect::PostgreSQL)
            PgRoles::setUserRole(row.UserName, password);
    }
    tx.commit();
    return changed;
}

namespace {
// The rows of a user name whose stored password accepts the given one.
QList<StoredUser> matchingRows(const QString &userName, const QString &pass)
{
    QList<StoredUser> rows;
    for (const StoredUser &row : usersNamed(userName))
        if (passwordAccepts(row.Pass, pass))
            rows.append(row);
    return rows;
}
} // namespace

// On PostgreSQL the server decides by trying a connection; otherwise it is enough for any one row
// of the name to accept the password.
bool qrySearchPassMatches(const QString &userName, const QString &pass)
{
    if (Database::dialect() == Dialect::PostgreSQL)
        return PgRoles::passwordAccepted(userName, pass);
    return !matchingRows(userName, pass).isEmpty();
}

// Only on PostgreSQL is an empty new password refused. An empty QString means there is no problem.
QString newPasswordProblem(const QString &newPass)
{
    if (Database::dialect() == Dialect::PostgreSQL && newPass.isEmpty())
        return QStringLiteral("رمز جديد نمي‌تواند خالي باشد");
    return QString();
}

// Returns the number of rows changed, which is 0 when the current password matches no row. On
// PostgreSQL it is 1 or 0.
int qryChangePass(const QString &userName, const QString &newPass, const QString &pass)
{
    if (Database::dialect() == Dialect::PostgreSQL)
        return PgRoles::changeOwnPassword(userName, pass, newPass) ? 1 : 0;
    // The digests are checked and made before the write lock is taken; each
    // update then changes its row only if the stored text is still the one
    // checked, so a change made meanwhile wins.
    const QList<StoredUser> rows = matchingRows(userName, pass);
    if (rows.isEmpty())
        return 0;
    // One digest is made and written to every matching row.
    const QString digest = PasswordHash::hash(newPass);
    Transaction t;
    int changed = 0;
    for (const StoredUser &row : rows) {
        QSqlQuery q = Database::run(QStringLiteral("update TbPass set Pass = :newPass "
                                                   "where IDPass = :IDPass and Pass = :Pass"),
                                    {{QStringLiteral("newPass"), digest},
                                     {QStringLiteral("IDPass"), row.IDPass},
                                     {QStringLiteral("Pass"), row.Pass}});
        // A row whose Pass changed after matchingRows read it adds 0 here.
        changed += q.numRowsAffected();
    }
    t.commit();
    return changed;
}

} // namespace UserStore
