/*
 * Reads holiday lists from CSV or iCalendar data into Entries that carry a Jalali date, a title, a
 * tentative flag and a place for messages, and applies them to a year's standard-time days.
 * readFile picks the reader: fromCsvText splits CSV records and fromCsv checks them, while fromIcs
 * expands all-day events into one entry per day converted to the Jalali calendar. apply matches
 * entries against the year's TbStandardTimeDt rows and collects errors and the changes it would
 * make. It writes those changes in one transaction, and only when the result is ok and this is not
 * a dry run. marks and markText read titles back for display, and generateYear creates a year's
 * header and days.
 */
#include "holidays.h"
#include "masterdatastore.h"

#include "calendar/jalalicalendar.h"
#include "data/database.h"

#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QStringDecoder>

#include <libical/ical.h>

#include <memory>

namespace Holidays {
namespace {
// Decimal digits of any script (Persian and Arabic-Indic included); -1 otherwise.
int toNumber(const QString &text)
{
    // At most four digits are accepted, so the value stays at or below 9999; Persian or
    // Arabic-Indic digits give the same value as ASCII ones, and an empty text gives -1.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 4)
        return -1;
    int n = 0;
    for (const QChar c : t) {
        const int d = c.digitValue();
        if (d < 0)
            return -1;
        n = n * 10 + d;
    }
    return n;
}

// yyyy/mm/dd, or mm/dd for a date of whichever year the list is applied to.
bool parseDate(const QString &text, Entry &e)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('/'));
    if (parts.size() != 3 && parts.size() != 2)
        return false;
    // With three parts the year comes first: "1403/01/15" gives year 1403, month 1, day 15;
    // "01/15" gives year 0, which apply replaces with the year being applied.
    const int offset = parts.size() == 3 ? 1 : 0;
    e.year = offset ? toNumber(parts[0]) : 0;
    e.month = toNumber(parts[offset]);
    e.day = toNumber(parts[offset + 1]);
    // Day 31 passes for every month; whether the date exists is checked in apply against the
    // calendar rows.
    return e.year >= 0 && e.month >= 1 && e.month <= 12 && e.day >= 1 && e.day <= 31;
}

QString dateText(int year, int month, int day)
{
    // Month and day are zero-padded to two digits: (1403, 1, 5) gives "1403/01/05", the form marks
    // uses as its keys.
    return QStringLiteral("%1/%2/%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

QString checkedTitle(const QString &title, const QString &place, QStringList &errors)
{
    const QString t = title.trimmed();
    // A control character empties the title and stops the scan after one message; a title that is
    // only too long is reported but still returned whole.
    for (const QChar c : t)
        if (c.category() == QChar::Other_Control) {
            errors << QStringLiteral("%1: the title holds a control character").arg(place);
            return {};
        }
    if (t.size() > kMaxTitleLength)
        errors << QStringLiteral("%1: the title is longer than %2 characters").arg(place).arg(kMaxTitleLength);
    return t;
}
} // namespace

Parsed fromCsv(const QStringList &header, const QList<CsvRow> &rows)
{
    Parsed out;
    int date = -1, title = -1, tentative = -1;
    // Header names are trimmed and compared case-insensitively, and each slot records its column's
    // index, so the columns may come in any order.
    for (int i = 0; i < header.size(); ++i) {
        const QString name = header[i].trimmed();
        int *slot = name.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0        ? &date
                    : name.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0      ? &title
                    : name.compare(QLatin1String("Tentative"), Qt::CaseInsensitive) == 0  ? &tentative
                                                                                           : nullptr;
        if (!slot)
            out.errors << QStringLiteral("line 1: unknown column '%1' (Date, Title, Tentative)").arg(name);
        else if (*slot >= 0)
            out.errors << QStringLiteral("line 1: column %1 is named twice").arg(name);
        else
            *slot = i;
    }
    // Tentative is optional; after any header error the rows are not read at all.
    if (date < 0 || title < 0)
        out.errors << QStringLiteral("line 1: the columns Date and Title are required");
    // The limit counts every row given, blank ones included.
    if (rows.size() > kMaxEntries)
        out.errors << QStringLiteral("more than %1 rows").arg(kMaxEntries);
    if (!out.errors.isEmpty())
        return out;
    for (const CsvRow &row : rows) {
        const QString place = QStringLiteral("line %1").arg(row.line);
        // A row of one blank field is skipped without a message.
        if (row.fields.size() == 1 && row.fields[0].trimmed().isEmpty())
            continue; // a blank line
        // Every row must have exactly as many fields as the header, so a dropped trailing empty
        // field is an error.
        if (row.fields.size() != header.size()) {
            out.errors << QStringLiteral("%1: %2 fields, the header has %3").arg(place).arg(row.fields.size()).arg(header.size());
            continue;
        }
        Entry e;
        e.place = place;
        if (!parseDate(row.fields[date], e)) {
            // Only the first 40 characters of the bad text are quoted back.
            out.errors << QStringLiteral("%1: '%2' is not a date yyyy/mm/dd").arg(place, row.fields[date].left(40));
            continue;
        }
        // Title errors go into the list, but the entry is still added to entries.
        e.title = checkedTitle(row.fields[title], place, out.errors);
        if (tentative >= 0) {
            const QString t = row.fields[tentative].trimmed();
            // An empty cell means 0; anything other than 0 or 1 rejects the row, so "yes" gives -1
            // and an error.
            const int n = t.isEmpty() ? 0 : toNumber(t);
            if (n != 0 && n != 1) {
                out.errors << QStringLiteral("%1: Tentative must be 1, 0 or empty, not '%2'").arg(place, t.left(20));
                continue;
            }
            e.tentative = n == 1;
        }
        out.entries << e;
    }
    return out;
}

Parsed fromCsvText(const QString &input)
{
    // The same reading as the tool's other CSV imports: quoted fields may hold
    // commas, doubled quotes and line breaks; blank lines are skipped.
    QString text = input;
    // A leading byte-order mark is dropped so it does not become part of the first header name.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<CsvRow> records;
    CsvRow current{1, {}};
    QString field;
    // inQuotes is true inside a quoted field; quoted remembers that the current field was quoted,
    // so its spaces are kept while unquoted fields are trimmed.
    bool inQuotes = false, quoted = false;
    // line counts every newline, inside quotes too, so each record keeps the line its text starts
    // on.
    int line = 1;
    auto endField = [&] {
        current.fields << (quoted ? field : field.trimmed());
        field.clear();
        quoted = false;
    };
    auto endRecord = [&] {
        endField();
        // A record of one empty field is a blank line and is not kept.
        if (!(current.fields.size() == 1 && current.fields[0].isEmpty()))
            records << current;
        // The next record starts on the line already advanced past the newline.
        current = CsvRow{line, {}};
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            // A doubled quote inside quotes stands for one quote character, and both are consumed.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                // Line breaks inside quotes stay in the field.
                line += c == QLatin1Char('\n');
                field += c;
            }
        } else if (c == QLatin1Char('"') && field.trimmed().isEmpty()) {
            // A quote opens a quoted field only at its start, after optional spaces; elsewhere it
            // is an ordinary character.
            inQuotes = quoted = true;
            field.clear();
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\n')) {
            ++line;
            endRecord();
        } else if (c != QLatin1Char('\r')) {
            // Carriage returns outside quotes are dropped, so CRLF line ends read like LF.
            field += c;
        }
    }
    // An unclosed quote discards everything read so far and reports the line where that record
    // began.
    if (inQuotes) {
        Parsed bad;
        bad.errors << QStringLiteral("line %1: a quoted field is not closed").arg(current.line);
        return bad;
    }
    // The last record is ended here when the text has no final newline.
    if (!field.isEmpty() || !current.fields.isEmpty())
        endRecord();
    if (records.isEmpty()) {
        Parsed empty;
        empty.errors << QStringLiteral("the holiday list is empty: a header row is needed");
        return empty;
    }
    // The first kept record is the header; the rest are data rows, each with its own line number.
    return fromCsv(records.first().fields, records.mid(1));
}

Parsed readFile(const QString &path)
{
    Parsed out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out.errors << QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return out;
    }
    // The size is checked before reading, so an oversized file is never loaded.
    if (file.size() > kMaxFileBytes) {
        out.errors << QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaxFileBytes);
        return out;
    }
    const QByteArray data = file.readAll();
    // The .ics extension or a leading VCALENDAR selects the iCalendar reader; anything else is
    // read as CSV.
    if (path.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive) || data.trimmed().startsWith("BEGIN:VCALENDAR"))
        return fromIcs(data);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(data);
    // The decoder sets hasError() on invalid UTF-8, which rejects the whole file.
    if (decoder.hasError()) {
        out.errors << QStringLiteral("%1 is not UTF-8 text").arg(path);
        return out;
    }
    return fromCsvText(text);
}

Parsed fromIcs(const QByteArray &data)
{
    Parsed out;
    // fromIcs checks the size itself as well, so the limit also holds for data that did not pass
    // through readFile.
    if (data.size() > kMaxFileBytes) {
        out.errors << QStringLiteral("the file is larger than %1 bytes").arg(kMaxFileBytes);
        return out;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(data); // decode() converts only when it is read
    if (utf8.hasError()) {
        out.errors << QStringLiteral("the file is not UTF-8 text");
        return out;
    }
    const QByteArray text = data + '\0';
    // The unique_ptr frees the parsed tree with icalcomponent_free on every return below.
    std::unique_ptr<icalcomponent, void (*)(icalcomponent *)> root(icalparser_parse_string(text.constData()),
                                                                   icalcomponent_free);
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        out.errors << QStringLiteral("not an iCalendar file (no VCALENDAR)");
        return out;
    }
    // index counts every VEVENT, read or rejected, for the messages and the no-events check.
    int index = 0;
    for (icalcomponent *ev = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); ev;
         ev = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        ++index;
        const char *uid = icalcomponent_get_uid(ev);
        const QString place = uid ? QStringLiteral("event %1 (UID %2)").arg(index).arg(QString::fromUtf8(uid).left(60))
                                  : QStringLiteral("event %1").arg(index);
        // libical records what it could not read in X-LIC-ERROR properties.
        if (icalproperty *bad = icalcomponent_get_first_property(ev, ICAL_XLICERROR_PROPERTY)) {
            // Only the first X-LIC-ERROR is reported, and the whole event is skipped.
            out.errors << QStringLiteral("%1: %2").arg(place, QString::fromUtf8(icalproperty_get_xlicerror(bad)));
            continue;
        }
        const icaltimetype start = icalcomponent_get_dtstart(ev);
        // Timed events are rejected: only a DTSTART holding a date without a time makes a holiday.
        if (icaltime_is_null_time(start) || !start.is_date) {
            out.errors << QStringLiteral("%1: not an all-day event (DTSTART must be a date)").arg(place);
            continue;
        }
        icaltimetype end = icalcomponent_get_dtend(ev);
        int days = 1;
        if (!icaltime_is_null_time(end)) {
            const QDate s(start.year, start.month, start.day), e(end.year, end.month, end.day);
            // DTEND is exclusive: a DTSTART on day 20 and a DTEND on day 22 of the same month give
            // 2 days; without DTEND the event covers one day.
            days = int(s.daysTo(e));
            if (days < 1 || days > 31) {
                out.errors << QStringLiteral("%1: DTEND must be 1 to 31 days after DTSTART").arg(place);
                continue;
            }
        }
        const QString title = checkedTitle(QString::fromUtf8(icalcomponent_get_summary(ev)), place, out.errors);
        const bool tentative = icalcomponent_get_status(ev) == ICAL_STATUS_TENTATIVE;
        for (int k = 0; k < days; ++k) {
            // The cap counts expanded days, so one long event can reach it; the entries read so
            // far are returned with the message.
            if (out.entries.size() >= kMaxEntries) {
                out.errors << QStringLiteral("more than %1 holiday days").arg(kMaxEntries);
                return out;
            }
            // Each day is stepped in the Gregorian calendar and converted on its own, so an event
            // crossing a Jalali month end gets the right month and day for each day.
            const QDate g = QDate(start.year, start.month, start.day).addDays(k);
            Entry e;
            e.place = place;
            try {
                const TJalaliDate j = GregorianToJalali(fromQDate(g));
                e.year = j.Year;
                e.month = j.Month;
                e.day = j.Day;
            } catch (const EConvertError &err) {
                out.errors << QStringLiteral("%1: %2").arg(place, err.message());
                // A failed conversion ends this event's remaining days; days already added stay.
                break;
            }
            e.title = title;
            e.tentative = tentative;
            out.entries << e;
        }
    }
    if (index == 0)
        out.errors << QStringLiteral("the file holds no events");
    return out;
}

QHash<QString, Mark> marks(int year)
{
    QHash<QString, Mark> out;
    // Only holiday days with a non-null title are read, so a holiday without a title has no mark.
    QSqlQuery q = Database::run(QStringLiteral("select dt.Month, dt.Day, dt.HolidayTitle, dt.IsTentative "
                                               "from TbStandardTimeDt dt inner join TbStandardTimeMs ms "
                                               "on ms.StandardIdMs = dt.StandardIdMs where ms.Fyear = :Fyear "
                                               "and dt.IsHoliday = :Yes and dt.HolidayTitle is not null"),
                                {{QStringLiteral("Fyear"), year}, {QStringLiteral("Yes"), true}});
    // Keys are built by dateText, for example "1403/01/05", and map to the title and tentative
    // flag.
    while (q.next())
        out.insert(dateText(year, q.value(0).toInt(), q.value(1).toInt()),
                   {q.value(2).toString(), q.value(3).toBool()});
    return out;
}

QString markText(const Mark &mark)
{
    // A tentative holiday gets a fixed suffix after its title.
    return mark.tentative ? mark.title + QStringLiteral(" (موقت)") : mark.title;
}

// The weekday of the year's first Jalali day plus one; generateYear falls back to it when no first
// weekday is given.
int proposedFirstWeekday(int year) { return JalaliDayOfWeek(quint16(year), 1, 1) + 1; }

// generateYear uses this when the leap option is negative.
bool proposedLeapYear(int year) { return IsJalaliLeapYear(year); }

ImportResult apply(int year, const QList<Entry> &entries, bool dryRun, const Progress &progress)
{
    ImportResult result;
    // Checking reads the recorded days of each date; writing is one update
    // each: both count as steps of the whole.
    qint64 done = 0;
    // With 10 entries a dry run has 10 steps; a real run has 20, the second half for writes.
    const qint64 total = qint64(entries.size()) * (dryRun ? 1 : 2);
    // progress is asked before each step with the steps done so far, so the first call reports 0;
    // a false answer marks the result cancelled and stops.
    const auto goOn = [&] {
        if (progress && !progress(done, total))
            result.cancelled = true;
        ++done;
        return !result.cancelled;
    };
    QSqlQuery header = Database::run(QStringLiteral("select StandardIdMs from TbStandardTimeMs where Fyear = :Fyear"),
                                     {{QStringLiteral("Fyear"), year}});
    // Without a header row for the year nothing is checked, and this is the only error.
    if (!header.next()) {
        result.errors << QStringLiteral("the year %1 has no standard-time calendar; generate it first").arg(year);
        return result;
    }
    const int ms = header.value(0).toInt();
    header.finish();

    struct Day {
        int id;
        int hour, minute;
        bool holiday, tentative;
        QString title;
    };
    // Days are keyed by month * 100 + day, so month 7, day 15 is 715; keys cannot collide because
    // a day is at most 31.
    QHash<int, Day> days; // month * 100 + day
    QSqlQuery q = Database::run(QStringLiteral("select StandardTimeDtId, Month, Day, StandardHour, StandardMinute, "
                                               "IsHoliday, HolidayTitle, IsTentative from TbStandardTimeDt "
                                               "where StandardIdMs = :StandardIdMs"),
                                {{QStringLiteral("StandardIdMs"), ms}});
    while (q.next())
        days.insert(q.value(1).toInt() * 100 + q.value(2).toInt(),
                    {q.value(0).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toBool(),
                     q.value(7).toBool(), q.value(6).toString()});
    q.finish();

    QHash<int, QString> seen;
    QList<QPair<Change, int>> pending; // with the day's key
    for (Entry e : entries) {
        if (!goOn())
            return result;
        // A year-less entry (mm/dd) takes the year being applied.
        if (e.year == 0)
            e.year = year;
        const QString date = dateText(e.year, e.month, e.day);
        if (e.year != year) {
            result.errors << QStringLiteral("%1: %2 is outside the year %3").arg(e.place, date).arg(year);
            continue;
        }
        const int key = e.month * 100 + e.day;
        const auto day = days.constFind(key);
        if (day == days.cend()) {
            result.errors << QStringLiteral("%1: %2 is not in the calendar of %3").arg(e.place, date).arg(year);
            continue;
        }
        // The first entry for a date wins; later ones become errors naming the first one's place.
        if (seen.contains(key)) {
            result.errors << QStringLiteral("%1: %2 is listed twice (also %3)").arg(e.place, date, seen.value(key));
            continue;
        }
        seen.insert(key, e.place);
        // A day that is already a 0:00 holiday with the same title and tentative flag counts as
        // unchanged and is not written; a null title reads as empty, which matches an entry with
        // no title.
        if (day->holiday && day->hour == 0 && day->minute == 0 && day->title == e.title && day->tentative == e.tentative) {
            ++result.unchanged;
            continue;
        }
        Change c;
        c.entry = e;
        // before describes the day as stored, for example "working day 8:05" or "holiday (title,
        // tentative)".
        c.before = day->holiday ? (day->title.isEmpty() ? QStringLiteral("holiday")
                                                        : QStringLiteral("holiday (%1%2)")
                                                              .arg(day->title, day->tentative ? QStringLiteral(", tentative")
                                                                                              : QString()))
                                : QStringLiteral("working day %1:%2").arg(day->hour).arg(day->minute, 2, 10, QLatin1Char('0'));
        // By the calendar day it was saved against, or by its date for a day
        // that carries no calendar reference (an older program's rows).
        QSqlQuery used = Database::run(
            QStringLiteral("select count(*) from TimeSheetMasters where StandardTimeDtId = :StandardTimeDtId or "
                           "(StandardTimeDtId is null and Year = :Year and Month = :Month and ToDate = :ToDate)"),
            {{QStringLiteral("StandardTimeDtId"), day->id},
             {QStringLiteral("Year"), QString::number(e.year)},
             {QStringLiteral("Month"), QString::number(e.month)},
             {QStringLiteral("ToDate"), QString::number(e.day)}});
        // The count only informs: the update below does not touch TimeSheetMasters.
        c.recordedDays = used.next() ? used.value(0).toInt() : 0;
        if (c.recordedDays > 0)
            result.recorded << QStringLiteral("%1: %2 recorded days keep what was saved").arg(date).arg(c.recordedDays);
        // The row id is kept with the change, so writing needs no second lookup.
        pending << qMakePair(c, day->id);
    }
    for (const auto &p : pending)
        result.changes << p.first;
    // When result.ok() is false or this is a dry run, the changes are returned without being
    // written.
    if (!result.ok() || dryRun)
        return result;

    // Prepared once and rebound for each pending change.
    QSqlQuery update = Database::prepare(
        QStringLiteral("update TbStandardTimeDt set IsHoliday = :IsHoliday, StandardHour = 0, StandardMinute = 0, "
                       "HolidayTitle = :HolidayTitle, IsTentative = :IsTentative where StandardTimeDtId = :Id"));
    Transaction tx;
    // Writes count from the midpoint whatever the checking loop reached: with 10 entries the first
    // write reports 10 of 20.
    done = entries.size();
    for (const auto &p : pending) {
        if (!goOn())
            return result; // the transaction rolls back
        update.bindValue(QStringLiteral(":IsHoliday"), true);
        // An empty title is written as NULL, so marks will not list the day.
        update.bindValue(QStringLiteral(":HolidayTitle"),
                         p.first.entry.title.isEmpty() ? QVariant() : QVariant(p.first.entry.title));
        update.bindValue(QStringLiteral(":IsTentative"), p.first.entry.tentative);
        update.bindValue(QStringLiteral(":Id"), p.second);
        Database::exec(update);
    }
    tx.commit();
    // The final call reports completion even when fewer writes than entries were needed.
    if (progress)
        progress(total, total);
    return result;
}

QString fixedHolidaysCsv()
{
    // Read from the program's Qt resources; a missing resource is reported as a DbError, not as an
    // empty list.
    QFile f(QStringLiteral(":/dorv/holidays/fixed-holidays.csv"));
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("The fixed holiday list is missing from the program."));
    return QString::fromUtf8(f.readAll());
}

int generateYear(const GenerateOptions &o)
{
    // Out-of-range options throw before anything is written.
    if (o.year < 1 || o.year > 9999)
        throw DbError(QStringLiteral("Invalid standard-time year %1").arg(o.year));
    // A negative firstWeekday means the proposed one.
    const int first = o.firstWeekday >= 0 ? o.firstWeekday : proposedFirstWeekday(o.year);
    if (first < StandardWeekday::Saturday || first > StandardWeekday::Friday)
        throw DbError(QStringLiteral("Invalid first weekday %1 (Saturday 1 .. Friday 7)").arg(first));
    // halfDay may also be 0, which passes this check along with 1 to 7.
    if (o.halfDay < 0 || o.halfDay > StandardWeekday::Friday)
        throw DbError(QStringLiteral("Invalid half-day weekday %1 (Saturday 1 .. Friday 7)").arg(o.halfDay));
    // For YearIsKabise, a negative leap option takes the proposal; otherwise only 1 means leap.
    const QVariantMap header = {
        {QStringLiteral("FirstDayOfYear"), first},
        {QStringLiteral("Fyear"), o.year},
        {QStringLiteral("YearIsKabise"), o.leap >= 0 ? o.leap == 1 : proposedLeapYear(o.year)},
        {QStringLiteral("StandardHour"), o.hour},
        {QStringLiteral("StandardMinute"), o.minute},
        {QStringLiteral("StandardHourNimeTaetil"), o.halfHour},
        {QStringLiteral("StandardMinuteNimeTaetil"), o.halfMinute},
        {QStringLiteral("DayOfNimeTaeetil"), o.halfDay},
        {QStringLiteral("TbIsComplted"), true},
    };
    Transaction tx;
    const int key = MasterDataStore::insertStandardYear(header);
    // A key of 0 is taken to mean the year already exists; throwing here leaves the transaction
    // uncommitted.
    if (key == 0)
        throw DbError(QStringLiteral("The standard-time year %1 already exists").arg(o.year));
    // The days are built from the same header map, read back through StandardHeader::fromRecord,
    // inside the same transaction.
    MasterDataStore::createStandardDays(key, StandardHeader::fromRecord(header));
    tx.commit();
    return key;
}
} // namespace Holidays
