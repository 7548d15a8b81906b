// The report's approvals and the timesheet save agree on the stored values: a
// supervisor's approval given through the report's store locks the month for a
// user who is not a supervisor; a supervisor still saves; withdrawn, or given by
// the manager alone, it locks nobody.
#include "report/monthquery.h"
#include "report/reportstore.h"
#include "timesheet/daydate.h"
#include "timesheet/daysave.h"
#include "../timesheet/tsfixture.h"

#include <QTest>

namespace {
const QString kToday = QStringLiteral("1394/06/20");

SaveResult saveDay(const QString &date, bool supervisor)
{
    DayRecord d;
    d.personCode = QStringLiteral("ali");
    d.recorderCode = supervisor ? QStringLiteral("boss") : QStringLiteral("ali");
    if (!DayDate::choose(d, date, nullptr, nullptr))
        qFatal("fixture date %s not in the calendar", qPrintable(date));
    d.amount(DayAmount::Arrival) = {QStringLiteral("8"), QStringLiteral("0")};
    return DaySave::save(d, {d.recorderCode, supervisor}, kToday, [](const QString &) { return true; });
}

bool hasDays() { return !MonthQuery::run({u"ali"_qs, u"1394"_qs, u"6"_qs}).days.isEmpty(); }
} // namespace

class TestReportLock : public QObject {
    Q_OBJECT
private slots:
    void approvalLocksTheMonth_data() { TestDb::addStoreRows(); }
    void approvalLocksTheMonth()
    {
        TestDb db(TestDb::currentDialect());
        TsFixture::addOffice();
        TsFixture::addYear(1394);
        QCOMPARE(saveDay(u"1394/06/01"_qs, false).outcome, SaveResult::Saved);

        QCOMPARE(ReportStore::cbSarparastClick(u"ali"_qs, u"1394"_qs, u"6"_qs, u"boss"_qs, true, hasDays()),
                 ReportStore::ApprovalWrite::Inserted);
        const SaveResult refused = saveDay(u"1394/06/02"_qs, false);
        QCOMPARE(refused.outcome, SaveResult::Refused);
        QCOMPARE(refused.messages.value(0), DaySave::monthLockedText());
        QCOMPARE(saveDay(u"1394/06/03"_qs, true).outcome, SaveResult::Saved);
        // Another month of the same person stays open.
        QCOMPARE(saveDay(u"1394/05/03"_qs, false).outcome, SaveResult::Saved);

        // Withdrawn, and then the manager's approval alone: nobody is locked out.
        ReportStore::cbSarparastClick(u"ali"_qs, u"1394"_qs, u"6"_qs, u"boss"_qs, false, hasDays());
        ReportStore::cbModirClick(u"ali"_qs, u"1394"_qs, u"6"_qs, u"boss"_qs, true, hasDays());
        QCOMPARE(saveDay(u"1394/06/02"_qs, false).outcome, SaveResult::Saved);
        QCOMPARE(MonthQuery::run({u"ali"_qs, u"1394"_qs, u"6"_qs}).days.size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestReportLock)
#include "tst_report_lock.moc"
