// month: the office's month at once, through the same core as the month-close
// form: every person's status, approval of several persons, reopening with a
// reason, and the approval history.
#include "commands.h"
#include "common/atomicfile.h"
#include "common/outsidetext.h"
#include "common/persiantext.h"
#include "data/database.h"
#include "report/monthclose.h"
#include "timesheet/daydate.h"
#include "timesheet/timesheetstore.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <stdexcept>

namespace {
// Throws a std::runtime_error; runMonthCommand catches only MonthCloseError, so this reaches main,
// which prints 'error: TEXT' and exits 1.
[[noreturn]] void refuse(const QString &text) { throw std::runtime_error(text.toStdString()); }

// One formatter for durations, so the text, JSON and CSV outputs show the same hours and minutes.
QString hm(const TimeAmount &t) { return MonthClose::hoursMinutes(t); }

// Reads a positive integer option, trimming it and turning Persian digits into Latin ones; for
// month it also caps the value at 12. An absent optional option yields 0, which no accepted value
// can equal. Example: '۱۳' for --month becomes 13 and is refused; '0' or 'x' is refused for any
// option, and the message shows at most 20 characters of what was given.
int number(QCommandLineParser &parser, const QString &name, bool required)
{
    if (!parser.isSet(name)) {
        if (required)
            refuse(QStringLiteral("--%1 is required").arg(name));
        return 0;
    }
    bool ok = false;
    const QString text = PersianText::toLatinDigits(parser.value(name).trimmed());
    const int v = text.toInt(&ok);
    if (!ok || v <= 0 || (name == QLatin1String("month") && v > 12))
        refuse(QStringLiteral("--%1 must be a %2, not '%3'")
                   .arg(name, name == QLatin1String("month") ? QStringLiteral("month 1 to 12")
                                                            : QStringLiteral("positive number"),
                        parser.value(name).left(20)));
    return v;
}

// Supervisor is the level when --level is absent; a name that MonthClose::levelFromName does not
// accept is refused rather than falling back to the default.
ApprovalLevel level(QCommandLineParser &parser)
{
    ApprovalLevel l = ApprovalLevel::Supervisor;
    if (parser.isSet(QStringLiteral("level")) && !MonthClose::levelFromName(parser.value(QStringLiteral("level")), &l))
        refuse(QStringLiteral("--level must be supervisor or manager"));
    return l;
}

// The acting user: a supervisor of this store.
QString supervisor(QCommandLineParser &parser)
{
    // Checks in order: given, known, supervisor, each with its own message; the last two query
    // TimesheetStore, so the callers open the store first.
    const QString as = parser.value(QStringLiteral("as"));
    if (as.isEmpty())
        refuse(QStringLiteral("--as USER is required: the supervisor who approves or reopens"));
    if (!TimesheetStore::userExists(as))
        refuse(QStringLiteral("unknown user '%1' (--as)").arg(OutsideText::quoted(as, 60)));
    if (!TimesheetStore::isSupervisor(as))
        refuse(QStringLiteral("%1 is not a supervisor: only supervisors approve or reopen a month").arg(as));
    return as;
}

// Durations become hours-and-minutes strings; each approval level holds null when its login is
// empty, else an object with the user and their name.
QJsonObject toJson(const PersonMonthStatus &s)
{
    QJsonObject totals{{QStringLiteral("worked"), hm(s.totals.worked)},
                       {QStringLiteral("overtime"), hm(s.totals.overtime)},
                       {QStringLiteral("shortfall"), hm(s.totals.shortfall)},
                       {QStringLiteral("leaveDays"), s.totals.leaveDays},
                       {QStringLiteral("absenceDays"), s.totals.absenceDays}};
    auto approver = [](const QString &login, const QString &name) -> QJsonValue {
        if (login.isEmpty())
            return QJsonValue::Null;
        return QJsonObject{{QStringLiteral("user"), login}, {QStringLiteral("name"), name}};
    };
    return QJsonObject{{QStringLiteral("person"), s.person},
                       {QStringLiteral("name"), s.name},
                       {QStringLiteral("recordedDays"), s.recordedDays},
                       {QStringLiteral("missingDays"), QJsonArray::fromStringList(s.missingDays)},
                       {QStringLiteral("unbalancedDays"), QJsonArray::fromStringList(s.unbalancedDays)},
                       {QStringLiteral("totals"), totals},
                       {QStringLiteral("approval"),
                        QJsonObject{{QStringLiteral("supervisor"), approver(s.approval.supervisor, s.supervisorName)},
                                    {QStringLiteral("manager"), approver(s.approval.manager, s.managerName)}}}};
}

void writeCsv(const QString &path, const QList<PersonMonthStatus> &all)
{
    // Twelve columns with CRLF line ends; the missing and unbalanced day lists each go into one
    // field, their days separated by spaces.
    QString text = QStringLiteral("person,name,recordedDays,missingDays,unbalancedDays,worked,overtime,shortfall,"
                                  "leaveDays,absenceDays,supervisor,manager\r\n");
    for (const PersonMonthStatus &s : all) {
        const QStringList f{s.person,
                            s.name,
                            QString::number(s.recordedDays),
                            s.missingDays.join(QLatin1Char(' ')),
                            s.unbalancedDays.join(QLatin1Char(' ')),
                            hm(s.totals.worked),
                            hm(s.totals.overtime),
                            hm(s.totals.shortfall),
                            QString::number(s.totals.leaveDays),
                            QString::number(s.totals.absenceDays),
                            s.approval.supervisor,
                            s.approval.manager};
        QStringList out;
        for (const QString &x : f)
            out << OutsideText::csvField(OutsideText::guardCell(x)); // a spreadsheet would run a formula
        text += out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    // Written whole or not at all: a kill leaves the earlier file.
    QString error;
    if (!AtomicFile::write(path, text.toUtf8(), &error))
        refuse(QStringLiteral("cannot write %1: %2").arg(path, error));
}

// Year and month are checked before the store is opened, so bad input fails without touching it.
// --json wins when both --json and --csv are given; without either, one line per person goes to
// standard output.
int status(QCommandLineParser &parser)
{
    const int year = number(parser, QStringLiteral("year"), true);
    const int month = number(parser, QStringLiteral("month"), true);
    openDatabase(parser);
    // Today's Jalali date is passed so that missing working days are counted only up to today.
    const QList<PersonMonthStatus> all = MonthClose::status(year, month, DayDate::todayJalali());
    QTextStream out(stdout);
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray a;
        for (const PersonMonthStatus &s : all)
            a << toJson(s);
        // All persons go into one indented JSON array.
        out << QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Indented));
        return 0;
    }
    if (parser.isSet(QStringLiteral("csv"))) {
        writeCsv(parser.value(QStringLiteral("csv")), all);
        // The count goes to standard error, so standard output stays empty when a CSV is written.
        QTextStream(stderr) << "Wrote " << all.size() << " persons to " << parser.value(QStringLiteral("csv")) << '\n';
        return 0;
    }
    for (const PersonMonthStatus &s : all) {
        // An approval level shows its login only when it is approved, otherwise '-'.
        out << s.person << " (" << s.name << "): " << s.recordedDays << " days recorded, " << s.missingDays.size()
            << " missing, " << s.unbalancedDays.size() << " unbalanced; worked " << hm(s.totals.worked)
            << ", overtime " << hm(s.totals.overtime) << ", shortfall " << hm(s.totals.shortfall) << "; supervisor "
            << (s.approval.supervisorApproved() ? s.approval.supervisor : QStringLiteral("-")) << ", manager "
            << (s.approval.managerApproved() ? s.approval.manager : QStringLiteral("-")) << '\n';
        if (!s.missingDays.isEmpty())
            out << "  missing: " << s.missingDays.join(QLatin1Char(' ')) << '\n';
        if (!s.unbalancedDays.isEmpty())
            out << "  unbalanced: " << s.unbalancedDays.join(QLatin1Char(' ')) << '\n';
    }
    return 0;
}

int approve(QCommandLineParser &parser)
{
    const int year = number(parser, QStringLiteral("year"), true);
    const int month = number(parser, QStringLiteral("month"), true);
    const QStringList persons = parser.values(QStringLiteral("person"));
    const bool all = parser.isSet(QStringLiteral("all"));
    // Exactly one of --person and --all: both given makes isEmpty() false and !all false, neither
    // makes both true, and either equal pair is refused.
    if (persons.isEmpty() == !all)
        refuse(QStringLiteral("month approve needs --person P (one or more) or --all"));
    const ApprovalLevel l = level(parser);
    // Connects before the supervisor check, which reads the store; per the usage text, on
    // PostgreSQL this connects as the --as user's own role.
    openDatabaseAs(parser, parser.value(QStringLiteral("as")));
    const QString as = supervisor(parser);
    QStringList chosen = persons;
    // With --all, chosen is just the persons of the status list, since no --person was given.
    if (all)
        for (const PersonMonthStatus &s : MonthClose::status(year, month, DayDate::todayJalali()))
            chosen << s.person;
    // n counts the persons approved by this call; the message treats the rest of chosen as
    // approved already.
    const int n = MonthClose::approve(chosen, year, month, l, as);
    QTextStream(stdout) << "Approved " << n << " of " << chosen.size() << " persons' " << year << '/' << month
                        << " at the " << MonthClose::levelName(l) << " level (the others were approved already)\n";
    return 0;
}

int reopen(QCommandLineParser &parser)
{
    const int year = number(parser, QStringLiteral("year"), true);
    const int month = number(parser, QStringLiteral("month"), true);
    const QStringList persons = parser.values(QStringLiteral("person"));
    // Exactly one person: a second --person is refused, not ignored.
    if (persons.size() != 1)
        refuse(QStringLiteral("month reopen needs exactly one --person P"));
    const QString reason = parser.value(QStringLiteral("reason"));
    // A reason that is empty once trimControl has run is refused before the store is opened.
    if (trimControl(reason).isEmpty())
        refuse(QStringLiteral("month reopen needs --reason TEXT: why the month is opened again"));
    const ApprovalLevel l = level(parser);
    openDatabaseAs(parser, parser.value(QStringLiteral("as")));
    const QString as = supervisor(parser);
    // false means there was no approval at that level; this is reported on standard output and
    // still exits 0.
    if (!MonthClose::reopen(persons[0], year, month, l, as, reason)) {
        QTextStream(stdout) << persons[0] << "'s " << year << '/' << month << " was not approved at the "
                            << MonthClose::levelName(l) << " level: nothing to reopen\n";
        return 0;
    }
    QTextStream(stdout) << "Reopened " << persons[0] << "'s " << year << '/' << month << " at the "
                        << MonthClose::levelName(l) << " level\n";
    return 0;
}

int history(QCommandLineParser &parser)
{
    // Every filter is optional: an absent year or month comes back as 0, and an absent person as
    // the empty string from value(0).
    const int year = number(parser, QStringLiteral("year"), false);
    const int month = number(parser, QStringLiteral("month"), false);
    const QStringList persons = parser.values(QStringLiteral("person"));
    if (persons.size() > 1)
        refuse(QStringLiteral("month history takes at most one --person"));
    openDatabase(parser);
    QTextStream out(stdout);
    // Entries are printed in the order MonthClose::history returns them, with the UTC time in ISO
    // form, the month padded to two digits (3 becomes '03') and ': reason' only when the entry has
    // one.
    for (const ApprovalHistoryEntry &e : MonthClose::history(persons.value(0), year, month))
        out << e.atUtc.toString(Qt::ISODate) << ' ' << e.byUser << ' '
            << (e.approved ? "approved " : "reopened ") << MonthClose::levelName(e.level) << ' ' << e.person << ' '
            << e.year << '/' << QString::number(e.month).rightJustified(2, QLatin1Char('0'))
            << (e.reason.isEmpty() ? QString() : QStringLiteral(": ") + e.reason) << '\n';
    return 0;
}
} // namespace

// One parser serves all four actions; each action reads only the options it needs, so an option
// meant for another action is accepted and left unused.
int runMonthCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The office's month at once.\n"
        "  month status --year Y --month M [--json | --csv FILE]\n"
        "      Every person: recorded days, working days without a recorded day (up to today), days whose\n"
        "      allocated time differs from their allocatable time, the totals and the approvals.\n"
        "  month approve --as USER --year Y --month M (--person P ... | --all) [--level supervisor|manager]\n"
        "      Approves the persons' month in one transaction; those approved already stay as they are.\n"
        "  month reopen --as USER --year Y --month M --person P --reason TEXT [--level supervisor|manager]\n"
        "      Withdraws an approval; the reason is kept in the history.\n"
        "  month history [--person P] [--year Y] [--month M]\n"
        "      Who approved or reopened what, when (UTC) and why.\n"
        "--as must be a supervisor. Errors leave the store unchanged and exit non-zero."));
    addDatabaseOption(parser);
    parser.addOption({QStringLiteral("year"), QStringLiteral("The Jalali year."), QStringLiteral("year")});
    parser.addOption({QStringLiteral("month"), QStringLiteral("The month, 1 to 12."), QStringLiteral("month")});
    parser.addOption({QStringLiteral("person"), QStringLiteral("A person's user name (repeatable)."),
                      QStringLiteral("user")});
    parser.addOption({QStringLiteral("all"), QStringLiteral("approve: every person.")});
    parser.addOption({QStringLiteral("as"), QStringLiteral("The supervisor who approves or reopens."),
                      QStringLiteral("user")});
    parser.addOption({QStringLiteral("level"), QStringLiteral("supervisor (default) or manager."),
                      QStringLiteral("level")});
    parser.addOption({QStringLiteral("reason"), QStringLiteral("reopen: why."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("json"), QStringLiteral("status: one JSON array.")});
    parser.addOption({QStringLiteral("csv"), QStringLiteral("status: a CSV file."), QStringLiteral("file")});
    parser.addPositionalArgument(QStringLiteral("action"), QStringLiteral("status, approve, reopen or history"));
    // A status of 0 or more from parseOrExit is returned at once; a negative one lets the action
    // run.
    if (const int status = parseOrExit(parser, args); status >= 0)
        return status;
    const QStringList pos = parser.positionalArguments();
    // Anything but exactly one positional argument leaves action empty, which falls through to the
    // usage error with status 2.
    const QString action = pos.size() == 1 ? pos[0] : QString();
    // Only MonthCloseError is caught by this try; the runtime_error from refuse and other
    // exceptions reach main's handlers.
    try {
        if (action == QLatin1String("status"))
            return status(parser);
        if (action == QLatin1String("approve"))
            return approve(parser);
        if (action == QLatin1String("reopen"))
            return reopen(parser);
        if (action == QLatin1String("history"))
            return history(parser);
    } catch (const MonthCloseError &e) {
        QTextStream(stderr) << "error: " << e.message() << '\n';
        return 1;
    }
    QTextStream(stderr) << "error: month needs status, approve, reopen or history\n\n" << parser.helpText();
    return 2;
}
