// The holiday list readers on hostile input: each limit is enforced with a
// message that names the place, and nothing crashes or reads without bound.
#include "masterdata/holidays.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds an iCalendar text with count events, each given a UID e0, e1 and so on, and the same body
// lines; body must end in CRLF because the event's END line is appended straight after it.
QByteArray icsEvents(int count, const QByteArray &body)
{
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n";
    // The numbered UIDs let the expected messages name an event, as "event 1 (UID e0)".
    for (int i = 0; i < count; ++i)
        out += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "\r\n" + body + "END:VEVENT\r\n";
    return out + "END:VCALENDAR\r\n";
}
} // namespace

class TestHolidayReader : public QObject {
    Q_OBJECT
private slots:
    // Each row pairs a reader (iCalendar or CSV), its raw bytes and a fragment the joined error
    // list must contain; an empty fragment asks only for some refusal.
    void refused_data()
    {
        QTest::addColumn<bool>("ics");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("error");
        QByteArray many = "Date,Title\n";
        // The loop runs from 0 to kMaxEntries inclusive, so the list holds kMaxEntries + 1 data
        // rows, one past the limit.
        for (int i = 0; i <= Holidays::kMaxEntries; ++i)
            many += "1403/01/01,x\n";
        QTest::newRow("csv: too many rows") << false << many << QStringLiteral("more than 1000 rows");
        QTest::newRow("csv: long title") << false << ("Date,Title\n1403/01/01," + QByteArray(300, 'a') + "\n")
                                         << QStringLiteral("line 2: the title is longer than 255 characters");
        QTest::newRow("csv: control character") << false << QByteArray("Date,Title\n1403/01/01,a\x07 b\n")
                                                << QStringLiteral("line 2: the title holds a control character");
        QTest::newRow("csv: open quote") << false << QByteArray("Date,Title\n1403/01/01,\"abc\n")
                                         << QStringLiteral("line 2: a quoted field is not closed");
        QTest::newRow("csv: day 32") << false << QByteArray("Date,Title\n1403/01/32,a\n")
                                     << QStringLiteral("line 2: '1403/01/32' is not a date");
        // The year 99999999999 is too large for a 32-bit int, so this row checks that the date
        // parse does not wrap around to a valid date.
        QTest::newRow("csv: huge number") << false << QByteArray("Date,Title\n99999999999/01/01,a\n")
                                          << QStringLiteral("line 2: '99999999999/01/01' is not a date");
        QTest::newRow("ics: too many days") << true
                                            << icsEvents(Holidays::kMaxEntries + 1, "DTSTART;VALUE=DATE:20240410\r\n")
                                            << QStringLiteral("more than 1000 holiday days");
        // From 2024-04-10 to 2024-05-20 is 20 + 20 = 40 days, past the 31-day limit the message
        // gives.
        QTest::newRow("ics: event over 40 days")
            << true << icsEvents(1, "DTSTART;VALUE=DATE:20240410\r\nDTEND;VALUE=DATE:20240520\r\n")
            << QStringLiteral("event 1 (UID e0): DTEND must be 1 to 31 days after DTSTART");
        QTest::newRow("ics: end before start")
            << true << icsEvents(1, "DTSTART;VALUE=DATE:20240410\r\nDTEND;VALUE=DATE:20240401\r\n")
            << QStringLiteral("DTEND must be 1 to 31 days after DTSTART");
        QTest::newRow("ics: no start") << true << icsEvents(1, "SUMMARY:x\r\n")
                                       << QStringLiteral("event 1 (UID e0): not an all-day event");
        QTest::newRow("ics: not UTF-8") << true << icsEvents(1, "SUMMARY:\xff\xfe\r\n")
                                        << QStringLiteral("not UTF-8");
        // There are 20000 BEGIN:VEVENT lines with no END, so a reader that nests without a bound
        // would run deep here; any error passes.
        QTest::newRow("ics: deep nesting") << true
                                           << ("BEGIN:VCALENDAR\r\n" + QByteArray("BEGIN:VEVENT\r\n").repeated(20000))
                                           << QString(); // any refusal, no crash
        QTest::newRow("ics: nothing") << true << QByteArray("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n")
                                      << QStringLiteral("the file holds no events");
    }

    void refused()
    {
        QFETCH(bool, ics);
        QFETCH(QByteArray, input);
        QFETCH(QString, error);
        // The CSV reader takes already decoded text, while the iCalendar reader takes the raw
        // bytes, so only the iCalendar rows can test the UTF-8 check.
        const Holidays::Parsed p = ics ? Holidays::fromIcs(input) : Holidays::fromCsvText(QString::fromUtf8(input));
        QVERIFY2(!p.errors.isEmpty(), "accepted");
        if (!error.isEmpty())
            QVERIFY2(p.errors.join(QLatin1Char('\n')).contains(error), qPrintable(p.errors.join(QLatin1Char('\n'))));
        // Even a refused parse must keep its entry list within the limit, so a reader that stops
        // on an error cannot have collected an unbounded list first.
        QVERIFY(p.entries.size() <= Holidays::kMaxEntries);
    }

    // A file beyond the size limit is refused before it is read.
    void fileTooLarge()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("big.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One byte over kMaxFileBytes is enough to reach the size check; the content does not
        // matter because the file must be refused before it is parsed.
        f.write(QByteArray(Holidays::kMaxFileBytes + 1, ' '));
        f.close();
        const Holidays::Parsed p = Holidays::readFile(f.fileName());
        // A single error means the reader stopped at the size check and did not also report parse
        // errors for the blank content.
        QCOMPARE(p.errors.size(), 1);
        QVERIFY2(p.errors[0].contains(QStringLiteral("is larger than")), qPrintable(p.errors[0]));
    }
};

QTEST_GUILESS_MAIN(TestHolidayReader)
#include "tst_holiday_reader.moc"
