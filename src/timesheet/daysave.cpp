#include "daysave.h"
#include "common/persiantext.h"
#include "data/database.h"
#include "timesheet/daydate.h"
#include "timesheet/timesheetstore.h"

#include <QThread>
#include <cstdio>

namespace {
using A = DayAmount;
using F = DayFlag;

struct Refusal {
    QString text;
};

bool emptyOrZero(const QString &t)
{
    const QString v = trimControl(t);
    return v.isEmpty() || v == QLatin1String("0");
}

void zero(DayRecord &day, A a)
{
    day.amount(a) = {QStringLiteral("0"), QStringLiteral("0")};
}

void zeroIfEmpty(QString &t)
{
    if (t.isEmpty())
        t = QStringLiteral("0");
}

// A Persian keyboard types Persian digits; they count as the same digits.
void latinDigits(DayRecord &day)
{
    for (AmountText &a : day.amounts) {
        a.hours = PersianText::toLatinDigits(a.hours);
        a.minutes = PersianText::toLatinDigits(a.minutes);
    }
    for (AllocationRow &r : day.rows) {
        r.hours = PersianText::toLatinDigits(r.hours);
        r.minutes = PersianText::toLatinDigits(r.minutes);
        r.projectDetailId = PersianText::toLatinDigits(r.projectDetailId);
        r.activityPartId = PersianText::toLatinDigits(r.activityPartId);
    }
}

// The caption of an entered amount's box, as the form labels it.
QString amountCaption(A a, bool minutes)
{
    QString name;
    switch (a) {
    case A::Arrival: name = QStringLiteral("ورود"); break;
    case A::NonAllocatable: name = QStringLiteral("ساعت غير تخصيص"); break;
    case A::Training: name = QStringLiteral("آموزش"); break;
    case A::Administrative: name = QStringLiteral("ساعت اداري/ساير"); break;
    case A::Lunch: name = QStringLiteral("ناهار"); break;
    case A::LeaveStart: name = QStringLiteral("مرخصي ساعتي اول وقت"); break;
    case A::LeaveWithin: name = QStringLiteral("مرخصي ساعتي بين وقت"); break;
    case A::LeaveEnd: name = QStringLiteral("مرخصي ساعتي آخر وقت"); break;
    default: name = DayNames::amountColumn(a, minutes); break;
    }
    return name + (minutes ? QStringLiteral(" (دقيقه)") : QStringLiteral(" (ساعت)"));
}

bool isNegative(const QString &t)
{
    bool ok = false;
    const qlonglong v = trimControl(t).toLongLong(&ok);
    return ok && v < 0;
}

// Time spent is never negative, an arrival hour lies within a day, and a day
// holds no more rows than any real day does. Minutes above 59 stay valid in
// entered amounts (90 minutes of training is an entry people make).
void checkAmounts(const DayRecord &day)
{
    for (A a : DayNames::allAmounts()) {
        if (!DayNames::isEnteredAmount(a))
            continue;
        for (bool minutes : {false, true}) {
            const AmountText &t = day.amount(a);
            if (isNegative(minutes ? t.minutes : t.hours))
                throw Refusal{DaySave::negativeAmountText(amountCaption(a, minutes))};
        }
    }
    bool ok = false;
    const int arrival = trimControl(day.amount(A::Arrival).hours).toInt(&ok);
    if (ok && arrival > 23)
        throw Refusal{DaySave::arrivalHourText()};
    if (day.rows.size() > DaySave::maxAllocationRows)
        throw Refusal{DaySave::tooManyRowsText()};
    for (qsizetype i = 0; i < day.rows.size(); ++i) {
        const AllocationRow &r = day.rows[i];
        if (isNegative(r.hours) || isNegative(r.minutes))
            throw Refusal{DaySave::negativeRowText(int(i) + 1, r.projectName)};
    }
    for (QChar c : day.remarks) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x7F)
            throw Refusal{DaySave::remarksControlText()};
    }
}

// Another stored day of the same person and date; 0 when there is none.
int otherDayOnDate(const DayRecord &day)
{
    const int found = TimesheetStore::findDay(day.personCode, day.year, day.month, day.day);
    return found != day.id ? found : 0;
}

struct Duplicate {
    int existingId;
};

// Lets a test hold a save inside its write lock, to try what another writer
// (an approval, a calendar delete) does meanwhile. Unset in every real run.
void pauseForTest()
{
    static const int ms = qEnvironmentVariableIntValue("DORV_TEST_SAVE_PAUSE_MS");
    if (ms <= 0)
        return;
    std::fputs("save: holding the write lock\n", stderr);
    std::fflush(stderr);
    QThread::msleep(ulong(ms));
}

// The month lock for a user who is not a supervisor: the month the day is
// saved into, and for a stored day also the month it is stored in, or moving a
// day to another date or person would take it out of an approved month.
bool monthLocked(const DayRecord &day, const SaveUser &user)
{
    if (user.isSupervisor)
        return false;
    if (!day.month.isEmpty() && TimesheetStore::monthApprovedBySupervisor(day.personCode, day.year, day.month))
        return true;
    QString person, year, month;
    return day.id != 0 && TimesheetStore::storedMonth(day.id, &person, &year, &month) &&
           TimesheetStore::monthApprovedBySupervisor(person, year, month);
}

// Steps 4 to 9: the checks, in order; the record keeps what they set.
void check(DayRecord &day, const SaveUser &user, const QString &today, const std::function<void(const QString &)> &say)
{
    // 4. A leave or absence day allocates nothing.
    if (day.isAbsenceLike()) {
        say(DaySave::leaveDayText());
        day.rows.clear();
        for (A a : {A::Training, A::NonAllocatable, A::Lunch, A::LeaveStart, A::Administrative})
            zero(day, a);
    }
    // 5.
    if (day.year.isEmpty() || day.day.isEmpty())
        throw Refusal{DaySave::noDateText()};
    // A date the calendar does not hold would be stored unreachable by every report.
    bool oky = false, okm = false, okd = false;
    const int y = day.year.toInt(&oky), m = day.month.toInt(&okm), d = day.day.toInt(&okd);
    if (!oky || !okm || !okd || !DayDate::lookup(y, m, d).found)
        throw Refusal{DayDate::notInCalendarText()};
    // 6. Compared as text, as both are written yyyy/mm/dd.
    if (day.dateText() > today)
        throw Refusal{DaySave::futureDateText()};
    // 7. Exactly one of mission and holiday work needs an arrival hour.
    const QString &arrival = day.amount(A::Arrival).hours;
    if (day.flag(F::Mission) != day.flag(F::HolidayWork) && emptyOrZero(arrival))
        throw Refusal{DaySave::arrivalRequiredText()};
    // 8.
    for (F f : {F::DailyLeave, F::Absence, F::SickLeave})
        if (day.flag(f) && !emptyOrZero(arrival))
            throw Refusal{DaySave::arrivalForbiddenText()};
    if (!day.isAbsenceLike()) {
        for (A a : {A::Lunch, A::Training, A::NonAllocatable}) {
            zeroIfEmpty(day.amount(a).hours);
            zeroIfEmpty(day.amount(a).minutes);
        }
        zeroIfEmpty(day.amount(A::Allocatable).hours);
        zeroIfEmpty(day.amount(A::Administrative).hours);
        zeroIfEmpty(day.amount(A::Administrative).minutes);
        zeroIfEmpty(day.amount(A::Arrival).hours);
        zeroIfEmpty(day.amount(A::LeaveWithin).hours);
        zeroIfEmpty(day.amount(A::LeaveWithin).minutes);
        zeroIfEmpty(day.amount(A::Allocatable).minutes);
        zeroIfEmpty(day.amount(A::Arrival).minutes);
    }
    checkAmounts(day);
    // 9. The month lock (checked again under the write lock before writing).
    if (monthLocked(day, user))
        throw Refusal{DaySave::monthLockedText()};
    // Only a supervisor records days for other persons. A user may move to a
    // colleague's day and look at it, but not rewrite it in that person's name.
    if (!user.isSupervisor && day.personCode.compare(user.userName, Qt::CaseInsensitive) != 0)
        throw Refusal{DaySave::otherPersonText()};
    // One day per person and date: a second one is counted twice by every
    // report (checked again under the write lock, and the store refuses it).
    if (const int other = otherDayOnDate(day))
        throw Duplicate{other};
}
} // namespace

SaveResult DaySave::save(DayRecord &day, const SaveUser &user, const QString &today, const SaveQuestion &ask)
{
    return save(day, user, today, ask, SaveNotice());
}

SaveResult DaySave::save(DayRecord &day, const SaveUser &user, const QString &today, const SaveQuestion &ask,
                         const SaveNotice &notice)
{
    SaveResult r;
    auto say = [&r, &notice](const QString &text) {
        r.messages << text;
        if (notice)
            notice(text);
    };
    try {
        latinDigits(day);
        check(day, user, today, say);

        // 10.
        const DayLeaveFlags leave{day.flag(F::DailyLeave), day.flag(F::UnpaidLeave), day.flag(F::SickLeave)};
        // The commute flags of all the rows' titles in one statement; a title
        // identifier that is not a number fails the computation as before.
        QList<int> titleIds;
        for (const AllocationRow &row : std::as_const(day.rows)) {
            bool ok = false;
            const int id = row.activityPartId.toInt(&ok);
            if (ok && !titleIds.contains(id))
                titleIds << id;
        }
        const QSet<int> commute = TimesheetStore::commuteTitles(titleIds);
        const CommuteLookup isCommute = [&commute](const QString &activityPartId) {
            bool ok = false;
            const int id = activityPartId.toInt(&ok);
            if (!ok)
                throw DbError(QStringLiteral("Not an allocation title identifier: %1").arg(activityPartId));
            return commute.contains(id);
        };
        const DayComputation c = DayComputation::run(day.amounts, day.rows, leave, isCommute);
        if (c.result == DayComputation::DepartureRefused)
            throw Refusal{DayComputation::departureMessage()};
        if (c.result == DayComputation::Failed) {
            r.outcome = SaveResult::Failed;
            r.detail = c.reason;
            say(genericFailureText());
            return r;
        }

        // 11. The question is asked before the write lock is taken, so a
        // question left open blocks no one else's save.
        const bool stored = day.id != 0 && TimesheetStore::dayExists(day.id);
        if (!ask(stored ? askUpdateText() : askInsertText())) {
            r.outcome = SaveResult::Declined;
            return r;
        }

        // 12, 13. The writes, under the lock of the persons the day is saved
        // for and stored under; a new day's identifier is taken under it too.
        Transaction tx;
        TimesheetStore::lockDayForSave(day.personCode, day.id);
        if (monthLocked(day, user))
            throw Refusal{monthLockedText()};
        // The calendar year may have been deleted since the date was chosen.
        if (!DayDate::lookup(day.year.toInt(), day.month.toInt(), day.day.toInt()).found)
            throw Refusal{DayDate::notInCalendarText()};
        if (const int other = otherDayOnDate(day))
            throw Duplicate{other};
        const bool update = day.id != 0 && TimesheetStore::dayExists(day.id);
        DayRecord written = day;
        QByteArray version;
        // Another user rewrote the day since it was loaded here: writing now
        // would drop their changes unseen. The version is compared and bumped
        // by one statement under the lock, before the day is written.
        if (update) {
            version = TimesheetStore::bumpVersion(day.id, day.storedVersion);
            if (version.isEmpty())
                throw Refusal{changedMeanwhileText()};
            TimesheetStore::deleteDay(day.id, true);
        } else if (day.id == 0) {
            written.id = TimesheetStore::newDayId();
        }
        try {
            TimesheetStore::insertDay(written);
            if (!update)
                version = TimesheetStore::bumpVersion(written.id, QByteArray());
        } catch (const DbError &e) {
            if (e.kind() == DbError::Kind::UniqueViolation)
                throw Duplicate{0};
            r.outcome = SaveResult::Failed;
            r.detail = e.message();
            say(writeFailedText());
            say(genericFailureText());
            return r;
        }
        QList<AllocationRow> rows;
        for (const AllocationRow &row : std::as_const(day.rows))
            if (!row.activityPartId.isEmpty() && !(update && row.activityPartId == QLatin1String("0")))
                rows << row;
        TimesheetStore::insertRows(written.id, rows);
        pauseForTest();
        tx.commit();
        // 14.
        day.id = written.id;
        day.storedVersion = version;
        r.inserted = !update;
        r.outcome = SaveResult::Saved;
        say(savedText());
    } catch (const Refusal &refusal) {
        r.outcome = SaveResult::Refused;
        say(refusal.text);
        say(genericFailureText());
    } catch (const Duplicate &dup) {
        r.outcome = SaveResult::Refused;
        r.existingDayId = dup.existingId;
        if (r.existingDayId == 0) {
            try {
                r.existingDayId = otherDayOnDate(day);
            } catch (const DbError &) {
                // the transaction is over on PostgreSQL; the message says enough
            }
        }
        say(duplicateDayText(day.personCode, day.dateText()));
        say(genericFailureText());
    } catch (const DbError &e) {
        r.outcome = SaveResult::Failed;
        r.detail = e.message();
        say(genericFailureText());
    }
    return r;
}

DeleteResult DaySave::remove(int id, const SaveUser &user, const SaveQuestion &ask, const QByteArray &loadedVersion)
{
    DeleteResult r;
    QString person, year, month;
    // What refuses the delete of the day as it is stored now: read before the
    // question and again under the write lock.
    auto refusal = [&]() -> QString {
        if (id == 0 || !TimesheetStore::storedMonth(id, &person, &year, &month))
            return notStoredText();
        if (!user.isSupervisor && person.compare(user.userName, Qt::CaseInsensitive) != 0)
            return otherPersonDeleteText();
        if (!user.isSupervisor && TimesheetStore::monthApprovedBySupervisor(person, year, month))
            return monthLockedText();
        return QString();
    };
    auto refuse = [&r](const QString &text) {
        r.outcome = DeleteResult::Refused;
        r.messages << text;
        return r;
    };
    try {
        if (const QString why = refusal(); !why.isEmpty())
            return refuse(why);
        const std::optional<StoredDay> stored = TimesheetStore::readDay(id);
        const QString date = stored ? stored->record.dateText() : QString();
        if (!ask(askDeleteText(person, date))) {
            r.outcome = DeleteResult::Declined;
            return r;
        }
        Transaction tx;
        TimesheetStore::lockDayForSave(person, id);
        if (const QString why = refusal(); !why.isEmpty())
            return refuse(why);
        if (!loadedVersion.isEmpty() && TimesheetStore::dayVersion(id) != loadedVersion)
            return refuse(changedMeanwhileText());
        TimesheetStore::deleteDay(id);
        tx.commit();
        r.outcome = DeleteResult::Deleted;
        r.messages << deletedText();
    } catch (const DbError &e) {
        r.outcome = DeleteResult::Failed;
        r.detail = e.message();
        // A read-only store says so in words users can act on.
        r.messages << (e.kind() == DbError::Kind::ReadOnly ? e.message() : writeFailedText());
    }
    return r;
}

QString DaySave::genericFailureText() { return QStringLiteral("اطلاعات ورودي کامل نيست يا تکراري است !"); }
QString DaySave::leaveDayText() { return QStringLiteral("بعلت داشتن يکي از حالتهاي مرخصي يا غيبت در صورت وجود اطلاعات تخصيص حذف خواهد شد !"); }
QString DaySave::noDateText() { return QStringLiteral("لطفا تاريخ را انتخاب نماييد !"); }
QString DaySave::futureDateText() { return QStringLiteral("تاريخ وارد شده از تاريخ جاري بزرگتر است "); }
QString DaySave::arrivalRequiredText() { return QStringLiteral("ساعت ورود خالي است"); }
QString DaySave::arrivalForbiddenText() { return QStringLiteral("ساعت ورود بايد خالي باشد!"); }
QString DaySave::monthLockedText() { return QStringLiteral("عمليات غير مچاز ! اطلاعات اين ماه توسط سرپرست تاييد شده است"); }
QString DaySave::otherPersonText() { return QStringLiteral("فقط سرپرست مي تواند کارکرد ساير پرسنل را ثبت کند !"); }
QString DaySave::changedMeanwhileText() { return QStringLiteral("اطلاعات اين روز در اين فاصله توسط کاربر ديگري تغيير کرده است !"); }
QString DaySave::askInsertText() { return QStringLiteral("اطلاعات جديد ثبت گردد؟"); }
QString DaySave::askUpdateText() { return QStringLiteral("تغييرات انجام گردد؟"); }
QString DaySave::writeFailedText() { return QStringLiteral("اشکال در ثبت اطلاعات"); }
QString DaySave::savedText() { return QStringLiteral("ذخيره انجام گرديد "); }
QString DaySave::editorOpenText() { return QStringLiteral("لطفا ابتدا تغييرات کارکرد را اعمال کنيد! "); }
QString DaySave::changedMarkQuestion() { return QStringLiteral("تغييرات اعمال نشده است آيا مايل به ادامه هستيد ؟"); }
QString DaySave::cancelQuestion() { return QStringLiteral("آيا از ذخيره اطلاعات منصرف شده ايد ؟"); }
QString DaySave::pressNewFirstText() { return QStringLiteral("ابتدا دکمه جديد را فشار دهيد !"); }
QString DaySave::duplicateDayText(const QString &personCode, const QString &date)
{
    return QStringLiteral("براي %1 در تاريخ %2 قبلا کارکرد ثبت شده است !").arg(personCode, date);
}
QString DaySave::openExistingQuestion() { return QStringLiteral("کارکرد ثبت شده اين تاريخ نمايش داده شود؟"); }
QString DaySave::negativeAmountText(const QString &box)
{
    return QStringLiteral("مقدار «%1» نمي تواند منفي باشد !").arg(box);
}
QString DaySave::arrivalHourText() { return QStringLiteral("ساعت ورود بايد بين 0 و 23 باشد !"); }
QString DaySave::negativeRowText(int row, const QString &project)
{
    const QString name = project.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(project);
    return QStringLiteral("ساعت رديف %1 تخصيص%2 نمي تواند منفي باشد !").arg(row).arg(name);
}
QString DaySave::tooManyRowsText()
{
    return QStringLiteral("يک روز بيش از %1 رديف تخصيص نمي تواند داشته باشد !").arg(maxAllocationRows);
}
QString DaySave::remarksControlText() { return QStringLiteral("توضيحات نويسه کنترلي غير مجاز دارد !"); }
QString DaySave::askDeleteText(const QString &personCode, const QString &date)
{
    return QStringLiteral("کارکرد %1 در تاريخ %2 و رديفهاي تخصيص آن حذف گردد؟").arg(personCode, date);
}
QString DaySave::deletedText() { return QStringLiteral("حذف انجام گرديد"); }
QString DaySave::notStoredText() { return QStringLiteral("اين روز ثبت نشده است !"); }
QString DaySave::otherPersonDeleteText() { return QStringLiteral("فقط سرپرست مي تواند کارکرد ساير پرسنل را حذف کند !"); }
