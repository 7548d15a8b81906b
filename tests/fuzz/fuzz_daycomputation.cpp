// The day computation over any box texts and allocation rows, as an import
// row or a pasted form gives them. Input: the first byte holds the three leave
// flags; then fields separated by '|': the entered boxes in the order below,
// then allocation rows of four fields (hours, minutes, title, project). A
// title ending in 7 is a commute title; the title "throw" fails its lookup.
#include "timesheet/daycomputation.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {
const char *const kEntered[] = {"eStartHour",          "eStartMinute",        "eHourgheirTakhsis",
                                "eMinutegheirTakhsis", "eAmoozeshTime",       "eAmoozeshTimeMinute",
                                "eedarihour",          "eedariMinute",        "eLunchTime",
                                "eLunchTimeMinute",    "eMsHour",             "eMsMinute",
                                "eMorakhasiBeinVaghtHour", "eMorakhasiBeinVaghtMinute", "eMorakhasiAkharVaghtHour",
                                "eMorakhasiAkharVaghtMinute", "eStandardHour", "eStandardMinute"};

[[noreturn]] void broken(const DayBoxes &boxes, const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    for (auto it = boxes.cbegin(); it != boxes.cend(); ++it)
        std::fprintf(stderr, "  %s = %s\n", qPrintable(it.key()), qPrintable(it.value()));
    std::abort();
}

qint64 box(const DayBoxes &boxes, const char *name)
{
    bool ok = false;
    const qint64 v = boxes.value(QString::fromLatin1(name)).toLongLong(&ok);
    if (!ok)
        broken(boxes, name);
    return v;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    DayLeaveFlags flags;
    flags.dailyLeave = data[0] & 1;
    flags.unpaidLeave = data[0] & 2;
    flags.sickLeave = data[0] & 4;
    const QStringList fields = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))
                                   .split(QLatin1Char('|'));
    DayBoxes boxes;
    qsizetype f = 0;
    for (const char *name : kEntered)
        if (f < fields.size())
            boxes.insert(QString::fromLatin1(name), fields.at(f++));
    QList<AllocationRow> rows;
    while (f < fields.size()) {
        AllocationRow row;
        row.hours = fields.value(f++);
        row.minutes = fields.value(f++);
        row.activityPartId = fields.value(f++);
        row.projectDetailId = fields.value(f++);
        rows << row;
    }
    const DayComputation c = DayComputation::run(boxes, rows, flags, [](const QString &id) {
        if (id == QLatin1String("throw"))
            throw std::runtime_error("lookup failed");
        return id.endsWith(QLatin1Char('7'));
    });
    if (c.result == DayComputation::Failed)
        return 0;
    // Every computed amount is whole hours and minutes 0..59, never negative;
    // overtime and shortfall are never both there.
    for (const char *amount : {"eGabelTakhsis", "eAyabZahab", "eKarkard", "eEzafekar", "eKasriKar"}) {
        const QString a = QString::fromLatin1(amount);
        const char *minute = a == QLatin1String("eEzafekar") ? "eEzafeKarMinute" : nullptr;
        const QByteArray m = minute ? QByteArray(minute) : (a + QStringLiteral("Minute")).toLatin1();
        const qint64 hours = box(boxes, (a + QStringLiteral("Hour")).toLatin1().constData());
        const qint64 minutes = box(boxes, m.constData());
        if (hours < 0 || minutes < 0 || minutes > 59)
            broken(boxes, amount);
    }
    if ((box(boxes, "eEzafekarHour") || box(boxes, "eEzafeKarMinute")) &&
        (box(boxes, "eKasriKarHour") || box(boxes, "eKasriKarMinute")))
        broken(boxes, "overtime and shortfall");
    const qint64 departureHour = box(boxes, "eEndHour");
    const qint64 departureMinute = box(boxes, "eEndMinute");
    if ((departureHour > 23) != (c.result == DayComputation::DepartureRefused))
        broken(boxes, "departure refusal");
    if (departureMinute > 59 && departureHour >= 0)
        broken(boxes, "departure minutes");
    return 0;
}
