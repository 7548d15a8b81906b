// days delete / days duplicates: mending what was recorded by mistake, through
// the same core as the entry form's delete.
#include "commands.h"
#include "common/persiantext.h"
#include "data/database.h"
#include "data/schema.h"
#include "timesheet/daysave.h"
#include "timesheet/timesheetstore.h"

#include <QCommandLineParser>
#include <QTextStream>
#include <stdexcept>

namespace {
// An upgrade refuses a store with duplicate days until they are deleted, so
// these commands work on the store as it stands.
void openAsStored(QCommandLineParser &parser)
{
    Database::configure(StoreLocation::parse(
        Settings::databaseSpec(parser.value(QStringLiteral("database")), parser.isSet(QStringLiteral("database")))));
    Database::openAsStored();
}

[[noreturn]] void refuse(const QString &text) { throw std::runtime_error(text.toStdString()); }

// yyyy/mm/dd with or without leading zeros, Persian or Arabic-Indic digits too.
void parseDate(const QString &given, QString *year, QString *month, QString *day)
{
    const QString text = PersianText::toLatinDigits(trimControl(given));
    const QStringList parts = text.split(QLatin1Char('/'));
    bool oky = false, okm = false, okd = false;
    const int y = parts.value(0).toInt(&oky), m = parts.value(1).toInt(&okm), d = parts.value(2).toInt(&okd);
    if (parts.size() != 3 || !oky || !okm || !okd || y < 1000 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        refuse(QStringLiteral("--date must be a Jalali date yyyy/mm/dd, not '%1'").arg(given.left(40)));
    *year = QString::number(y);
    *month = QString::number(m);
    *day = QString::number(d);
}
} // namespace

int deleteDayCommand(QCommandLineParser &parser)
{
    const QString person = parser.value(QStringLiteral("person"));
    const QString asUser = parser.value(QStringLiteral("as"));
    if (person.isEmpty() || !parser.isSet(QStringLiteral("date")) || asUser.isEmpty())
        refuse(QStringLiteral("days delete needs --person P --date yyyy/mm/dd --as USER"));
    QString year, month, day;
    parseDate(parser.value(QStringLiteral("date")), &year, &month, &day);
    openDatabaseAs(parser, asUser, true);
    if (!TimesheetStore::userExists(asUser))
        refuse(QStringLiteral("unknown user '%1' (--as)").arg(asUser));
    // Asked before the day is looked up: on a server a clerk does not even see
    // another person's days, and the refusal must say why on both stores.
    if (!TimesheetStore::isSupervisor(asUser) && person.compare(asUser, Qt::CaseInsensitive) != 0)
        refuse(DaySave::otherPersonDeleteText());
    const int id = TimesheetStore::findDay(person, year, month, day);
    if (id == 0)
        refuse(QStringLiteral("%1 has no day on %2").arg(person, TimesheetStore::paddedDate(year, month, day)));
    const bool yes = parser.isSet(QStringLiteral("yes"));
    QTextStream err(stderr);
    const DeleteResult r = DaySave::remove(id, SaveUser{asUser, TimesheetStore::isSupervisor(asUser)},
                                           [&](const QString &question) {
                                               if (yes)
                                                   return true;
                                               // No unless the answer is yes: the question's default.
                                               err << question << " [y/N] ";
                                               err.flush();
                                               const QString answer =
                                                   QTextStream(stdin).readLine().trimmed().toLower();
                                               return answer == QLatin1String("y") || answer == QLatin1String("yes");
                                           });
    switch (r.outcome) {
    case DeleteResult::Deleted:
        QTextStream(stdout) << "Deleted day " << id << " of " << person << " on "
                            << TimesheetStore::paddedDate(year, month, day) << '\n';
        return 0;
    case DeleteResult::Declined:
        err << "Nothing was deleted.\n";
        return 1;
    case DeleteResult::Refused:
    case DeleteResult::Failed:
        break;
    }
    for (const QString &m : r.messages)
        err << "error: " << m << '\n';
    if (!r.detail.isEmpty())
        err << "(" << r.detail << ")\n";
    err << "Nothing was deleted.\n";
    return 1;
}

int listDuplicateDaysCommand(QCommandLineParser &parser)
{
    openAsStored(parser);
    const QStringList found = Schema::duplicateDays();
    QTextStream out(stdout);
    for (const QString &line : found)
        out << line << '\n';
    if (found.isEmpty())
        out << "No person has two days on one date.\n";
    return found.isEmpty() ? 0 : 1;
}
