// Holiday titles where dates are chosen and read: the month calendar's tooltip
// and colour (a tentative holiday apart), the date picker reading the office's
// titles from the store, and the report's day grid showing the title beside
// the date.
#include "../../timesheet/tsfixture.h"
#include "calendar/clock.h"
#include "calendar/ui/fcalendar.h"
#include "calendar/ui/fdate.h"
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"
#include "masterdata/holidays.h"
#include "report/monthmodels.h"

#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>

namespace {
// The tooltip the calendar shows over a day of the shown month.
QString tooltipOver(TFCalendar &c, int day)
{
    for (int row = 1; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (c.CellText(col, row) == QString::number(day)) {
                const QPoint at = c.cellRect(col, row).center();
                QHelpEvent help(QEvent::ToolTip, at, c.mapToGlobal(at));
                QApplication::sendEvent(&c, &help);
                // A day without a title leaves the event ignored and shows nothing.
                return help.isAccepted() && QToolTip::isVisible() ? QToolTip::text() : QString();
            }
    qFatal("day %d not shown", day);
}

// Pixels of one colour (within a small distance) in a day's cell.
int pixelsOf(TFCalendar &c, int day, const QColor &colour)
{
    const QImage image = c.grab().toImage();
    const qreal scale = image.width() / qreal(c.width());
    for (int row = 1; row < 7; ++row)
        for (int col = 0; col < 7; ++col)
            if (c.CellText(col, row) == QString::number(day)) {
                const QRect r = c.cellRect(col, row);
                int n = 0;
                for (int y = int(r.top() * scale); y < int(r.bottom() * scale); ++y)
                    for (int x = int(r.left() * scale); x < int(r.right() * scale); ++x) {
                        const QColor p = image.pixelColor(x, y);
                        n += qAbs(p.red() - colour.red()) + qAbs(p.green() - colour.green()) +
                                 qAbs(p.blue() - colour.blue()) <
                             40;
                    }
                return n;
            }
    return 0;
}
} // namespace

class TestHolidayTitles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    // A titled day counts as a holiday, its title is the tooltip, a tentative
    // one says so and is drawn in its own colour; other days show none.
    void calendarControl()
    {
        TFCalendar c;
        c.resize(287, 126);
        int asked = 0;
        c.setHolidayMarks([&asked](int year) {
            ++asked;
            QHash<QString, TFCalendar::HolidayMark> m;
            if (year == 1403) {
                m.insert(QStringLiteral("1403/01/14"), {QStringLiteral("روز ويژه"), false});
                m.insert(QStringLiteral("1403/01/15"), {QStringLiteral("عيد فطر"), true});
            }
            return m;
        });
        c.SetDate(QDate(2024, 3, 25)); // 1403/01/06
        c.show();
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        QVERIFY(c.IsHoliday(1403, 1, 14));
        QVERIFY(!c.IsHoliday(1403, 1, 13));
        QCOMPARE(tooltipOver(c, 14), QStringLiteral("روز ويژه"));
        QCOMPARE(tooltipOver(c, 15), QStringLiteral("عيد فطر (موقت)"));
        QCOMPARE(tooltipOver(c, 13), QString());
        QVERIFY(pixelsOf(c, 14, QColor(255, 0, 0)) > 0);
        QCOMPARE(pixelsOf(c, 14, QColor(230, 120, 0)), 0);
        QVERIFY(pixelsOf(c, 15, QColor(230, 120, 0)) > 0);
        QCOMPARE(pixelsOf(c, 13, QColor(255, 0, 0)), 0);
        QCOMPARE(asked, 1); // once per shown year, not per painted cell
        c.SetDate(QDate(2025, 3, 25)); // 1404: no titles
        QCOMPARE(tooltipOver(c, 14), QString());
    }

    void pickerAndReport_data() { TestDb::addStoreRows(); }

    // The picker and the report grid take the titles the office imported.
    void pickerAndReport()
    {
        TestDb db(TestDb::currentDialect());
        TsFixture::addYear(1403);
        const QList<Holidays::Entry> entries = {{QStringLiteral("line 2"), 1403, 1, 14, QStringLiteral("روز ويژه"), false},
                                                {QStringLiteral("line 3"), 1403, 1, 15, QStringLiteral("عيد فطر"), true}};
        QVERIFY(Holidays::apply(1403, entries, false).ok());

        Clock::Fixed fixed(QDate(2024, 3, 25));
        QString tooltip;
        ModalScript script([&](QDialog *dialog) {
            auto *form = qobject_cast<TFDate *>(dialog);
            form->show();
            if (!QTest::qWaitForWindowExposed(form))
                qWarning("picker not exposed");
            tooltip = tooltipOver(*form->FCalendar1, 15);
            return int(QDialog::Rejected);
        });
        ShowDatePicker();
        QCOMPARE(tooltip, QStringLiteral("عيد فطر (موقت)"));

        MonthResult month;
        for (const char *date : {"1403/01/14", "1403/01/16"}) {
            DayRow d;
            d.tar_date = QString::fromLatin1(date);
            month.days << d;
        }
        DayListModel model;
        QHash<QString, QString> titles;
        const auto marks = Holidays::marks(1403);
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            titles.insert(it.key(), Holidays::markText(*it));
        model.setHolidayTitles(titles);
        model.setMonth(&month);
        const int date = model.column(QStringLiteral("tar_date"));
        QCOMPARE(model.index(0, date).data().toString(), QStringLiteral("1403/01/14  روز ويژه"));
        QCOMPARE(model.index(0, date).data(Qt::ToolTipRole).toString(), QStringLiteral("روز ويژه"));
        QCOMPARE(model.index(1, date).data().toString(), QStringLiteral("1403/01/16"));
    }
};

QTEST_MAIN(TestHolidayTitles)
#include "tst_cal_holidaytitles.moc"
