/*
 * Holds one process-wide fixed day in a function-local static; an invalid QDate means none is set,
 * and each Fixed puts back the day it found.
 */
#include "clock.h"

namespace Clock {
namespace {
QDate &fixedDay()
{
    static QDate day;
    return day;
}
} // namespace

QDate today() { return fixedDay().isValid() ? fixedDay() : QDate::currentDate(); }
void setToday(const QDate &date) { fixedDay() = date; }
void reset() { fixedDay() = QDate(); }

Fixed::Fixed(const QDate &date) : m_previous(fixedDay()) { fixedDay() = date; }
Fixed::~Fixed() { fixedDay() = m_previous; }
}
