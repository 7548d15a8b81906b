#pragma once
// Logs a user in the way the login form leaves the facts, for the tests of
// the forms that read who is working.

#include "accounts/loginstore.h"
#include "common/persiantext.h"

#include <QString>

inline void loginAs(const QString &typed, bool supervisor)
{
    LoginFacts &facts = LoginFacts::current();
    facts.typedUserName = typed;
    LoginRow row;
    row.UserName = trimControl(typed).toLower();
    row.PersonName = typed;
    row.ISSarparast = supervisor;
    facts.row = row;
}
