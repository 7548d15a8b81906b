// init, user and demo commands of dorv-admin, and what the commands share.
#include "commands.h"
#include "console.h"
#include "data/database.h"
#include "data/schema.h"
#include "accounts/userstore.h"
#include "accounts/pgroles.h"

#include <QCommandLineParser>
#include <QSqlQuery>
#include <QTextStream>
#include <stdexcept>

#include <termios.h>
#include <unistd.h>

namespace {
// Ends the current command by throwing std::runtime_error with the message, so the failure reaches
// whoever runs the command. Being noreturn, it also lets a caller's branch end in fail() without a
// return value.
[[noreturn]] void fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

// Counts the rows of TbPass. A count(*) query always yields exactly one row, so the single next()
// lands on it. The demo command uses this to refuse a store that already has users.
int userCount()
{
    QSqlQuery q = Database::run(QStringLiteral("select count(*) from TbPass"));
    q.next();
    return q.value(0).toInt();
}

// Account refusals are printed as errors like every other failure of the tool.
template <typename F>
auto accounts(F &&f)
{
    // The return type is deduced from f's result. The catch branch needs no return because fail
    // never returns. Only AccountError is turned into a plain failure; any other exception passes
    // through unchanged.
    try {
        return f();
    } catch (const UserStore::AccountError &e) {
        fail(e.message());
    }
}
} // namespace

// -d and --database take a value shown as "store" in the help. Nothing is defaulted here:
// openDatabase passes both the value and whether the option was given to Settings::databaseSpec,
// which picks the store.
void addDatabaseOption(QCommandLineParser &parser)
{
    parser.addOption({{QStringLiteral("d"), QStringLiteral("database")},
                      QStringLiteral("The store: a SQLite file or a postgresql:// URL (default: DORV_DATABASE, "
                                     "else Dorv.db)."),
                      QStringLiteral("store")});
}

// Parses a subcommand's options; prints help or the error and returns an exit
// status when the command must not go on, else -1.
int parseOrExit(QCommandLineParser &parser, const QStringList &args)
{
    // parse() is used rather than process(), so a bad option comes back here instead of ending the
    // program. The caller continues only on -1; it returns 2 for a parse error (help on stderr) or
    // 0 after --help (help on stdout). Callers test status >= 0 to stop.
    parser.addHelpOption();
    if (!parser.parse(args)) {
        err() << "error: " << parser.errorText() << "\n\n" << parser.helpText();
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out() << parser.helpText();
        return 0;
    }
    return -1;
}

// createIfMissing picks Database::initialize over Database::open. The init and demo commands pass
// true so that a missing store is created; every other caller opens an existing one.
void openDatabase(QCommandLineParser &parser, bool createIfMissing)
{
    Database::configure(StoreLocation::parse(Settings::databaseSpec(parser.value(QStringLiteral("database")),
                                                                     parser.isSet(QStringLiteral("database")))));
    if (createIfMissing)
        Database::initialize();
    else
        Database::open();
}

// The store is configured exactly as in openDatabase. Only a PostgreSQL store with a non-empty
// --as user takes the role path below. Everything else opens the shared connection, with asStored
// choosing openAsStored (no schema upgrade) over open.
void openDatabaseAs(QCommandLineParser &parser, const QString &asUser, bool asStored)
{
    Database::configure(StoreLocation::parse(Settings::databaseSpec(parser.value(QStringLiteral("database")),
                                                                     parser.isSet(QStringLiteral("database")))));
    if (Database::dialect() != Dialect::PostgreSQL || asUser.isEmpty()) {
        asStored ? Database::openAsStored() : Database::open();
        return;
    }
    // DORV_DB_PASSWORD is used first, through Settings::databasePassword. When it is empty the
    // password is asked once with readSecret, not twice, because it proves an existing password
    // rather than setting a new one.
    QString password = Settings::databasePassword();
    if (password.isEmpty())
        password = readSecret(QStringLiteral("Password of %1: ").arg(asUser));
    if (!PgRoles::connectAs(asUser, password, asStored))
        fail(QStringLiteral("the database server refused the user name or password of '%1' (--as)").arg(asUser));
}

// One reader of standard input for the whole run: a stream reads ahead, and a
// second one would miss what the first has buffered (a password typed ahead).
QTextStream &input()
{
    // A function-local static is built on first use and then shared by every reader for the rest
    // of the run. This is what keeps typed-ahead input in one buffer.
    static QTextStream in(stdin);
    return in;
}

QString readSecret(const QString &prompt)
{
    // With piped input there is no prompt and no terminal change: one line is taken as it stands.
    // At a terminal the prompt goes to standard error, so standard output holds only the command's
    // results. It is flushed before the read blocks.
    QTextStream &in = input();
    if (!isatty(STDIN_FILENO))
        return in.readLine();
    err() << prompt;
    err().flush();
    termios old {};
    tcgetattr(STDIN_FILENO, &old);
    termios hidden = old;
    // Only ECHO is cleared. Canonical line mode stays on, so readLine still receives the whole
    // line after Enter.
    hidden.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    const QString line = in.readLine();
    // The saved settings are restored right after the read. The newline that follows stands in for
    // the Enter key, which was not echoed.
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    err() << '\n';
    return line;
}

QString readPassword(const QString &prompt)
{
    // Non-interactive input gives exactly one line with no confirmation, so a script can pipe a
    // single password.
    if (!isatty(STDIN_FILENO))
        return input().readLine();
    // At a terminal the password is typed twice, without echo.
    const QString first = readSecret(prompt);
    // A mismatch throws before anything in the store is touched.
    if (readSecret(QStringLiteral("Repeat the password: ")) != first)
        fail(QStringLiteral("the two passwords differ"));
    return first;
}

int runInitCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates the database with every table (a new SQLite file if needed), or upgrades an "
                       "existing one in place."));
    addDatabaseOption(parser);
    // Any status of 0 or more means help or a parse error was already printed; that status becomes
    // the exit code.
    if (int status = parseOrExit(parser, args); status >= 0)
        return status;
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("init takes no arguments"));
    // true creates the store when it is missing; the printed version comes from
    // Schema::currentVersion after opening.
    openDatabase(parser, true);
    out() << "Database ready (schema version " << Schema::currentVersion() << "): " << Database::location().display()
          << '\n';
    return 0;
}

int runUserCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Users and their rights.\n"
        "  user add NAME --name PERSON [--personal-id ID] [--supervisor]   (password from a prompt or stdin)\n"
        "  user list\n"
        "  user set-supervisor NAME | user clear-supervisor NAME\n"
        "  user reset-password NAME                                         (password from a prompt or stdin)\n"
        "  user roles                                   (PostgreSQL: a login role for every user, groups in step)\n"
        "On PostgreSQL each user has a database login role kept in step with these commands; run them as\n"
        "an administrator role that may create roles (the URL's user, password from DORV_DB_PASSWORD)."));
    addDatabaseOption(parser);
    parser.addOption({QStringLiteral("name"), QStringLiteral("The person's name shown on forms and reports."),
                      QStringLiteral("person")});
    parser.addOption({QStringLiteral("personal-id"), QStringLiteral("The personnel number."), QStringLiteral("id")});
    parser.addOption({QStringLiteral("supervisor"), QStringLiteral("The user is a supervisor.")});
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("add, list, set-supervisor, "
                                                                          "clear-supervisor, reset-password or roles"));
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("The login name."));
    if (int status = parseOrExit(parser, args); status >= 0)
        return status;
    // pos[0] is safe because of the isEmpty check above. pos.value(1) gives an empty string when
    // no name was typed, which the checks below rely on.
    const QStringList pos = parser.positionalArguments();
    if (pos.isEmpty())
        fail(QStringLiteral("user needs an action: add, list, set-supervisor, clear-supervisor, reset-password or "
                            "roles"));
    const QString action = pos[0];
    const QString name = pos.value(1);
    const QStringList known = {QStringLiteral("add"), QStringLiteral("list"), QStringLiteral("set-supervisor"),
                               QStringLiteral("clear-supervisor"), QStringLiteral("reset-password"),
                               QStringLiteral("roles")};
    if (!known.contains(action))
        fail(QStringLiteral("unknown user action '%1'").arg(action));
    // list and roles allow one positional argument; the other actions allow two. For example,
    // "user add ali extra" has three positional arguments and fails as too many.
    const bool noName = action == QLatin1String("list") || action == QLatin1String("roles");
    if (pos.size() > (noName ? 1 : 2))
        fail(QStringLiteral("too many arguments"));
    if (!noName && name.isEmpty())
        fail(QStringLiteral("user %1 needs a user name").arg(action));
    // No createIfMissing: user commands never create a store.
    openDatabase(parser);

    if (action == QLatin1String("list")) {
        // Output is tab-separated: IDPass, user name, person name, personal number, then
        // "supervisor" or an empty field. The password column is not selected.
        QSqlQuery q = Database::run(
            QStringLiteral("select IDPass, UserName, PersonName, PersonalID, ISSarparast from TbPass order by IDPass"));
        while (q.next())
            out() << q.value(0).toInt() << '\t' << q.value(1).toString() << '\t' << q.value(2).toString() << '\t'
                  << q.value(3).toString() << '\t' << (q.value(4).toBool() ? "supervisor" : "") << '\n';
        return 0;
    }
    if (action == QLatin1String("roles")) {
        if (Database::dialect() != Dialect::PostgreSQL) {
            out() << "A SQLite store has no database roles: the file's permissions decide who may change it.\n";
            return 0;
        }
        // PgRoles::syncRoles runs inside the transaction, and commit is reached only if it returns
        // without throwing. pending is the number of users whose role still needs its password, as
        // the message below reports.
        Transaction tx;
        const int pending = PgRoles::syncRoles();
        tx.commit();
        out() << "Database roles in step with the users";
        if (pending > 0)
            out() << "; " << pending << " user(s) set their role's password at their next login";
        out() << '\n';
        return 0;
    }
    if (action == QLatin1String("add")) {
        if (!parser.isSet(QStringLiteral("name")))
            fail(QStringLiteral("user add needs --name with the person's name"));
        // Refuse a bad or taken name before asking for the password; addUser checks again.
        if (const QString problem = UserStore::userNameProblem(name); !problem.isEmpty())
            fail(problem);
        // usersNamed compares the way the login does, so a name that differs only in letter form
        // from an existing one is refused here, before the password prompt.
        if (!UserStore::usersNamed(name).isEmpty())
            fail(QStringLiteral("a user named '%1' already exists").arg(name));
        const QString password = readPassword(QStringLiteral("Password for %1: ").arg(name));
        // accounts turns a refusal from addUser into an ordinary failure. The IDPass that addUser
        // returns is not used.
        accounts([&] {
            return UserStore::addUser(name, password, parser.value(QStringLiteral("name")),
                                      parser.value(QStringLiteral("personal-id")),
                                      parser.isSet(QStringLiteral("supervisor")));
        });
        out() << "Added user " << name << '\n';
        return 0;
    }
    // The remaining actions (reset-password, set-supervisor, clear-supervisor) all need an
    // existing user. A missing one fails before any password is asked.
    const QList<UserStore::StoredUser> rows = UserStore::usersNamed(name);
    if (rows.isEmpty())
        fail(QStringLiteral("no user named '%1'").arg(name));
    if (action == QLatin1String("reset-password")) {
        const QString password = readPassword(QStringLiteral("New password for %1: ").arg(name));
        accounts([&] { return UserStore::resetPassword(name, password); });
        out() << "Password of " << name << " changed\n";
        return 0;
    }
    // Only set-supervisor and clear-supervisor can reach here, so false means clear.
    const bool supervisor = action == QLatin1String("set-supervisor");
    // Each call uses the row's stored UserName, not the typed one. The typed name matched through
    // the login's folding, while qryChangeUser selects rows by the stored name.
    for (const UserStore::StoredUser &row : rows)
        UserStore::qryChangeUser(row.UserName, supervisor);
    out() << name << (supervisor ? " is now a supervisor\n" : " is no longer a supervisor\n");
    return 0;
}

// --------------------------------------------------------------------- demo

namespace {
// name and password are Latin-1 C strings converted with QString::fromLatin1 when used; person
// holds the Persian name directly.
struct DemoUser {
    const char *name;
    const char *password;
    QString person;
    bool supervisor;
};
} // namespace

void createDemoCalendar(); // democalendar.cpp

int runDemoCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Fills an empty database (created if needed) with a small demo office: the administrator, "
                       "a supervisor, staff, project types, projects, allocation titles and the standard working "
                       "time of this year and the next, then prints the logins."));
    addDatabaseOption(parser);
    if (int status = parseOrExit(parser, args); status >= 0)
        return status;
    openDatabase(parser, true);

    // The first entry, qv, is labelled administrator in the closing printout by its name alone.
    // The passwords listed here are printed at the end as the logins.
    const QList<DemoUser> users = {
        {"qv", "qv1234", QStringLiteral("مدير سيستم"), true},
        {"sarparast", "1234", QStringLiteral("رضا احمدي"), true},
        {"ali", "1234", QStringLiteral("علي رضايي"), false},
        {"maryam", "1234", QStringLiteral("مريم کريمي"), false},
    };
    // Checked inside the transaction, so of several demo runs at once one fills the store.
    Transaction tx;
    // Counting and inserting happen in the same transaction. A store that already has users is
    // refused before anything is added.
    if (userCount() > 0)
        fail(QStringLiteral("the database already has users; demo fills only an empty database"));
    for (const DemoUser &u : users) {
        try {
            // The personal number is left empty. A refusal from addUser is reported with the same
            // message as a non-empty store.
            UserStore::addUser(QString::fromLatin1(u.name), QString::fromLatin1(u.password), u.person, QString(),
                               u.supervisor);
        } catch (const UserStore::AccountError &) {
            // PostgreSQL: another demo run added its users after this one counted.
            fail(QStringLiteral("the database already has users; demo fills only an empty database"));
        }
    }

    struct Kind {
        int id, code;
        QString title;
        int company;
    };
    // Kind ids run 1, 2, 3 in list order, so kinds[kind - 1] finds a kind's entry. For example,
    // kind 3 gives kinds[2] and company 2.
    const QList<Kind> kinds = {
        {1, 101, QStringLiteral("پروژه هاي عمراني"), 1},
        {2, 102, QStringLiteral("پروژه هاي مطالعاتي"), 1},
        {3, 201, QStringLiteral("پروژه هاي شرکت همکار"), 2},
    };
    for (const Kind &k : kinds)
        Database::run(QStringLiteral("insert into KindProjects (KindProjectID, KindProjectCode, KindProjectTitle, CoID) "
                                     "values (:Id, :Code, :Title, :CoID)"),
                      {{QStringLiteral("Id"), k.id},
                       {QStringLiteral("Code"), k.code},
                       {QStringLiteral("Title"), k.title},
                       {QStringLiteral("CoID"), k.company}});

    struct Project {
        int id, costCentre;
        QString centre;
        int kind;
        QString name;
    };
    // ProjectID is derived as 1000 + id, so project 4 is stored with 1004. CoID comes from the
    // project's kind. ActiveDate and EndDate are stored as empty text and DTID as 0.
    const QList<Project> projects = {
        {1, 1100, QStringLiteral("مرکز طراحي"), 1, QStringLiteral("ساختمان اداري مرکزي")},
        {2, 1100, QStringLiteral("مرکز طراحي"), 1, QStringLiteral("پل عابر پياده")},
        {3, 1200, QStringLiteral("مرکز نظارت"), 1, QStringLiteral("نظارت بر راه روستايي")},
        {4, 2100, QStringLiteral("مرکز مطالعات"), 2, QStringLiteral("مطالعه منابع آب")},
        {5, 2100, QStringLiteral("مرکز مطالعات"), 2, QStringLiteral("طرح جامع شهري")},
        {6, 3100, QStringLiteral("مرکز همکار"), 3, QStringLiteral("مشاوره شرکت همکار")},
    };
    for (const Project &p : projects)
        Database::run(QStringLiteral("insert into ProjectDetailes (ProjectDetailID, CostCenterCodeId, SahrhFaliat, "
                                     "ProjectID, KindProjectID, ActiveDate, CoID, EndDate, DTID, SharhProject) values "
                                     "(:Id, :Cost, :Centre, :ProjectID, :Kind, '', :CoID, '', 0, :Name)"),
                      {{QStringLiteral("Id"), p.id},
                       {QStringLiteral("Cost"), p.costCentre},
                       {QStringLiteral("Centre"), p.centre},
                       {QStringLiteral("ProjectID"), 1000 + p.id},
                       {QStringLiteral("Kind"), p.kind},
                       {QStringLiteral("CoID"), kinds[p.kind - 1].company},
                       {QStringLiteral("Name"), p.name}});

    struct Title {
        int kind;
        QString title;
        bool commute;
    };
    const QList<Title> titles = {
        {1, QStringLiteral("طراحي"), false},
        {1, QStringLiteral("نظارت کارگاهي"), false},
        {1, QStringLiteral("اياب و ذهاب"), true},
        {2, QStringLiteral("مطالعه ميداني"), false},
        {2, QStringLiteral("تهيه گزارش"), false},
        {3, QStringLiteral("مشاوره"), false},
    };
    // The pre-increment numbers the titles from 1: the first title gets ActivityPartID 1, the
    // sixth gets 6. Only the third title is marked as commuting (IsAyabZahab).
    int titleId = 0;
    for (const Title &t : titles)
        Database::run(QStringLiteral("insert into ActivityParts (ActivityPartID, KindProjectID, ActivitTitle, "
                                     "CorporationId, IsAyabZahab) values (:Id, :Kind, :Title, :Co, :Commute)"),
                      {{QStringLiteral("Id"), ++titleId},
                       {QStringLiteral("Kind"), t.kind},
                       {QStringLiteral("Title"), t.title},
                       {QStringLiteral("Co"), kinds[t.kind - 1].company},
                       {QStringLiteral("Commute"), t.commute}});

    // The calendar is built before the commit, so users, master data and calendar become visible
    // together or not at all.
    createDemoCalendar();
    tx.commit();
    // These three tables received explicit ids above. Each table's first schema column is passed
    // to Database::syncIdentity once the data is committed. TbPass is not listed: its ids come
    // from addUser.
    for (const char *table : {"KindProjects", "ProjectDetailes", "ActivityParts"}) {
        const Schema::Table &t = Schema::table(QString::fromLatin1(table));
        Database::syncIdentity(t.name, t.columns.first().name);
    }

    out() << "Demo office created in " << Database::location().display() << "\nLogins (user / password):\n";
    // A name of qv is labelled administrator; any other user is labelled by their supervisor flag.
    for (const DemoUser &u : users)
        out() << "  " << u.name << " / " << u.password << "   " << u.person
              << (QByteArray(u.name) == "qv" ? "  (administrator)" : u.supervisor ? "  (supervisor)" : "") << '\n';
    return 0;
}
