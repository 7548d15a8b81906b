#include "daydate.h"
#include "data/statement.h"
#include "calendar/clock.h"
#include "calendar/conversion.h"
#include "calendar/jalalicalendar.h"
#include "common/persiantext.h"
#include "timesheet/daysave.h"
#include "calendar/simplejalali.h"
#include "calendar/systemdate.h"
#include "data/database.h"
#include "timesheet/timesheetstore.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {
int monthLength(int month) { return month <= 6 ? 31 : (month <= 11 ? 30 : 29); }

QString pad2(int v) { return v < 10 ? QLatin1Char('0') + QString::number(v) : QString::number(v); }

// A date field of the picker's text; -1 when it is not a number.
int field(const QString &t)
{
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : -1;
}
QString nameOfWeekday(int dayOfWeek)
{
    switch (dayOfWeek) {
    case Qt::Sunday: return QStringLiteral("يکشنبه");
    case Qt::Monday: return QStringLiteral("دوشنبه");
    case Qt::Tuesday: return QStringLiteral("سه شنبه");
    case Qt::Wednesday: return QStringLiteral("چهارشنبه");
    case Qt::Thursday: return QStringLiteral("پنج شنبه");
    case Qt::Friday: return QStringLiteral("جمعه");
    case Qt::Saturday: return QStringLiteral("شنبه");
    }
    return QString();
}
} // namespace

CalendarDay DayDate::lookup(int year, int month, int day)
{
    // QrySelectYmd; the first row found is used.
    Statement q(QStringLiteral(
        "select TbStandardTimeMs.StandardIdMs, TbStandardTimeMs.Fyear, TbStandardTimeDt.Month, "
        "TbStandardTimeDt.Day, TbStandardTimeDt.StandardTimeDtId,\n"
        "TbStandardTimeDt.StandardHour, TbStandardTimeDt.StandardMinute, TbStandardTimeDt.IsHoliday\n"
        "from TbStandardTimeMs inner join TbStandardTimeDt on TbStandardTimeMs.StandardIdMs = "
        "TbStandardTimeDt.StandardIdMs\n"
        "where TbStandardTimeMs.Fyear = :Fyear and TbStandardTimeDt.Month = :Months and "
        "TbStandardTimeDt.Day = :Days"));
    q.bind(QStringLiteral("Fyear"), year).bind(QStringLiteral("Months"), month).bind(QStringLiteral("Days"), day).exec();
    CalendarDay c;
    if (!q.next())
        return c;
    c.found = true;
    c.standardIdMs = q.value(0).toInt();
    c.year = q.value(1).toInt();
    c.month = q.value(2).toInt();
    c.day = q.value(3).toInt();
    c.standardTimeDtId = q.value(4).toInt();
    c.standardHour = q.value(5).toInt();
    c.standardMinute = q.value(6).toInt();
    c.isHoliday = q.value(7).toBool();
    return c;
}

DateChange DayDate::take(DayRecord &day, const CalendarDay &c, bool suggested)
{
    DateChange out;
    day.year = QString::number(c.year);
    day.month = QString::number(c.month);
    day.day = QString::number(c.day);
    day.standardTimeDtId = c.standardTimeDtId;
    day.standardIdMs = c.standardIdMs;
    day.amount(DayAmount::Standard) = {QString::number(c.standardHour), QString::number(c.standardMinute)};
    // Holiday work follows the standard hours alone, not the holiday mark.
    const bool holiday = c.standardHour == 0;
    out.flags = DayFlagRules::set(day, DayFlag::HolidayWork, holiday);
    QList<DayFlag> boxes = {DayFlag::DailyLeave, DayFlag::SickLeave, DayFlag::LeaveStart};
    // A suggested holiday disables the two other hourly leaves too; a working
    // day, however it was chosen, enables them again, or a holiday suggested
    // by New and then replaced by a chosen working day would keep them shut.
    if (suggested || !holiday)
        boxes << DayFlag::LeaveWithin << DayFlag::LeaveEnd;
    (holiday ? out.disableBoxes : out.enableBoxes) = boxes;
    return out;
}

QString DayDate::notInCalendarText()
{
    return QStringLiteral("اين تاريخ در تقويم ساعت کار استاندارد تعريف نشده است !");
}

bool DayDate::choose(DayRecord &day, const QString &pickedDate, DateChange *change, QString *refusal)
{
    const QString t = pickedDate.trimmed();
    const int y = t.size() == 10 ? field(t.mid(0, 4)) : -1;
    const int m = t.size() == 10 ? field(t.mid(5, 2)) : -1;
    const int d = t.size() == 10 ? field(t.mid(8, 2)) : -1;
    const CalendarDay c = (y > 0 && m > 0 && d > 0) ? lookup(y, m, d) : CalendarDay{};
    if (!c.found) {
        if (refusal)
            *refusal = notInCalendarText();
        return false;
    }
    const DateChange ch = take(day, c, false);
    if (change)
        *change = ch;
    return true;
}

QString DayDate::typedDateText()
{
    return QStringLiteral("تاريخ را به صورت سال/ماه/روز وارد کنيد، مانند 1403/07/02");
}

bool DayDate::chooseTyped(DayRecord &day, const QString &typed, const QString &today, DateChange *change,
                          QString *refusal)
{
    auto refuse = [&](const QString &text) {
        if (refusal)
            *refusal = text;
        return false;
    };
    QString t = PersianText::toLatinDigits(trimControl(typed));
    // Whatever separator a Persian or Latin keyboard puts between the fields.
    for (QChar sep : {QChar(u'-'), QChar(u'.'), QChar(0x066B), QChar(0x066C), QChar(u'\\')})
        t.replace(sep, QLatin1Char('/'));
    static const QRegularExpression shape(QStringLiteral("^[0-9]{4}/[0-9]{1,2}/[0-9]{1,2}$"));
    if (!shape.match(t).hasMatch())
        return refuse(typedDateText());
    const QStringList parts = t.split(QLatin1Char('/'));
    const int y = field(parts[0]), m = field(parts[1]), d = field(parts[2]);
    if (y < 1000 || m < 1 || d < 1 || !IsValidJalaliDate(quint16(y), quint16(m), quint16(d)))
        return refuse(typedDateText());
    const QString canonical = FormatJalaliDate(quint16(y), quint16(m), quint16(d));
    // Both written yyyy/mm/dd, so text order is date order (as the save compares).
    if (!today.isEmpty() && canonical > today)
        return refuse(DaySave::futureDateText());
    return choose(day, canonical, change, refusal);
}

QString DayDate::typedForm(const DayRecord &day) { return day.hasDate() ? day.dateText() : QString(); }

void DayDate::advance(int &year, int &month, int &day)
{
    if (month < 1 || month > 12) {
        // Not a month of the calendar: go on from the first day of the next year.
        year += 1;
        month = 1;
        day = 1;
        return;
    }
    if (day < monthLength(month)) {
        day += 1;
        return;
    }
    // At or beyond the month's fixed length (day 30 of a leap year's last month).
    day = 1;
    month += 1;
    if (month > 12) {
        month = 1;
        year += 1;
    }
}

CalendarDay DayDate::suggest()
{
    int y = 0, m = 0, d = 0;
    if (!TimesheetStore::lastStoredDate(&y, &m, &d))
        return CalendarDay{};
    if (y <= 0 || d < 0)
        return CalendarDay{};
    // Every step moves forward and the calendar holds finitely many days, so
    // the run of holidays ends, at the latest where the calendar ends.
    for (;;) {
        advance(y, m, d);
        const CalendarDay c = lookup(y, m, d);
        if (!c.found || !c.isHoliday)
            return c;
    }
}

QString DayDate::weekdayName(int year, int month, int day)
{
    if (year < 1000 || year > 9999 || month < 1 || month > 99 || day < 1 || day > 99)
        return QString();
    try {
        const QString g = SimpleJalaliToGregorian(QString::number(year) + QLatin1Char('/') + pad2(month) +
                                                  QLatin1Char('/') + pad2(day));
        if (g.isEmpty())
            return QString();
        const QDate date = SystemDate::parse(g);
        return nameOfWeekday(date.dayOfWeek());
    } catch (const EConvertError &) {
    }
    return QString();
}

QString DayDate::weekdayName(const DayRecord &day)
{
    bool oky = false, okm = false, okd = false;
    const int y = day.year.toInt(&oky), m = day.month.toInt(&okm), d = day.day.toInt(&okd);
    return oky && okm && okd ? weekdayName(y, m, d) : QString();
}

QString DayDate::todayJalali()
{
    const QDate t = Clock::today();
    quint16 y = quint16(t.year()), m = quint16(t.month()), d = quint16(t.day());
    return SimpleGregorianToJalali(y, m, d);
}

QString DayDate::todayWeekdayName() { return nameOfWeekday(Clock::today().dayOfWeek()); }
