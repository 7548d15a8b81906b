/*
 * Checks the texts for the first administrator and, when they pass, creates the database and adds
 * that account. accountProblem returns only the first rule that fails, so the dialog shows one
 * message at a time, and createDatabase uses it as its guard.
 */
#include "firststart.h"

#include "common/persiantext.h"
#include "data/database.h"
#include "accounts/userstore.h"

QString FirstStart::accountProblem(const QString &userName, const QString &personName, const QString &password,
                                   const QString &repeated)
{
    if (!UserStore::userNameProblem(userName).isEmpty())
        return QStringLiteral("نام کاربري مدير را بنويسيد: حداکثر 20 حرف، بدون فاصله در آغاز و پايان.");
    if (trimControl(personName).isEmpty())
        return QStringLiteral("نام مدير را بنويسيد.");
    if (!UserStore::passwordProblem(password).isEmpty())
        return QStringLiteral("رمز را بنويسيد: خالي نباشد و با فاصله آغاز يا تمام نشود.");
    if (password != repeated)
        return QStringLiteral("دو رمز نوشته شده يکسان نيستند.");
    return QString();
}

void FirstStart::createDatabase(const QString &userName, const QString &personName, const QString &password)
{
    // The password is passed as its own repeat, so the match check always passes here and only the
    // name and password rules can refuse.
    const QString problem = accountProblem(userName, personName, password, password);
    if (!problem.isEmpty())
        throw UserStore::AccountError(problem);
    Database::initialize();
    UserStore::addUser(userName, password, trimControl(personName), QString(), true);
}
