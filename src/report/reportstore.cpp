/*
 * Holds the report's database reads and the month approval writes. The time sheet reads build
 * their SQL once per filter shape, in function-local statics, and bind only the filters given. An
 * approval runs from writeApproval into setApproval. The keys are normalised and a transaction is
 * opened under the timesheet write lock. The existing row is looked up, then updated, inserted or
 * left alone. A history entry goes through MonthClose only when the stored name changes. The two
 * click handlers differ only in the approval level they pass.
 */
#include "reportstore.h"
#include "data/database.h"
#include "data/statement.h"
#include "data/writelock.h"
#include "report/monthclose.h"

#include <QSqlError>

#include <array>
#include <functional>

namespace ReportStore {
namespace {

using Values = QList<QPair<QString, QVariant>>;

// The where clause of the chosen filters alone: a filter left out costs nothing
// and one given can use the (PersonalCode, Year, Month) index. Its shape (which
// filters are given) picks one of eight texts, composed once each.
enum : int { kByPerson = 1, kByYear = 2, kByMonth = 4, kShapes = 8 };

// Person and month given with no year: 1|4 = 5.
int shapeOf(const MonthFilter &f)
{
    return (f.personCode.isEmpty() ? 0 : kByPerson) | (f.year.isEmpty() ? 0 : kByYear) |
           (f.month.isEmpty() ? 0 : kByMonth);
}

// Shape 5 gives "where ms.PersonalCode = :PersonalCode and ms.Month = :Month". Shape 0 gives an
// empty text, so there is no where at all.
QString whereClause(int shape)
{
    QStringList parts;
    if (shape & kByPerson)
        parts << QStringLiteral("ms.PersonalCode = :PersonalCode");
    if (shape & kByYear)
        parts << QStringLiteral("ms.Year = :Year");
    if (shape & kByMonth)
        parts << QStringLiteral("ms.Month = :Month");
    return parts.isEmpty() ? QString() : QStringLiteral("where ") + parts.join(QStringLiteral(" and "));
}

// Uses the same emptiness tests as shapeOf, so the bound names always match the placeholders of
// the chosen text.
Values whereValues(const MonthFilter &f)
{
    Values values;
    if (!f.personCode.isEmpty())
        values.append({QStringLiteral("PersonalCode"), f.personCode});
    if (!f.year.isEmpty())
        values.append({QStringLiteral("Year"), f.year});
    if (!f.month.isEmpty())
        values.append({QStringLiteral("Month"), f.month});
    return values;
}

// A statement's text for each shape of the where clause.
using ShapedTexts = std::array<QString, kShapes>;
// compose runs once for each of the eight shapes, each time with that shape's where text.
ShapedTexts shapedTexts(const std::function<QString(const QString &where)> &compose)
{
    ShapedTexts texts;
    for (int shape = 0; shape < kShapes; ++shape)
        texts[shape] = compose(whereClause(shape));
    return texts;
}

// nullopt for any text that is not a whole number, an empty one included.
std::optional<int> number(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// One row per person, year and month. Column 0 belongs to the Supervisor level and column 1 to the
// Manager level.
const QString kLookup = QStringLiteral("select TaeedKonnade1, TaeedKonnade2 from TaeedTimSheet "
                                       "where PersonCode = :PersonCode and Year = :Year and Month = :Month");

ApprovalWrite writeApproval(ApprovalLevel level, const QString &personCode, const QString &year,
                            const QString &month, const QString &approverName, bool ticked, bool reportHasDays)
{
    // An empty person, or a year or month that is not a number, writes nothing.
    const MonthFilter keys = MonthFilter{personCode, year, month}.normalized();
    const std::optional<int> y = number(keys.year), m = number(keys.month);
    if (keys.personCode.isEmpty() || !y || !m)
        return ApprovalWrite::Nothing;
    // On PostgreSQL two inserts can still meet: the unique index refuses the
    // later one, and the next try finds the row and updates it. Other errors
    // are not retried.
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction tx;
            // A save checks the month's approval under this lock: the approval
            // waits for a save in flight, and a save that follows sees it.
            WriteLock::timesheet();
            const ApprovalWrite done =
                setApproval(keys.personCode, *y, *m, level, ticked, approverName, reportHasDays, QString());
            tx.commit();
            return done;
        } catch (const DbError &e) {
            if (e.kind() != DbError::Kind::UniqueViolation || attempt >= 5 || Database::inTransaction())
                throw; // an outer transaction is the caller's to retry
        }
    }
}
} // namespace

ApprovalWrite setApproval(const QString &personCode, int year, int month, ApprovalLevel level, bool ticked,
                          const QString &approverName, bool mayInsert, const QString &reason)
{
    // The column is always one of these two constants, so the %1 in the statements below takes no
    // outside text.
    const QString column = level == ApprovalLevel::Supervisor ? QStringLiteral("TaeedKonnade1")
                                                               : QStringLiteral("TaeedKonnade2");
    const Values key = {{QStringLiteral("PersonCode"), personCode},
                        {QStringLiteral("Year"), year},
                        {QStringLiteral("Month"), month}};
    // A withdrawal writes an empty text over the stored name.
    const QString value = ticked ? approverName : QString(QLatin1String(""));
    QString before;
    bool exists = false;
    {
        // Scoped, so the lookup statement is finished before the update or insert runs.
        Statement q = Statement::run(kLookup, key);
        if (q.next()) {
            exists = true;
            before = q.value(level == ApprovalLevel::Supervisor ? 0 : 1).toString();
        }
    }
    ApprovalWrite done = ApprovalWrite::Nothing;
    // An existing row is updated even when nothing changes or the tick is withdrawn. A missing row
    // is inserted only when ticked and mayInsert, so a withdrawal never creates a row.
    if (exists) {
        Database::run(QStringLiteral("update TaeedTimSheet set %1 = :Value "
                                     "where Year = :Year and Month = :Month and PersonCode = :PersonCode")
                          .arg(column),
                      key + Values{{QStringLiteral("Value"), value}});
        done = ApprovalWrite::Updated;
    } else if (ticked && mayInsert) {
        Database::run(QStringLiteral("insert into TaeedTimSheet (Year, Month, PersonCode, %1) "
                                     "values (:Year, :Month, :PersonCode, :Value)")
                          .arg(column),
                      key + Values{{QStringLiteral("Value"), value}});
        done = ApprovalWrite::Inserted;
    }
    // The history keeps what changed: an approval given (or given again by
    // someone else) and one withdrawn; a tick that changes nothing leaves no row.
    const bool changed = done != ApprovalWrite::Nothing && (ticked ? before != value : !before.isEmpty());
    if (changed)
        MonthClose::recordChange(personCode, year, month, level, ticked, approverName, reason);
    return done;
}

Statement qryTimeSheet(const MonthFilter &filter)
{
    // Built on the first call and kept for the rest of the run, so dayColumns is read only once.
    static const ShapedTexts texts = shapedTexts([](const QString &where) {
        QStringList cols;
        for (const QString &c : MonthQuery::dayColumns())
            cols << QStringLiteral("ms.") + c;
        return QStringLiteral("SELECT %1\n"
                              "FROM TimeSheetMasters ms inner join TbStandardTimeDt sd "
                              "on ms.StandardTimeDtId = sd.StandardTimeDtId\n"
                              "%2\n"
                              "order by sd.StandardTimeDtId, ms.TimeSheetMsID")
            .arg(cols.join(QStringLiteral(", ")), where);
    });
    // The filter's shape picks the text; only the given filters are bound.
    return Statement::run(texts[shapeOf(filter)], whereValues(filter));
}

Statement QryTimeSheetDt(const MonthFilter &filter)
{
    static const ShapedTexts texts = shapedTexts([](const QString &where) {
        return QStringLiteral("SELECT dt.TimeSheetDtID, dt.TimeSheetMsID, dt.ProjectDetailID, dt.ActivityPartID,\n"
                              "  dt.StartHour, dt.StartMinute, p.SharhProject, p.SahrhFaliat, a.ActivitTitle\n"
                              "FROM TimeSheetMasters ms\n"
                              "  inner join TbStandardTimeDt sd on ms.StandardTimeDtId = sd.StandardTimeDtId\n"
                              "  inner join TimeSheetDetails dt on dt.TimeSheetMsID = ms.TimeSheetMsID\n"
                              "  left join ProjectDetailes p on p.ProjectDetailID = dt.ProjectDetailID\n"
                              "  left join ActivityParts a on a.ActivityPartID = dt.ActivityPartID\n"
                              "%1\n"
                              "order by dt.TimeSheetMsID, dt.TimeSheetDtID")
            .arg(where);
    });
    return Statement::run(texts[shapeOf(filter)], whereValues(filter));
}

QHash<QString, QString> personNames(const QString &personCode)
{
    // An empty code reads every user.
    Statement q = personCode.isEmpty()
                      ? Statement::run(QStringLiteral("select UserName, PersonName from TbPass order by IDPass"), {})
                      : Statement::run(QStringLiteral("select UserName, PersonName from TbPass "
                                                "where UserName = :UserName order by IDPass"),
                                 {{QStringLiteral("UserName"), personCode}});
    QHash<QString, QString> names;
    while (q.next()) {
        const QString user = q.value(0).toString();
        // A user name that appears more than once keeps the first name in IDPass order.
        if (!names.contains(user))
            names.insert(user, q.value(1).toString());
    }
    return names;
}

bool calendarHas(const MonthFilter &filter)
{
    QStringList parts;
    Values values;
    // Only a year or month that parses as a number is bound; any other text is dropped. With
    // neither, the query asks whether any calendar row exists at all.
    if (const std::optional<int> y = number(filter.year)) {
        parts << QStringLiteral("ms.Fyear = :Year");
        values.append({QStringLiteral("Year"), *y});
    }
    if (const std::optional<int> m = number(filter.month)) {
        parts << QStringLiteral("dt.Month = :Month");
        values.append({QStringLiteral("Month"), *m});
    }
    Statement q = Statement::run(QStringLiteral("select 1 from TbStandardTimeDt dt inner join TbStandardTimeMs ms "
                                          "on ms.StandardIdMs = dt.StandardIdMs%1")
                               .arg(parts.isEmpty() ? QString() : QStringLiteral(" where ") + parts.join(QStringLiteral(" and "))),
                           values);
    // Any row means the calendar has the month.
    return q.next();
}

PersistentQuery QryUser()
{
    PersistentQuery q(QStringLiteral("select IDPass, UserName, PersonName, PersonalID from TbPass order by IDPass"));
    q.setFields({
        {QStringLiteral("IDPass"), {}, 10, false},
        {QStringLiteral("UserName"), QStringLiteral("نام کاربري"), 20},
        {QStringLiteral("PersonName"), QStringLiteral("نام پرسنلي"), 30},
        {QStringLiteral("PersonalID"), {}, 15},
    });
    return q;
}

PersistentQuery QrySelectYmd()
{
    // The picker hands back one key; a month number alone would not tell the
    // years apart, so the hidden key holds both (year * 100 + month).
    PersistentQuery q(QStringLiteral("SELECT distinct ms.Fyear * 100 + dt.Month as YearMonth, ms.Fyear, dt.Month\n"
                                     "FROM TbStandardTimeDt dt inner join TbStandardTimeMs ms "
                                     "on ms.StandardIdMs = dt.StandardIdMs\n"
                                     "order by ms.Fyear, dt.Month"));
    q.setFields({
        {QStringLiteral("YearMonth"), {}, 8, false},
        {QStringLiteral("Fyear"), QStringLiteral("سال"), 8},
        {QStringLiteral("Month"), QStringLiteral("ماه"), 6},
    });
    return q;
}

ApprovalState approval(const QString &personCode, const QString &year, const QString &month)
{
    const MonthFilter keys = MonthFilter{personCode, year, month}.normalized();
    const std::optional<int> y = number(keys.year), m = number(keys.month);
    ApprovalState state;
    // With a year or month that is not a number, the default state comes back and no query runs.
    if (!y || !m)
        return state;
    Statement q = Statement::run(kLookup, {{QStringLiteral("PersonCode"), keys.personCode},
                                     {QStringLiteral("Year"), *y},
                                     {QStringLiteral("Month"), *m}});
    // Filled only when the row exists; otherwise the state stays default-constructed.
    if (q.next()) {
        state.rowExists = true;
        state.supervisor = q.value(0).toString();
        state.manager = q.value(1).toString();
    }
    return state;
}

// A Supervisor-level write. reportHasDays decides whether a missing row may be inserted.
ApprovalWrite cbSarparastClick(const QString &personCode, const QString &year, const QString &month,
                               const QString &approverName, bool ticked, bool reportHasDays)
{
    return writeApproval(ApprovalLevel::Supervisor, personCode, year, month, approverName, ticked,
                         reportHasDays);
}

// The same path as cbSarparastClick, at the Manager level.
ApprovalWrite cbModirClick(const QString &personCode, const QString &year, const QString &month,
                           const QString &approverName, bool ticked, bool reportHasDays)
{
    return writeApproval(ApprovalLevel::Manager, personCode, year, month, approverName, ticked,
                         reportHasDays);
}
} // namespace ReportStore
