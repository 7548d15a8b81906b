// The flag rules as a table: start from some flags, set and clear flags in
// order, and compare the flags that end up set and the amounts emptied.
#include "timesheet/dayflagrules.h"

#include <QTest>

namespace {
// The short names used in the table rows. QHash iteration order is unspecified, which is why
// setFlags sorts its output.
const QHash<QString, DayFlag> kFlags = {
    {QStringLiteral("daily"), DayFlag::DailyLeave},     {QStringLiteral("mission"), DayFlag::Mission},
    {QStringLiteral("holiday"), DayFlag::HolidayWork},  {QStringLiteral("sick"), DayFlag::SickLeave},
    {QStringLiteral("unpaid"), DayFlag::UnpaidLeave},   {QStringLiteral("absence"), DayFlag::Absence},
    {QStringLiteral("lunch"), DayFlag::Lunch},          {QStringLiteral("dinner"), DayFlag::Dinner},
    {QStringLiteral("commute"), DayFlag::Commute},      {QStringLiteral("start"), DayFlag::LeaveStart},
    {QStringLiteral("within"), DayFlag::LeaveWithin},   {QStringLiteral("end"), DayFlag::LeaveEnd},
};
// "start", "within" and "end" name the hourly-leave amounts here and the matching flags in kFlags.
const QHash<QString, DayAmount> kAmounts = {
    {QStringLiteral("arrival"), DayAmount::Arrival},       {QStringLiteral("departure"), DayAmount::Departure},
    {QStringLiteral("nonalloc"), DayAmount::NonAllocatable}, {QStringLiteral("training"), DayAmount::Training},
    {QStringLiteral("admin"), DayAmount::Administrative}, {QStringLiteral("lunch"), DayAmount::Lunch},
    {QStringLiteral("start"), DayAmount::LeaveStart},     {QStringLiteral("within"), DayAmount::LeaveWithin},
    {QStringLiteral("end"), DayAmount::LeaveEnd},
};
// The nine entered amounts listed in kAmounts; a row expects this when a rule empties the whole
// day.
const QString kAllDayAmounts = QStringLiteral("arrival departure nonalloc training admin lunch start within end");

QStringList words(const QString &s) { return s.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

QString setFlags(const DayRecord &d)
{
    QStringList out;
    for (auto it = kFlags.begin(); it != kFlags.end(); ++it)
        if (d.flag(it.value()))
            out << it.key();
    // Sorted so it can be compared with sorted(expected) whatever order the hash yields.
    out.sort();
    return out.join(QLatin1Char(' '));
}

QString emptyAmounts(const DayRecord &d)
{
    QStringList out;
    for (auto it = kAmounts.begin(); it != kAmounts.end(); ++it) {
        const AmountText &a = d.amount(it.value());
        // An amount is emptied as a whole; a half-emptied one shows as such.
        if (a.isEmpty())
            out << it.key();
        else if (a.hours.isEmpty() || a.minutes.isEmpty())
            out << it.key() + QStringLiteral("(half)");
    }
    out.sort();
    return out.join(QLatin1Char(' '));
}

QString sorted(const QString &s)
{
    QStringList w = words(s);
    w.sort();
    return w.join(QLatin1Char(' '));
}

// Every entered amount "1:1", the given flags set without running rules.
DayRecord dayWith(const QString &initial)
{
    // Every amount starts as "1:1", so any box a rule empties shows up in emptyAmounts.
    DayRecord d;
    for (DayAmount a : kAmounts)
        d.amount(a) = {QStringLiteral("1"), QStringLiteral("1")};
    for (const QString &f : words(initial))
        d.setFlagRaw(kFlags.value(f), true);
    return d;
}

void run(DayRecord &d, const QString &ops)
{
    // Each op is "+name" or "-name". mid(1) drops the sign, and each call runs the rules for that
    // one change, in order.
    for (const QString &op : words(ops)) {
        Q_ASSERT(kFlags.contains(op.mid(1)));
        DayFlagRules::set(d, kFlags.value(op.mid(1)), op.startsWith(QLatin1Char('+')));
    }
}
} // namespace

class TestDayFlagRules : public QObject {
    Q_OBJECT
private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("initial"); // flags set before, no rule run
        QTest::addColumn<QString>("ops");     // +flag sets, -flag clears, in order
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("emptied");

        const QString all = kAllDayAmounts;
        // Daily leave clears every initial flag and empties every amount.
        QTest::newRow("daily leave clears meals and commute, empties the day")
            << "lunch dinner commute mission start" << "+daily" << "daily" << all;
        QTest::newRow("lunch on a daily leave day stays clear") << "" << "+daily +lunch +dinner +commute" << "daily"
                                                                << all;
        QTest::newRow("lunch on an absent day stays clear") << "" << "+absence +lunch" << "absence" << all;
        QTest::newRow("meals and commute free on an ordinary day") << "" << "+lunch +dinner +commute"
                                                                   << "commute dinner lunch" << "";
        // Order decides: sick set after unpaid keeps both, while unpaid set after sick clears
        // sick.
        QTest::newRow("unpaid then sick: both") << "" << "+unpaid +sick" << "sick unpaid" << all;
        QTest::newRow("sick then unpaid: only unpaid") << "" << "+sick +unpaid" << "unpaid" << all;
        QTest::newRow("daily then start leave: both") << "" << "+daily +start" << "daily start" << all;
        QTest::newRow("start leave then daily: only daily") << "" << "+start +daily" << "daily" << all;
        QTest::newRow("start leave clears the mission") << "" << "+mission +start" << "start" << "";
        QTest::newRow("mission after start leave: both") << "" << "+start +mission" << "mission start" << "";
        // "-mission" changes nothing because mission is not set. "+mission" then clears the four
        // leaves set raw, yet every amount keeps its text.
        QTest::newRow("mission clears the leaves, empties nothing")
            << "daily unpaid sick absence" << "-mission +mission" << "mission" << "";
        QTest::newRow("within leave cleared by absence empties its boxes")
            << "within" << "+absence" << "absence" << all;
        // Clearing start and end empties only their own two amounts; within stays set and keeps
        // its amount.
        QTest::newRow("clearing a leave empties its boxes") << "start within end" << "-start -end" << "within"
                                                            << "end start";
        // Holiday work keeps lunch and mission. It empties only the three hourly-leave amounts,
        // even though daily leave was also set.
        QTest::newRow("holiday work clears leaves, empties the within and end leaves")
            << "start within end daily unpaid sick absence mission lunch" << "+holiday"
            << "holiday lunch mission" << "end start within";
        QTest::newRow("on a holiday every leave and absence is refused")
            << "holiday" << "+daily +unpaid +sick +absence +start +within +end" << "holiday"
            << "end start within";
        QTest::newRow("on a holiday mission, meals and commute can be set")
            << "holiday" << "+mission +lunch +dinner +commute" << "commute dinner holiday lunch mission" << "";
        // The flag is already set, so no rule runs and every amount keeps its "1:1".
        QTest::newRow("setting a flag already set runs nothing") << "daily" << "+daily" << "daily" << "";
        // Clearing daily leave leaves the amounts it emptied empty.
        QTest::newRow("clearing whole-day leave brings nothing back") << "" << "+daily -daily" << "" << all;
    }

    void rules()
    {
        QFETCH(QString, initial);
        QFETCH(QString, ops);
        QFETCH(QString, expected);
        QFETCH(QString, emptied);
        DayRecord d = dayWith(initial);
        run(d, ops);
        QCOMPARE(setFlags(d), sorted(expected));
        QCOMPARE(emptyAmounts(d), sorted(emptied));
        // The hourly-leave boxes are enabled exactly while their flag is set.
        QCOMPARE(DayFlagRules::hourlyLeaveEnabled(d, DayAmount::LeaveStart), d.flag(DayFlag::LeaveStart));
        QCOMPARE(DayFlagRules::hourlyLeaveEnabled(d, DayAmount::LeaveEnd), d.flag(DayFlag::LeaveEnd));
    }

    // The change report lists the nested clears in the order they ran and
    // names a refused flag, so the form can show exactly what the rules did.
    void changeReport()
    {
        // The change report starts with the flag asked for, then lists mission and lunch in the
        // order the rule cleared them.
        DayRecord d = dayWith(QStringLiteral("mission lunch"));
        const FlagChange c = DayFlagRules::set(d, DayFlag::DailyLeave, true);
        QCOMPARE(c.changes.first(), qMakePair(DayFlag::DailyLeave, true));
        QCOMPARE(c.clearedOthers(DayFlag::DailyLeave), (QList<DayFlag>{DayFlag::Mission, DayFlag::Lunch}));
        QVERIFY(c.refused.isEmpty());
        QVERIFY(c.emptied.contains(DayAmount::Arrival));

        DayRecord h = dayWith(QStringLiteral("holiday"));
        // On a holiday, sick leave is refused: it is reported in refused and stays clear.
        const FlagChange r = DayFlagRules::set(h, DayFlag::SickLeave, true);
        QCOMPARE(r.refused, QList<DayFlag>{DayFlag::SickLeave});
        QVERIFY(!h.flag(DayFlag::SickLeave));
        // Clearing a flag that is already clear reports no change.
        QVERIFY(!DayFlagRules::set(h, DayFlag::Mission, false).changed());
    }

    // A stored day's flags are set in load order: the start-of-day leave comes
    // last and clears a stored mission; daily leave and start leave both stay.
    void loadOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("mission and start leave") << "mission start" << "start";
        QTest::newRow("daily leave and start leave") << "daily start" << "daily start";
        QTest::newRow("unpaid is set before sick: both stay") << "sick unpaid" << "sick unpaid";
        QTest::newRow("holiday and mission with lunch") << "holiday mission lunch" << "holiday lunch mission";
        QTest::newRow("holiday and within leave") << "holiday within" << "holiday";
        QTest::newRow("absence and dinner") << "absence dinner" << "absence";
    }

    void loadOrder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // The stored flags are indexed by size_t(flag), one slot for each of the kDayFlagCount
        // flags.
        std::array<bool, kDayFlagCount> flags{};
        for (const QString &f : words(stored))
            flags[size_t(kFlags.value(f))] = true;
        DayRecord d = dayWith(QString());
        // Flags are applied in a fixed load order, not in table order. That is why "sick unpaid"
        // keeps both: unpaid is set before sick.
        DayFlagRules::applyInLoadOrder(d, flags);
        QCOMPARE(setFlags(d), sorted(shown));
    }

    // Ordinary and mission days give no refusal text, while each of the four whole-day states
    // gives the same text.
    void allocationRefusal()
    {
        DayRecord d;
        QVERIFY(DayFlagRules::allocationRefusal(d).isEmpty());
        d.setFlagRaw(DayFlag::Mission, true);
        QVERIFY(DayFlagRules::allocationRefusal(d).isEmpty());
        for (DayFlag f : {DayFlag::DailyLeave, DayFlag::UnpaidLeave, DayFlag::SickLeave, DayFlag::Absence}) {
            DayRecord l;
            l.setFlagRaw(f, true);
            QCOMPARE(DayFlagRules::allocationRefusal(l), DayFlagRules::allocationRefusalText());
        }
    }
};

QTEST_GUILESS_MAIN(TestDayFlagRules)
#include "tst_dayflagrules.moc"
