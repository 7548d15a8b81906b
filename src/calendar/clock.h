#pragma once
// Today's date for the whole system. Everything that needs "today" asks here, so
// tests can fix the day and no test depends on the real date or time zone.

#include <QDate>

namespace Clock {
// The fixed day when one is set, else the machine's local date.
QDate today();
// Fixes today's date (tests); an invalid date goes back to the machine's date.
void setToday(const QDate &date);
void reset();

// Fixes today's date for one scope and restores the previous one afterwards.
class Fixed {
public:
    explicit Fixed(const QDate &date);
    ~Fixed();
    Fixed(const Fixed &) = delete;
    Fixed &operator=(const Fixed &) = delete;

private:
    QDate m_previous;
};
}
