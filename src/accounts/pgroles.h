#pragma once
// On a PostgreSQL store the server itself decides who reads and writes what:
// every user of TbPass has a login role of its own, a member of the store's
// group roles (clerk, supervisor, administrator), and row-level security lets a
// clerk see and change only their own days. The program's own checks stay in
// front (they give the Persian messages); these are the walls behind them.
//
// Role names are per store, since roles belong to the whole server while a
// store is one database on it: for the database "dorv" the groups are
// dorv_clerk, dorv_supervisor and dorv_admin and the user "ali" is "dorv.ali".
// On SQLite nothing here applies: whoever can open the file can change it.

#include "data/database.h"

#include <QString>
#include <QStringList>

namespace PgRoles {

enum class Group { Clerk, Supervisor, Admin };

// The prefix of every role of the store in database `databaseName`: the name
// itself when it is short and plain, else a digest of it.
QString roleBase(const QString &databaseName);
QString groupRole(const QString &databaseName, Group group);
// The role of a user name, as typed: names that the login takes for the same
// user (PersianText::fold) give the same role.
QString userRole(const QString &databaseName, const QString &userName);
// Every role of the store has a name starting with roleBase() and then "." (a
// user) or "_" (a group, the first-login role).
// The role through which a store upgraded from the shared-account days lets
// its users set their role's password at their first login (see claim()).
QString firstLoginRole(const QString &databaseName);

// A SCRAM-SHA-256 verifier of a password as the server stores it, made here so
// that the password itself never reaches the server's statement log.
QString scramVerifier(const QString &password);
// RFC 4013 SASLprep as the PostgreSQL client library applies it before SCRAM;
// a password it refuses is used as typed, the way the library does.
QString saslPrep(const QString &password);

// The server side of the store, run by the upgrade step on the shared
// connection (an administrator role that may create roles): the groups,
// grants, row policies and helper functions, then a role for every user.
void installSecurity();

// Brings the roles in step with TbPass: a role for every user that has none
// (its password from a typed password still stored, else set at the user's
// first login), group memberships from ISSarparast and the administrator
// names. Returns how many users were still without a role.
int syncRoles();

// Account changes that dorv-admin makes through an administrator role: the
// user's role with that password and groups, created or changed. The TbPass
// row must exist.
void setUserRole(const QString &userName, const QString &password);
// Sets ISSarparast of the rows of that user name and the supervisor group of
// their roles together; returns how many rows changed. Used on the
// administrator's connection by dorv-admin and by the manager definition form.
int setSupervisor(const QString &userName, bool supervisor);

// The desktop's login on a PostgreSQL store: points the shared connection at
// the user's own role with the typed password and opens it. False when the
// server refuses the name or password; a user whose role has no password yet
// (an upgraded store) is let in once the stored digest accepts the password,
// which then becomes the role's. Throws DbError when the server cannot be reached.
// asStored: an older schema is not upgraded (Database::openAsStored).
bool connectAs(const QString &userName, const QString &password, bool asStored = false);

// Whether the server takes this password for that user's role (a connection
// of its own, closed again).
bool passwordAccepted(const QString &userName, const QString &password);
// Changes the password of the user, proved by the current one: on a
// connection of the user's own, the role's password and the TbPass digest in
// one transaction. False when the current password is wrong.
bool changeOwnPassword(const QString &userName, const QString &current, const QString &newPassword);

}
