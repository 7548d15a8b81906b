// The running allocation total the entry form shows while rows are typed: which
// rows and amounts count, how digits are read, and when no total is claimed.
#include "timesheet/dayentryhints.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// "lunch=0:45 leaveend=1:" -> amounts (an empty side stays empty).
void setAmounts(DayRecord &day, const QString &spec)
{
    // Only the amounts the hint reads, plus arrival to show that it stays out of the total. An
    // unknown name is not checked here.
    static const QHash<QString, DayAmount> names{
        {u"standard"_s, DayAmount::Standard},     {u"nonalloc"_s, DayAmount::NonAllocatable},
        {u"training"_s, DayAmount::Training},     {u"admin"_s, DayAmount::Administrative},
        {u"lunch"_s, DayAmount::Lunch},           {u"leavestart"_s, DayAmount::LeaveStart},
        {u"leavewithin"_s, DayAmount::LeaveWithin}, {u"leaveend"_s, DayAmount::LeaveEnd},
        {u"arrival"_s, DayAmount::Arrival},
    };
    for (const QString &item : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList kv = item.split(u'=');
        // "1:" gives hours "1" with empty minutes, and ":15" gives empty hours with minutes "15".
        const QStringList hm = kv[1].split(u':');
        day.amount(names.value(kv[0])) = {hm[0], hm.value(1)};
    }
}

// "5:30:9 0:40:" -> rows of hours, minutes and title identifier.
QList<AllocationRow> rowsFrom(const QString &spec)
{
    QList<AllocationRow> rows;
    // "5:30:9" is 5 hours, 30 minutes and title identifier 9. "3:0:" leaves the identifier empty,
    // and fixed placeholder texts fill the remaining fields.
    for (const QString &item : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList f = item.split(u':');
        rows << AllocationRow{u"p"_s, u"t"_s, f[0], f[1], u"1"_s, f[2]};
    }
    return rows;
}
} // namespace

class TestDayEntryHints : public QObject {
    Q_OBJECT
private slots:
    void allocationTotal_data()
    {
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mark");
        // With no rows the total is 0:00 and the whole 8:00 is short.
        QTest::newRow("nothing yet") << u"standard=8:0"_s << QString() << u"تخصيص 0:00 از 8:00 (کسري 8:00)"_s
                                     << int(AllocationTotal::Short);
        // Deductions are 0:10 + 0:20 + 0:30 + 0:45 + 1:00 + 0:15 + 0:05 = 3:05, so 8:00 − 3:05 =
        // 4:55 remains to allocate. 4:00 allocated leaves 0:55 short, and arrival is not deducted.
        QTest::newRow("every worked amount but arrival leaves less to allocate")
            << u"standard=8:0 arrival=8:0 nonalloc=0:10 training=0:20 admin=0:30 lunch=0:45 leavestart=1: "
               "leavewithin=:15 leaveend=0:5"_s
            << u"4:0:9"_s << u"تخصيص 4:00 از 4:55 (کسري 0:55)"_s << int(AllocationTotal::Short);
        // 6:75 carries to 7:15, plus 0:15 makes 7:30. The standard typed in Persian digits also
        // reads as 7:30, so the totals are even and no parenthesis is shown.
        QTest::newRow("even, minutes over 59 and Persian digits")
            << u"standard=۷:۳۰"_s << u"6:75:9 0:15:3"_s << u"تخصيص 7:30 از 7:30"_s << int(AllocationTotal::Even);
        // Rows with an empty title or title 0 are left out, so only the 5:0 row counts.
        QTest::newRow("rows without a title do not count") << u"standard=8:0"_s << u"5:0:9 3:0: 1:0:0"_s
                                                            << u"تخصيص 5:00 از 8:00 (کسري 3:00)"_s
                                                            << int(AllocationTotal::Short);
        QTest::newRow("holiday: everything is over") << u"standard=0:0"_s << u"2:30:9"_s
                                                     << u"تخصيص 2:30 از 0:00 (اضافه 2:30)"_s
                                                     << int(AllocationTotal::Over);
        // 4:0 standard minus 5:0 leave stops at 0:00 rather than going negative, so the single
        // hour allocated is all over.
        QTest::newRow("leaves beyond the standard time") << u"standard=4:0 leaveend=5:0"_s << u"1:0:9"_s
                                                         << u"تخصيص 1:00 از 0:00 (اضافه 1:00)"_s
                                                         << int(AllocationTotal::Over);
        // One unreadable row or amount claims no total at all, only a dash, instead of a partial
        // sum.
        QTest::newRow("a row that is not a number") << u"standard=8:0"_s << u"5:x:9"_s << u"تخصيص: —"_s
                                                    << int(AllocationTotal::Unknown);
        QTest::newRow("an amount that is not a number") << u"standard=8:0 lunch=a:"_s << u"5:0:9"_s
                                                        << u"تخصيص: —"_s << int(AllocationTotal::Unknown);
    }
    void allocationTotal()
    {
        QFETCH(QString, amounts);
        QFETCH(QString, rows);
        QFETCH(QString, text);
        QFETCH(int, mark);
        DayRecord day;
        setAmounts(day, amounts);
        day.rows = rowsFrom(rows);
        // The text and the mark are checked separately, so a right text with the wrong mark still
        // fails.
        const AllocationTotal total = DayEntryHints::allocationTotal(day);
        QCOMPARE(total.text(), text);
        QCOMPARE(int(total.mark()), mark);
    }
};

QTEST_GUILESS_MAIN(TestDayEntryHints)
#include "tst_dayentryhints.moc"
