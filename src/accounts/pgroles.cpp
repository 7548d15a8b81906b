/*
 * Maps the store's users onto PostgreSQL roles and installs the server-side grants and row
 * policies. Each user gets a login role, named from the database and the folded user name, and is
 * placed in clerk, supervisor and admin group roles. DorvRoles records which user each role is,
 * and the policies read it through dorv_me(). installSecurity builds the groups, functions, grants
 * and policies and ends by calling syncRoles, which creates the missing user roles from TbPass. A
 * role created from a stored digest has no password yet. It is marked pending until the user's
 * first login claims it through the first-login role.
 */
#include "pgroles.h"

#include "accounts/passwordhash.h"
#include "common/persiantext.h"
#include "data/schema.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace PgRoles {
namespace {

// The password of the one shared account of the earlier program. It survives
// only as the password of the first-login role of a store upgraded from those
// days, which can do nothing but let a user prove the stored digest once.
const QString kHistoricalPassword = QStringLiteral("vomu61403");

// Role names are at most 63 bytes on the server.
constexpr int kMaxRoleBytes = 63;

// Returns the first `length` hex characters of the SHA-256 of the UTF-8 text. For example, 12
// characters keep 48 bits of the hash.
QString hexDigest(const QString &text, int length)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex().left(length));
}

// Wraps the name in double quotes and doubles any quote inside it, so a role name of any case or
// script can be placed in a statement that cannot take bound parameters.
QString ident(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Wraps the text in single quotes and doubles any quote inside it. Role statements such as CREATE
// ROLE … PASSWORD cannot take bound values, so verifiers and names are embedded this way.
QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString databaseName() { return Database::configuredLocation().databaseName; }

void execOn(QSqlDatabase db, const QString &text)
{
    QSqlQuery q(db);
    if (!q.exec(text)) {
        // Role statements may hold a verifier: the statement is not repeated.
        const QSqlError e = q.lastError();
        // SQLSTATE 42501 (insufficient privilege) becomes a PermissionDenied error that tells how
        // to run this. Every other failure is turned into an error by Database::error.
        if (e.nativeErrorCode() == QLatin1String("42501"))
            throw DbError(QStringLiteral("The database server refused to change its roles or grants (%1). Run this "
                                         "as the store's administrator role, one that may create roles (CREATEROLE) "
                                         "and owns the tables.")
                              .arg(e.databaseText().trimmed()),
                          DbError::Kind::PermissionDenied);
        throw Database::error(e);
    }
}

void exec(const QString &text) { execOn(Database::connection(), text); }

// Looks in pg_roles, which covers the whole server and not just this database, so a role left
// behind by another store with the same base name also counts.
bool roleExists(const QString &role)
{
    QSqlQuery q = Database::run(QStringLiteral("select 1 from pg_roles where rolname = :Role"),
                                {{QStringLiteral("Role"), role}});
    return q.next();
}

bool nonAsciiSpace(char32_t c)
{
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool mappedToNothing(char32_t c)
{
    return c == 0xAD || c == 0x34F || c == 0x1806 || (c >= 0x180B && c <= 0x180D) || (c >= 0x200B && c <= 0x200D)
        || c == 0x2060 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// RFC 3454 tables C.1.2 to C.9 and A.1 (unassigned in Unicode 3.2).
bool prohibited(char32_t c)
{
    // ASCII and C1 control characters, and the non-ASCII spaces, are refused after mapping as
    // well.
    if (nonAsciiSpace(c) || c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F))
        return true;
    if (c == 0x6DD || c == 0x70F || c == 0x180E || c == 0x200C || c == 0x200D || c == 0x2028 || c == 0x2029
        || (c >= 0x2060 && c <= 0x2063) || (c >= 0x206A && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFD)
        || (c >= 0x1D173 && c <= 0x1D17A))
        return true;
    if ((c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD))
        return true;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || (c >= 0xD800 && c <= 0xDFFF))
        return true;
    if ((c >= 0x2FF0 && c <= 0x2FFB) || c == 0x340 || c == 0x341 || c == 0x200E || c == 0x200F
        || (c >= 0x202A && c <= 0x202E) || c == 0xE0001 || (c >= 0xE0020 && c <= 0xE007F))
        return true;
    // A code point that Qt dates after Unicode 3.2, or does not know at all, counts as unassigned
    // for this profile.
    const QChar::UnicodeVersion v = QChar::unicodeVersion(c);
    return v == QChar::Unicode_Unassigned || v > QChar::Unicode_3_2;
}

// Each byte comes from its own call to the system generator, bounded(256) giving a value from 0 to
// 255.
QByteArray randomBytes(int n)
{
    QByteArray bytes(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        bytes[i] = char(QRandomGenerator::system()->bounded(256));
    return bytes;
}

struct Account {
    QString userName;
    QVariant pass;
    bool supervisor = false;
};

bool isAdministratorName(const QString &userName)
{
    // Both sides are folded, so a configured administrator name matches the typed variants that
    // fold to the same text.
    const QString folded = PersianText::fold(userName);
    for (const QString &name : Settings::administratorNames())
        if (PersianText::fold(name) == folded)
            return true;
    return false;
}

bool isMember(const QString &role, const QString &group)
{
    // Reads only direct membership in pg_auth_members. A membership through another group is not
    // seen, and setMember would then grant it directly.
    QSqlQuery q = Database::run(QStringLiteral("select 1 from pg_auth_members m join pg_roles g on g.oid = m.roleid "
                                               "join pg_roles u on u.oid = m.member "
                                               "where g.rolname = :Grp and u.rolname = :Member"),
                                {{QStringLiteral("Grp"), group}, {QStringLiteral("Member"), role}});
    return q.next();
}

// Grants or revokes one group, touching nothing that is already so (the
// server warns about a revoke that has nothing to do).
void setMember(const QString &role, const QString &group, bool member)
{
    // Returning early keeps a repeated sync from issuing GRANTs that change nothing, or REVOKEs
    // the server would warn about.
    if (isMember(role, group) == member)
        return;
    exec(member ? QStringLiteral("GRANT %1 TO %2").arg(ident(group), ident(role))
                : QStringLiteral("REVOKE %1 FROM %2").arg(ident(group), ident(role)));
}

// The groups of a user's role, as TbPass and the administrator names say.
void setGroups(const QString &role, const QString &userName, bool supervisor)
{
    const QString db = databaseName();
    // Every user is a clerk. The supervisor and admin groups are granted or revoked to match the
    // current flag, so calling this again after a change moves the role out as well as in.
    setMember(role, groupRole(db, Group::Clerk), true);
    setMember(role, groupRole(db, Group::Supervisor), supervisor);
    setMember(role, groupRole(db, Group::Admin), isAdministratorName(userName));
}

// Records which user a role is; a second user whose name gives the same role is refused.
void mapRole(const QString &role, const QString &userName, bool pending)
{
    QSqlQuery q = Database::run(QStringLiteral("select UserName from DorvRoles where RoleName = :Role"),
                                {{QStringLiteral("Role"), role}});
    if (q.next()) {
        // For example, users "Ali" and "ali" fold to one role. Whichever is mapped first keeps the
        // role, and the second one raises this error.
        if (q.value(0).toString() != userName)
            throw DbError(QStringLiteral("The users '%1' and '%2' would share one database role: the login takes "
                                         "their names for the same name. Rename one of them.")
                              .arg(q.value(0).toString(), userName));
        // An existing mapping keeps its user and only has its pending mark updated.
        Database::run(QStringLiteral("update DorvRoles set Pending = :Pending where RoleName = :Role"),
                      {{QStringLiteral("Pending"), pending}, {QStringLiteral("Role"), role}});
        return;
    }
    Database::run(QStringLiteral("insert into DorvRoles (RoleName, UserName, Pending) values (:Role, :UserName, :Pending)"),
                  {{QStringLiteral("Role"), role}, {QStringLiteral("UserName"), userName},
                   {QStringLiteral("Pending"), pending}});
}

StoreLocation asRole(const QString &role, const QString &password)
{
    // A copy of the configured location with only the user and password replaced, so the side
    // connection reaches the same server and database.
    StoreLocation loc = Database::configuredLocation();
    loc.user = role;
    loc.password = password;
    return loc;
}

// A connection of its own under a role; empty when the server refuses the
// credentials. The caller closes it.
std::optional<QSqlDatabase> openSide(const QString &name, const QString &role, const QString &password)
{
    if (password.isEmpty())
        return std::nullopt; // else the client library would look for one in ~/.pgpass
    try {
        return Database::openAdditional(name, asRole(role, password));
    } catch (const DbError &e) {
        // Wrong credentials give an empty result. Any other failure, such as an unreachable
        // server, is passed on to the caller.
        if (e.kind() == DbError::Kind::AuthenticationFailed)
            return std::nullopt;
        throw;
    }
}

// A first login on a store upgraded from the shared-account days: through the
// first-login role, the typed password is checked against the stored digest by
// the server (only the derived key travels) and becomes the role's password.
bool claim(const QString &role, const QString &password)
{
    // This named side connection is closed on every path, both in the catch before rethrowing and
    // after a normal end.
    const QString side = QStringLiteral("dorv-first-login");
    bool claimed = false;
    try {
        // This is empty when the first-login role is NOLOGIN, which syncRoles sets once no role is
        // pending, so the claim then fails without raising an error.
        std::optional<QSqlDatabase> db = openSide(side, firstLoginRole(databaseName()), kHistoricalPassword);
        if (db) {
            QSqlQuery q(*db);
            q.prepare(QStringLiteral("select dorv_pending_salt(:Role)"));
            q.bindValue(QStringLiteral(":Role"), role);
            // dorv_pending_salt returns the first three fields of the stored digest (prefix,
            // iterations, salt), and only for a pending role. For any other role it gives no
            // value, which splits into one part, so no claim is tried.
            const QStringList parts = q.exec() && q.next() ? q.value(0).toString().split(QLatin1Char('$')) : QStringList();
            if (parts.size() == 3 && parts[1].toInt() > 0) {
                // Derives the same 32-byte key that PasswordHash::derive gave when the digest was
                // made. It equals the stored fourth field only if the typed password is the one
                // that was digested.
                const QByteArray derived = QPasswordDigestor::deriveKeyPbkdf2(
                    QCryptographicHash::Sha256, password.toUtf8(), QByteArray::fromBase64(parts[2].toLatin1()),
                    parts[1].toInt(), 32);
                QSqlQuery c(*db);
                c.prepare(QStringLiteral("select dorv_claim(:Role, :Derived, :Verifier)"));
                c.bindValue(QStringLiteral(":Role"), role);
                c.bindValue(QStringLiteral(":Derived"), QString::fromLatin1(derived.toBase64()));
                c.bindValue(QStringLiteral(":Verifier"), scramVerifier(password));
                // True only when the server found the matching key and set the role's password to
                // the new verifier.
                claimed = c.exec() && c.next() && c.value(0).toBool();
            }
        }
    } catch (...) {
        Database::closeAdditional(side);
        throw;
    }
    Database::closeAdditional(side);
    return claimed;
}
} // namespace

// ---------------------------------------------------------------- names

QString roleBase(const QString &databaseName)
{
    // A plain lowercase name of up to 24 characters is used as it is. Any other name, such as one
    // with capitals, becomes "d" plus 12 hex digits. Either way the base stays at 24 bytes or
    // fewer, so "_supervisor" (11 bytes) and the user suffixes fit within 63 bytes.
    static const QRegularExpression plain(QStringLiteral("^[a-z][a-z0-9_]{0,23}$"));
    if (plain.match(databaseName).hasMatch())
        return databaseName;
    return QStringLiteral("d") + hexDigest(databaseName, 12);
}

QString groupRole(const QString &databaseName, Group group)
{
    switch (group) {
    case Group::Clerk:
        return roleBase(databaseName) + QStringLiteral("_clerk");
    case Group::Supervisor:
        return roleBase(databaseName) + QStringLiteral("_supervisor");
    case Group::Admin:
        return roleBase(databaseName) + QStringLiteral("_admin");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

QString firstLoginRole(const QString &databaseName) { return roleBase(databaseName) + QStringLiteral("_firstlogin"); }

QString userRole(const QString &databaseName, const QString &userName)
{
    // Folding sends every typed variant that UserStore treats as the same name to one role.
    const QString folded = PersianText::fold(userName);
    const QString role = roleBase(databaseName) + QLatin1Char('.') + folded;
    // The limit is counted in UTF-8 bytes. With base "dorv", 29 Persian letters give 4+1+58 = 63
    // bytes and fit, while 30 letters give 65 bytes. Those longer names become base + ".#" + 24
    // hex digits, at most 24+2+24 = 50 bytes.
    if (role.toUtf8().size() <= kMaxRoleBytes)
        return role;
    return roleBase(databaseName) + QStringLiteral(".#") + hexDigest(folded, 24);
}

// ---------------------------------------------------------------- passwords

QString saslPrep(const QString &password)
{
    bool ascii = true;
    for (const QChar c : password)
        ascii = ascii && c.unicode() < 0x80;
    // ASCII text is returned unchanged. The later steps would give the same result, because a
    // prohibited ASCII character also returns the input as it stands.
    if (ascii)
        return password;
    QList<char32_t> mapped;
    for (const char32_t c : password.toUcs4()) {
        // Non-ASCII spaces become U+0020, and characters mapped to nothing are dropped before
        // normalisation.
        if (nonAsciiSpace(c))
            mapped << 0x20;
        else if (!mappedToNothing(c))
            mapped << c;
    }
    // When every character was dropped, the password is used unprepared rather than as an empty
    // string.
    if (mapped.isEmpty())
        return password;
    const QString normal = QString::fromUcs4(mapped.constData(), mapped.size()).normalized(QString::NormalizationForm_KC);
    const QList<uint> chars = normal.toUcs4();
    bool rightToLeft = false, leftToRight = false;
    for (const char32_t c : chars) {
        // A prohibited character does not raise an error. The password is then used just as typed.
        if (prohibited(c))
            return password;
        const QChar::Direction d = QChar::direction(c);
        rightToLeft = rightToLeft || d == QChar::DirR || d == QChar::DirAL;
        leftToRight = leftToRight || d == QChar::DirL;
    }
    if (rightToLeft) {
        auto isRtl = [](char32_t c) {
            const QChar::Direction d = QChar::direction(c);
            return d == QChar::DirR || d == QChar::DirAL;
        };
        // A password that holds right-to-left letters must hold no left-to-right letter and must
        // begin and end with a right-to-left one. For example, a Persian password ending in a
        // digit fails this test, because digits are not R or AL, and it is used unprepared.
        if (leftToRight || !isRtl(chars.first()) || !isRtl(chars.last()))
            return password;
    }
    return normal;
}

// Builds a SCRAM-SHA-256 verifier in the text form the server stores as a role password:
// iterations:salt, then $storedKey:serverKey. The server can check a login against it without ever
// holding the password.
QString scramVerifier(const QString &password)
{
    constexpr int iterations = 4096;
    // A fresh salt on every call, so two verifiers for the same password differ as text.
    const QByteArray salt = randomBytes(16);
    const QByteArray salted = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, saslPrep(password).toUtf8(),
                                                                 salt, iterations, 32);
    const QByteArray clientKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Client Key"), salted, QCryptographicHash::Sha256);
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Server Key"), salted, QCryptographicHash::Sha256);
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

// ---------------------------------------------------------------- the store's security

void installSecurity()
{
    // The steps run in order: groups, the mapping table, functions, grants, policies and finally
    // the user roles. The guards, CREATE OR REPLACE and policies dropped before they are created
    // let the whole sequence run again on an installed store.
    const QString db = databaseName();
    const QString clerk = ident(groupRole(db, Group::Clerk));
    const QString supervisor = ident(groupRole(db, Group::Supervisor));
    const QString admin = ident(groupRole(db, Group::Admin));
    for (const Group g : {Group::Clerk, Group::Supervisor, Group::Admin})
        if (!roleExists(groupRole(db, g)))
            exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(ident(groupRole(db, g))));

    // Which user each role is: read by the row policies.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS DorvRoles (RoleName varchar(63) PRIMARY KEY, "
                        "UserName varchar(50) NOT NULL, Pending boolean NOT NULL DEFAULT false)"));

    // Only the store's users connect, and none of them makes objects of their own.
    exec(QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(ident(db)));
    // Only the clerk group may connect, and every user role is a clerk. The first-login role is
    // given CONNECT separately in syncRoles.
    exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(ident(db), clerk));
    exec(QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(clerk));

    // The user name of the connected role; policies compare the person codes with it.
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION dorv_me() RETURNS varchar LANGUAGE sql STABLE AS "
                        "$$ SELECT UserName FROM DorvRoles WHERE RoleName = current_user $$"));
    // A supervisor's approval locks the person's month (the save's own check).
    exec(QStringLiteral(
        "CREATE OR REPLACE FUNCTION dorv_month_locked(p varchar, y varchar, m varchar) RETURNS boolean "
        "LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$ "
        "SELECT EXISTS (SELECT 1 FROM TaeedTimSheet a WHERE a.PersonCode = p "
        "AND a.Year = CASE WHEN y ~ '^\\s*[0-9]{1,9}\\s*$' THEN btrim(y)::integer END "
        "AND a.Month = CASE WHEN m ~ '^\\s*[0-9]{1,9}\\s*$' THEN btrim(m)::integer END "
        "AND coalesce(a.TaeedKonnade1, '') <> '') $$"));
    // An allocation row is seen with its day (the day's own policies decide);
    // a function, so that the policy holds no dependency on the other table.
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION dorv_day_visible(d integer) RETURNS boolean LANGUAGE sql STABLE AS "
                        "$$ SELECT EXISTS (SELECT 1 FROM TimeSheetMasters m WHERE m.TimeSheetMsID = d) $$"));
    // An allocation row belongs to a day the connected clerk may write.
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION dorv_day_writable(d integer) RETURNS boolean LANGUAGE sql STABLE AS "
                        "$$ SELECT EXISTS (SELECT 1 FROM TimeSheetMasters m WHERE m.TimeSheetMsID = d "
                        "AND m.PersonalCode = dorv_me() AND NOT dorv_month_locked(m.PersonalCode, m.Year, m.Month)) $$"));
    // The manager definition form: the flag and the supervisor group together.
    exec(QStringLiteral(
             "CREATE OR REPLACE FUNCTION dorv_set_supervisor(p_name varchar, p_flag boolean) RETURNS integer "
             "LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$ "
             "DECLARE n integer; r record; "
             "BEGIN "
             "UPDATE TbPass SET ISSarparast = p_flag WHERE lower(UserName) = lower(p_name); "
             "GET DIAGNOSTICS n = ROW_COUNT; "
             "FOR r IN SELECT d.RoleName FROM DorvRoles d JOIN TbPass t ON t.UserName = d.UserName "
             "WHERE lower(t.UserName) = lower(p_name) LOOP "
             "IF p_flag THEN EXECUTE format('GRANT %I TO %I', %1, r.RoleName); "
             "ELSIF pg_has_role(r.RoleName, %1, 'MEMBER') THEN "
             "EXECUTE format('REVOKE %I FROM %I', %1, r.RoleName); END IF; "
             "END LOOP; "
             "RETURN n; "
             "END $$")
             .arg(literal(groupRole(db, Group::Supervisor))));
    // First login on an upgraded store: the digest's salt of a role still
    // without a password, and the claim that proves it with the derived key.
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION dorv_pending_salt(p_role varchar) RETURNS varchar "
                        "LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public AS $$ "
                        "SELECT split_part(t.Pass, '$', 1) || '$' || split_part(t.Pass, '$', 2) || '$' || "
                        "split_part(t.Pass, '$', 3) FROM DorvRoles d JOIN TbPass t ON t.UserName = d.UserName "
                        "WHERE d.RoleName = p_role AND d.Pending AND t.Pass LIKE 'pbkdf2-sha256$%' LIMIT 1 $$"));
    // dorv_claim returns false unless the verifier looks like SCRAM and a key was sent. It
    // compares the key with the fourth field of a pending role's digest. A mismatch waits one
    // second before returning false, which slows guessing. A match sets that verifier as the
    // role's login password and clears the pending mark. Once no role is pending, it makes the
    // first-login role (put in as %1) NOLOGIN. It runs as its owner so the first-login role can
    // change other roles.
    exec(QStringLiteral(
             "CREATE OR REPLACE FUNCTION dorv_claim(p_role varchar, p_derived varchar, p_verifier varchar) "
             "RETURNS boolean LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public AS $$ "
             "DECLARE found_one boolean; "
             "BEGIN "
             "IF p_verifier NOT LIKE 'SCRAM-SHA-256$%' OR coalesce(p_derived, '') = '' THEN RETURN false; END IF; "
             "SELECT true INTO found_one FROM DorvRoles d JOIN TbPass t ON t.UserName = d.UserName "
             "WHERE d.RoleName = p_role AND d.Pending AND split_part(t.Pass, '$', 4) = p_derived LIMIT 1; "
             "IF found_one IS NULL THEN PERFORM pg_sleep(1); RETURN false; END IF; "
             "EXECUTE format('ALTER ROLE %I LOGIN PASSWORD %L', p_role, p_verifier); "
             "UPDATE DorvRoles SET Pending = false WHERE RoleName = p_role; "
             "IF NOT EXISTS (SELECT 1 FROM DorvRoles WHERE Pending) THEN "
             "EXECUTE format('ALTER ROLE %I NOLOGIN', %1); END IF; "
             "RETURN true; "
             "END $$")
             .arg(literal(firstLoginRole(db))));
    // PostgreSQL lets PUBLIC execute new functions by default. The definer-rights functions are
    // therefore closed first, then opened to one group each, and the first-login role gets the
    // claim functions in syncRoles.
    exec(QStringLiteral("REVOKE ALL ON FUNCTION dorv_month_locked(varchar, varchar, varchar), "
                        "dorv_set_supervisor(varchar, boolean), dorv_pending_salt(varchar), "
                        "dorv_claim(varchar, varchar, varchar) FROM PUBLIC"));
    // Clerks need this because their policies call it. Running as its definer, it reads approvals
    // without the approval table's own row policies.
    exec(QStringLiteral("GRANT EXECUTE ON FUNCTION dorv_month_locked(varchar, varchar, varchar) TO %1").arg(clerk));
    exec(QStringLiteral("GRANT EXECUTE ON FUNCTION dorv_set_supervisor(varchar, boolean) TO %1").arg(admin));

    // Grants: master data and the calendar read by all, written by the
    // administrators; days by their clerks (rows below); approvals by supervisors.
    const QString masterData =
        QStringLiteral("KindProjects, ProjectDetailes, ActivityParts, TbStandardTimeMs, TbStandardTimeDt");
    // dorv_me() runs with the caller's rights, so clerks must be able to read DorvRoles for any
    // policy to find their user name.
    exec(QStringLiteral("GRANT SELECT ON %1, DorvSchemaVersion, DorvRoles TO %2").arg(masterData, clerk));
    exec(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO %2").arg(masterData, admin));
    // Column grants keep Pass unreadable to clerks. They may still write Pass, but only on their
    // own row, as the TbPass policy below requires.
    exec(QStringLiteral("GRANT SELECT (IDPass, UserName, PersonName, PersonalID, ISSarparast), UPDATE (Pass) "
                        "ON TbPass TO %1").arg(clerk));
    exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON TimeSheetMasters, TimeSheetDetails, DayVersions TO %1")
             .arg(clerk));
    exec(QStringLiteral("GRANT SELECT ON TaeedTimSheet, TaeedHistory TO %1").arg(clerk));
    exec(QStringLiteral("GRANT INSERT, UPDATE, DELETE ON TaeedTimSheet TO %1").arg(supervisor));
    // Supervisors may add to the history but cannot change or delete it.
    exec(QStringLiteral("GRANT INSERT ON TaeedHistory TO %1").arg(supervisor));
    // Keys drawn from sequences (identity columns, and sequences of later steps).
    exec(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1").arg(clerk));
    // Sequences created later by the role running this are granted too, so later schema steps need
    // no grant of their own.
    exec(QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT USAGE, SELECT ON SEQUENCES TO %1").arg(clerk));

    // Row policies. Supervisors read and write every row; a clerk their own.
    auto policy = [&](const QString &table, const QString &name, const QString &rest) {
        // CREATE POLICY has no OR REPLACE form, so each policy is dropped and created again. This
        // lets a second run change a policy's text.
        exec(QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(name, table));
        exec(QStringLiteral("CREATE POLICY %1 ON %2 %3").arg(name, table, rest));
    };
    for (const QString &table : {QStringLiteral("TimeSheetMasters"), QStringLiteral("TimeSheetDetails"),
                                 QStringLiteral("DayVersions"), QStringLiteral("TaeedTimSheet"),
                                 QStringLiteral("TaeedHistory")}) {
        // Once row security is on, a role with no matching policy sees and changes no rows in that
        // table.
        exec(QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(table));
        policy(table, QStringLiteral("dorv_supervisor_all"),
               QStringLiteral("TO %1 USING (true) WITH CHECK (true)").arg(supervisor));
    }
    // A day's PersonalCode is compared with the connected user's name.
    const QString ownDay = QStringLiteral("PersonalCode = dorv_me()");
    // dorv_month_locked accepts Year and Month as text of one to nine digits with surrounding
    // spaces. For example, ' 1402 ' is read as 1402, while '14a2' gives NULL, matches no approval
    // and leaves the month open. An approval whose first approver field is empty locks nothing.
    const QString open = QStringLiteral("NOT dorv_month_locked(PersonalCode, Year, Month)");
    policy(QStringLiteral("TimeSheetMasters"), QStringLiteral("dorv_own_read"),
           QStringLiteral("FOR SELECT TO %1 USING (%2)").arg(clerk, ownDay));
    // A new day must belong to the caller, must be entered by the caller, and must fall in an open
    // month.
    policy(QStringLiteral("TimeSheetMasters"), QStringLiteral("dorv_own_insert"),
           QStringLiteral("FOR INSERT TO %1 WITH CHECK (%2 AND SabtPersonalCode = dorv_me() AND %3)")
               .arg(clerk, ownDay, open));
    // USING and WITH CHECK hold together. A clerk cannot move a day to another person or into a
    // locked month, nor edit a day that is already locked.
    policy(QStringLiteral("TimeSheetMasters"), QStringLiteral("dorv_own_update"),
           QStringLiteral("FOR UPDATE TO %1 USING (%2 AND %3) WITH CHECK (%2 AND %3)").arg(clerk, ownDay, open));
    policy(QStringLiteral("TimeSheetMasters"), QStringLiteral("dorv_own_delete"),
           QStringLiteral("FOR DELETE TO %1 USING (%2 AND %3)").arg(clerk, ownDay, open));
    // Allocation rows and a day's version number go with their day: a clerk
    // writes only their own open days' (so nobody can make a colleague's save
    // look outdated either).
    for (const QString &table : {QStringLiteral("TimeSheetDetails"), QStringLiteral("DayVersions")}) {
        // dorv_day_visible runs with the caller's rights, so the days' own policies apply inside
        // it. A row here is visible exactly when its day is.
        policy(table, QStringLiteral("dorv_own_read"),
               QStringLiteral("FOR SELECT TO %1 USING (dorv_day_visible(TimeSheetMsID))").arg(clerk));
        // dorv_day_writable requires the caller's own day in an open month, the same rule the day
        // table applies.
        policy(table, QStringLiteral("dorv_own_insert"),
               QStringLiteral("FOR INSERT TO %1 WITH CHECK (dorv_day_writable(TimeSheetMsID))").arg(clerk));
        policy(table, QStringLiteral("dorv_own_update"),
               QStringLiteral("FOR UPDATE TO %1 USING (dorv_day_writable(TimeSheetMsID)) "
                              "WITH CHECK (dorv_day_writable(TimeSheetMsID))")
                   .arg(clerk));
        policy(table, QStringLiteral("dorv_own_delete"),
               QStringLiteral("FOR DELETE TO %1 USING (dorv_day_writable(TimeSheetMsID))").arg(clerk));
    }
    // A clerk reads only the approvals and history of their own person code.
    for (const QString &table : {QStringLiteral("TaeedTimSheet"), QStringLiteral("TaeedHistory")})
        policy(table, QStringLiteral("dorv_own_read"),
               QStringLiteral("FOR SELECT TO %1 USING (PersonCode = dorv_me())").arg(clerk));
    // TbPass: names for every picker; a user changes only their own password.
    exec(QStringLiteral("ALTER TABLE TbPass ENABLE ROW LEVEL SECURITY"));
    policy(QStringLiteral("TbPass"), QStringLiteral("dorv_read_all"),
           QStringLiteral("FOR SELECT TO %1 USING (true)").arg(clerk));
    // The row must be the caller's own both before and after the update, so a clerk cannot hand a
    // password to another row.
    policy(QStringLiteral("TbPass"), QStringLiteral("dorv_own_password"),
           QStringLiteral("FOR UPDATE TO %1 USING (UserName = dorv_me()) WITH CHECK (UserName = dorv_me())").arg(clerk));

    // This runs last because it needs the groups, the mapping table and the claim functions it
    // grants.
    syncRoles();
}

int syncRoles()
{
    // On SQLite there are no roles, so the result is 0.
    if (Database::dialect() != Dialect::PostgreSQL)
        return 0;
    const QString db = databaseName();
    // All accounts are read before the loop, because the loop runs further statements on the same
    // connection. IDPass order decides which of two clashing names gets the role first; the later
    // one raises in mapRole.
    QList<Account> accounts;
    {
        QSqlQuery q = Database::run(QStringLiteral("select UserName, Pass, ISSarparast from TbPass "
                                                   "where UserName is not null order by IDPass"));
        while (q.next())
            accounts.append({q.value(0).toString(), q.value(1), q.value(2).toBool()});
    }
    int pending = 0;
    for (const Account &a : accounts) {
        // Rows whose names are blank or control characters only get no role.
        if (trimControl(a.userName).isEmpty())
            continue;
        const QString role = userRole(db, a.userName);
        QSqlQuery known = Database::run(QStringLiteral("select Pending from DorvRoles where RoleName = :Role"),
                                        {{QStringLiteral("Role"), role}});
        const bool mapped = known.next();
        bool isPending = mapped && known.value(0).toBool();
        // Releases the result before the role statements that follow on the connection.
        known.finish();
        // A role that already exists keeps its password. Only its mapping and groups are
        // refreshed.
        if (!roleExists(role)) {
            const QString stored = a.pass.toString();
            // A password still stored as typed is used directly: the role gets its verifier, and
            // the row is rewritten as a digest only if it still holds that same text.
            if (!stored.isEmpty() && !PasswordHash::isHash(stored)) {
                // A password still stored as typed becomes the role's, and a digest.
                exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(ident(role), literal(scramVerifier(stored))));
                Database::run(QStringLiteral("update TbPass set Pass = :Pass where UserName = :UserName and Pass = :Old"),
                              {{QStringLiteral("Pass"), PasswordHash::hash(stored)},
                               {QStringLiteral("UserName"), a.userName},
                               {QStringLiteral("Old"), stored}});
                isPending = false;
            } else {
                // Set at the first login (a digest), or by reset-password (none).
                exec(QStringLiteral("CREATE ROLE %1 LOGIN").arg(ident(role)));
                // A digest marks the role pending, to be claimed at first login. An empty password
                // leaves a role that cannot log in until a password is set, since connectAs
                // refuses an empty password.
                isPending = PasswordHash::isHash(stored);
            }
        }
        mapRole(role, a.userName, isPending);
        setGroups(role, a.userName, a.supervisor);
        if (isPending)
            ++pending;
    }
    const QString first = firstLoginRole(db);
    // The first-login role can log in only while some role is pending. It is created with the
    // verifier of the historical password, or simply allowed to log in again if it already exists.
    if (pending > 0) {
        if (!roleExists(first))
            exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(ident(first), literal(scramVerifier(kHistoricalPassword))));
        else
            exec(QStringLiteral("ALTER ROLE %1 LOGIN").arg(ident(first)));
        // Needed because CONNECT on the database was revoked from PUBLIC.
        exec(QStringLiteral("GRANT CONNECT ON DATABASE %1 TO %2").arg(ident(db), ident(first)));
        exec(QStringLiteral("GRANT EXECUTE ON FUNCTION dorv_pending_salt(varchar), dorv_claim(varchar, varchar, varchar) "
                            "TO %1").arg(ident(first)));
    } else if (roleExists(first)) {
        exec(QStringLiteral("ALTER ROLE %1 NOLOGIN").arg(ident(first)));
    }
    // The number of roles that still wait for their first login, for example 3 when three digested
    // users had no role before.
    return pending;
}

void setUserRole(const QString &userName, const QString &password)
{
    const QString role = userRole(databaseName(), userName);
    // The new password becomes the role's verifier, whether the role is being created or already
    // existed.
    const QString verifier = literal(scramVerifier(password));
    if (roleExists(role))
        exec(QStringLiteral("ALTER ROLE %1 LOGIN PASSWORD %2").arg(ident(role), verifier));
    else
        exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2").arg(ident(role), verifier));
    QSqlQuery q = Database::run(QStringLiteral("select UserName, ISSarparast from TbPass where UserName = :UserName"),
                                {{QStringLiteral("UserName"), userName}});
    // The flag is read by exact name. A user with no row is treated as not a supervisor.
    const bool supervisor = q.next() && q.value(1).toBool();
    q.finish();
    // The role now has a password, so it is no longer pending.
    mapRole(role, userName, false);
    setGroups(role, userName, supervisor);
}

int setSupervisor(const QString &userName, bool supervisor)
{
    // The server function changes TbPass with a case-insensitive name match and grants or revokes
    // the supervisor group for each mapped role. It returns the number of rows updated, or 0 when
    // no row comes back. Only admins may execute it.
    QSqlQuery q = Database::run(QStringLiteral("select dorv_set_supervisor(:UserName, :Flag)"),
                                {{QStringLiteral("UserName"), userName}, {QStringLiteral("Flag"), supervisor}});
    return q.next() ? q.value(0).toInt() : 0;
}

// ---------------------------------------------------------------- the person's own connection

bool connectAs(const QString &userName, const QString &password, bool asStored)
{
    // Chooses which of the shared connection's two open calls to use, and both retries go through
    // it.
    const auto open = [asStored] { asStored ? Database::openAsStored() : Database::open(); };
    const QString role = userRole(databaseName(), userName);
    // The credentials are stored before the empty-password check, so the shared connection holds
    // this role even when the login is refused.
    Database::useCredentials(role, password);
    if (password.isEmpty())
        return false; // else the client library would look for one in ~/.pgpass
    try {
        open();
        return true;
    } catch (const DbError &e) {
        // Only wrong credentials go on to a claim. Any other error, such as an unreachable server,
        // is passed on.
        if (e.kind() != DbError::Kind::AuthenticationFailed)
            throw;
    }
    // A pending role has no password yet. A successful claim sets the typed password as its
    // password, and then the open is tried again with it.
    if (!claim(role, password))
        return false;
    Database::useCredentials(role, password);
    open();
    return true;
}

bool passwordAccepted(const QString &userName, const QString &password)
{
    const QString side = QStringLiteral("dorv-password-check");
    bool ok = false;
    {
        // The braces make the returned connection handle go out of scope before the named
        // connection is removed, since Qt warns when a connection is removed while still in use.
        ok = openSide(side, userRole(databaseName(), userName), password).has_value();
    }
    Database::closeAdditional(side);
    return ok;
}

bool changeOwnPassword(const QString &userName, const QString &current, const QString &newPassword)
{
    const QString side = QStringLiteral("dorv-password-change");
    bool changed = false;
    try {
        // Opening under the role with the current password is how the current password is checked.
        // When it is refused, nothing changes and false is returned.
        std::optional<QSqlDatabase> db = openSide(side, userRole(databaseName(), userName), current);
        if (db) {
            // The slow digest is computed before the transaction starts, so the transaction is not
            // held open while it is made.
            const QString digest = PasswordHash::hash(newPassword);
            if (!db->transaction())
                throw Database::error(db->lastError());
            try {
                // The role password and the stored digest change in one transaction, so a failure
                // in either rolls back both.
                execOn(*db, QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD %1").arg(literal(scramVerifier(newPassword))));
                QSqlQuery q(*db);
                // dorv_me() limits the update to the caller's own row, which the TbPass policy
                // also requires.
                q.prepare(QStringLiteral("update TbPass set Pass = :Pass where UserName = dorv_me()"));
                q.bindValue(QStringLiteral(":Pass"), digest);
                if (!q.exec())
                    throw Database::error(q.lastError());
                if (!db->commit())
                    throw Database::error(db->lastError());
            } catch (...) {
                db->rollback();
                throw;
            }
            changed = true;
        }
    } catch (...) {
        Database::closeAdditional(side);
        throw;
    }
    Database::closeAdditional(side);
    return changed;
}
} // namespace PgRoles

// Step 9 of the schema installs the server side through this hook, since
// data/ lies below accounts/. CMakeLists.txt links this object into every
// program of dorvcore, so the hook is set before any store is opened.
extern "C" const bool dorvPgRolesInstallerSet = (Schema::setSecurityInstaller(&PgRoles::installSecurity), true);
