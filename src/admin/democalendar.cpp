// The standard working time of the demo office: this Jalali year and the next,
// each with the real weekday of its first day and its real leap-year tick.
#include "calendar/clock.h"
#include "calendar/jalalicalendar.h"
#include "masterdata/masterdatastore.h"

void createDemoCalendar()
{
    const int thisYear = GregorianToJalali(fromQDate(Clock::today())).Year;
    for (int year : {thisYear, thisYear + 1}) {
        // JalaliDayOfWeek counts Saturday 0 .. Friday 6; the header Saturday 1 .. Friday 7.
        const int firstDay = JalaliDayOfWeek(quint16(year), 1, 1) + 1;
        createDemoStandardYear(year, firstDay, IsJalaliLeapYear(year));
    }
}
