/*
 * Puts rows straight into the store for the timesheet form tests, reading each new id back as the
 * largest id in its table, and sets the shared LoginFacts the way a login would. rows renders any
 * query as text lines for comparison. Dialogs holds a queue of steps: as the form opens each modal
 * dialog, ModalScript hands it to the next step, so the steps must be added in the order the
 * dialogs will appear. Afterwards done, opened and unexpected tell whether every step was used and
 * whether a dialog came with none left.
 */
#pragma once
// Rows the timesheet form tests need, put in "from outside": users, project
// types with projects and titles, one month of the standard-time calendar, and
// helpers that drive the form's dialogs through ModalScript.

#include "calendar/ui/fdate.h"
#include "calendar/ui/fcalendar.h"
#include "common/ui/showformmodal.h"
#include "common/ui/webbutton.h"
#include "data/database.h"
#include "dialogs/ui/dbgrid.h"
#include "dialogs/ui/searchindataset.h"
#include "jalalifixture.h"
#include "accounts/loginstore.h"
#include "testdb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QQueue>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace DataEntryFixture {

// A null QVariant typed as int, so a SQL null can be bound where an int column is expected.
inline QVariant nullInt() { return QVariant(QMetaType::fromType<int>()); }

// Inserts with KindProjectCode 1 and CoID 1 and returns the largest KindProjectID, taken as the
// new row's id.
inline int addKind(const QString &title)
{
    Database::run(QStringLiteral("insert into KindProjects (KindProjectCode, KindProjectTitle, CoID) values (1, :T, 1)"),
                  {{QStringLiteral("T"), title}});
    return TestDb::scalar(QStringLiteral("select max(KindProjectID) from KindProjects")).toInt();
}

// The project's activity text is its name followed by " فعاليت"; cost centre 10 and company 1 are
// fixed, and the id is read back the same way as in addKind.
inline int addProject(const QString &name, int kind)
{
    Database::run(QStringLiteral("insert into ProjectDetailes (CostCenterCodeId, SahrhFaliat, KindProjectID, CoID, "
                                 "SharhProject) values (10, :A, :K, 1, :N)"),
                  {{QStringLiteral("A"), name + QStringLiteral(" فعاليت")},
                   {QStringLiteral("K"), kind},
                   {QStringLiteral("N"), name}});
    return TestDb::scalar(QStringLiteral("select max(ProjectDetailID) from ProjectDetailes")).toInt();
}

// The commute flag is stored in IsAyabZahab.
inline int addTitle(int kind, const QString &title, bool commute = false)
{
    Database::run(QStringLiteral("insert into ActivityParts (KindProjectID, ActivitTitle, CorporationId, IsAyabZahab) "
                                 "values (:K, :T, 1, :F)"),
                  {{QStringLiteral("K"), kind}, {QStringLiteral("T"), title}, {QStringLiteral("F"), commute}});
    return TestDb::scalar(QStringLiteral("select max(ActivityPartID) from ActivityParts")).toInt();
}

// Month 7 of 1403 (30 days): 8:00 a day, Fridays holidays with no standard time.
inline void addCalendarMonth()
{
    // One calendar master for 1403, 8:00 a day and marked complete; its id is then read back for
    // the detail rows.
    Database::run(QStringLiteral("insert into TbStandardTimeMs (Fyear, StandardHour, StandardMinute, TbIsComplted) "
                                 "values (1403, 8, 0, True)"));
    const int ms = TestDb::scalar(QStringLiteral("select max(StandardIdMs) from TbStandardTimeMs")).toInt();
    for (int d = 1; d <= 30; ++d) {
        // The day is padded to two digits, so d = 1 gives "1403/07/01"; a Gregorian dayOfWeek of 5
        // is Friday.
        const bool friday = gregorianOf(QStringLiteral("1403/07/%1").arg(d, 2, 10, QLatin1Char('0'))).dayOfWeek() == 5;
        // Fridays get 0 standard hours and IsHoliday true, every other day 8:00.
        Database::run(QStringLiteral("insert into TbStandardTimeDt (StandardIdMs, Month, Day, StandardHour, "
                                     "StandardMinute, IsHoliday) values (:Ms, 7, :D, :H, 0, :Hol)"),
                      {{QStringLiteral("Ms"), ms},
                       {QStringLiteral("D"), d},
                       {QStringLiteral("H"), friday ? 0 : 8},
                       {QStringLiteral("Hol"), friday}});
    }
}

// Logs a user in the way the login form leaves the facts.
inline void login(const QString &userName, const QString &personName, bool supervisor)
{
    // LoginFacts::current() is shared state, so this login stays in force for whatever the test
    // runs next.
    LoginFacts &f = LoginFacts::current();
    f.typedUserName = userName;
    f.row = LoginRow{1, userName, personName, QString(), supervisor};
}

// A stored day written directly (columns the test does not give stay null).
inline void storeDay(int id, const QString &person, int day, int startHour)
{
    // The person fills both PersonalCode and SabtPersonalCode, the year and month are fixed to
    // '1403' and '7', and Tozihat becomes "روز " plus the id, so each day can be told apart.
    Database::run(QStringLiteral("insert into TimeSheetMasters (TimeSheetMsID, PersonalCode, Year, Month, ToDate, "
                                 "StartHour, StartMinute, SabtPersonalCode, Tozihat) values (:Id, :P, '1403', '7', :D, "
                                 ":H, 0, :P, :T)"),
                  {{QStringLiteral("Id"), id},
                   {QStringLiteral("P"), person},
                   {QStringLiteral("D"), QString::number(day)},
                   {QStringLiteral("H"), startHour},
                   {QStringLiteral("T"), QStringLiteral("روز %1").arg(id)}});
    // Run because the id was given explicitly rather than generated by the store.
    Database::syncIdentity(QStringLiteral("TimeSheetMasters"), QStringLiteral("TimeSheetMsID"));
}

// The rows of a query as "a|b|c" texts.
inline QStringList rows(const QString &statement, const QList<QPair<QString, QVariant>> &values = {})
{
    QSqlQuery q = Database::run(statement, values);
    QStringList out;
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Dialogs opened by the form, answered in order by the queued steps.
class Dialogs {
public:
    using Step = std::function<int(QDialog *)>;
    // Every dialog the form opens runs this callback: with the queue empty it counts an unexpected
    // dialog and rejects it, otherwise it counts one opened and returns whatever the next step
    // returns.
    Dialogs()
        : m_script([this](QDialog *d) {
              if (m_steps.isEmpty()) {
                  ++unexpected;
                  return int(QDialog::Rejected);
              }
              ++opened;
              return m_steps.dequeue()(d);
          })
    {
    }
    void add(const Step &s) { m_steps.enqueue(s); }
    // The search-and-pick dialog: keep the rows whose first search field holds
    // `text` and confirm the first of them.
    void pick(const QString &text, QStringList *titles = nullptr)
    {
        // text and the titles pointer are captured by value, so titles must still point at a live
        // list when the dialog opens; headers of hidden columns are left out.
        add([=](QDialog *d) {
            auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
            if (!dlg)
                qFatal("not the search dialog");
            if (titles) {
                titles->clear();
                for (int c = 0; c < dlg->grid()->model()->columnCount(); ++c)
                    if (!dlg->grid()->isColumnHidden(c))
                        *titles << dlg->grid()->model()->headerData(c, Qt::Horizontal).toString();
            }
            dlg->findChild<QLineEdit *>(QStringLiteral("edSearchStr1"))->setText(text);
            return int(mrOk);
        });
    }
    // The search-and-pick dialog: confirm the row whose field holds value.
    void pickWhere(const QString &field, const QVariant &value)
    {
        // Moves the current row down the grid until currentValue(field) equals value as text, so 5
        // and "5" match; that row stays current for mrOk, and with no match the dialog is
        // cancelled.
        add([=](QDialog *d) {
            auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
            if (!dlg)
                qFatal("not the search dialog");
            QAbstractItemModel *m = dlg->grid()->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                dlg->grid()->setCurrentIndex(m->index(r, 0));
                if (dlg->currentValue(field).toString() == value.toString())
                    return int(mrOk);
            }
            return int(mrCancel);
        });
    }
    void cancelPick()
    {
        add([](QDialog *) { return int(mrCancel); });
    }
    // The date picker: Enter on the given Jalali day.
    void date(const QString &jalali)
    {
        // Sets the calendar to the Gregorian day of the Jalali text and presses Return, then
        // returns the result the picker set for itself.
        add([=](QDialog *d) {
            auto *f = qobject_cast<TFDate *>(d);
            if (!f)
                qFatal("not the date picker");
            f->FCalendar1->SetDate(gregorianOf(jalali));
            QTest::keyClick(f->FCalendar1, Qt::Key_Return);
            return f->result();
        });
    }
    // True once every queued step has answered a dialog.
    bool done() const { return m_steps.isEmpty(); }
    int opened = 0;
    int unexpected = 0;

private:
    // Declared before m_script so the queue already exists when the callback that uses it is set
    // up.
    QQueue<Step> m_steps;
    ModalScript m_script;
};

} // namespace DataEntryFixture
