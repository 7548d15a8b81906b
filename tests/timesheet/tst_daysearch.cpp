// The day search list read in pages, on each store: newest first, pages that
// continue without overlap, the search texts and orders done by the store
// giving exactly the rows the in-memory search gives, texts taken literally.
#include "dialogs/searchfilter.h"
#include "timesheet/daysearch.h"
#include "timesheet/timesheetstore.h"
#include "tsfixture.h"

#include <QCollator>
#include <QLocale>
#include <QTest>
#include <algorithm>

namespace {
// One day of the list, the same three fields whether taken from the in-memory list or read back
// from the query.
struct Row {
    int id;
    QString name;
    QString date;
};

// Writes one day with an explicit id; year, month and day go in as unpadded text, and person may
// be a null QVariant.
void storeDay(int id, const QVariant &person, const QString &y, const QString &m, const QString &d)
{
    TsFixture::exec(QStringLiteral("insert into TimeSheetMasters (TimeSheetMsID, PersonalCode, Year, Month, ToDate) "
                                   "values (:Id, :P, :Y, :M, :D)"),
                    {{QStringLiteral("Id"), id},
                     {QStringLiteral("P"), person},
                     {QStringLiteral("Y"), y},
                     {QStringLiteral("M"), m},
                     {QStringLiteral("D"), d}});
}

// Persons whose names differ only in Arabic and Persian letters, a non-joiner
// and quote, percent and underscore; days spread over persons and months,
// also of a person TbPass does not know and of none.
void addDays()
{
    // ali and ali2 share one name, so sorting by name has a tie that must fall back to newest
    // first.
    TestDb::insertUser(QStringLiteral("ali"), QStringLiteral("1"), QStringLiteral("علي كريمي"));
    TestDb::insertUser(QStringLiteral("sara"), QStringLiteral("1"), QStringLiteral("سارا می‌خواهد"));
    TestDb::insertUser(QStringLiteral("zahra"), QStringLiteral("1"), QStringLiteral("زهرا یکتا"));
    TestDb::insertUser(QStringLiteral("odd"), QStringLiteral("1"), QStringLiteral("a'b%c_d"));
    TestDb::insertUser(QStringLiteral("ali2"), QStringLiteral("1"), QStringLiteral("علي كريمي"));
    const QStringList persons{QStringLiteral("ali"),  QStringLiteral("sara"),  QStringLiteral("zahra"),
                              QStringLiteral("odd"),  QStringLiteral("ali2"),  QStringLiteral("gone")};
    // Months mix one and two digits, so as raw text 12 sorts before 2.
    const QStringList months{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("2"), QStringLiteral("11")};
    int id = 1;
    // Since 5 and 6 share no factor, (i * 5) % 6 walks all six persons, i = 0 to 5 giving ali,
    // gone, ali2, odd, zahra, sara; every third day is in 1401, and days step by 7 modulo 30 (i =
    // 4 gives 29, i = 5 gives 6).
    for (int i = 0; i < 26; ++i) {
        const QString year = i % 3 == 0 ? QStringLiteral("1401") : QStringLiteral("1402");
        storeDay(id++, persons.at((i * 5) % persons.size()), year, months.at(i % months.size()),
                 QString::number(1 + (i * 7) % 30));
    }
    // The 27th and last day has a null person; with ids 1 to 27 it heads the newest-first list.
    storeDay(id++, QVariant(QMetaType::fromType<QString>()), QStringLiteral("1402"), QStringLiteral("3"),
             QStringLiteral("4"));
}

// The whole list as the in-memory search had it: newest first.
QList<Row> everyDay()
{
    QList<Row> rows;
    // Prepending reverses the order dayList returns, and the paged query must match the result row
    // for row.
    for (const DayListEntry &e : TimesheetStore::dayList())
        rows.prepend({e.id, e.personName, e.paddedDate});
    return rows;
}

// Opens the query afresh and reads every page.
QList<Row> readAll(PersistentQuery &q, int *pages = nullptr)
{
    // reopen drops the rows read so far and reads one page at once, hence n starts at 1; each
    // fetchMore that adds rows counts one more page, and a return of 0 ends the loop.
    q.reopen();
    int n = 1;
    while (q.fetchMore() > 0)
        ++n;
    if (pages)
        *pages = n;
    QList<Row> rows;
    // The query's columns come as name, date, id.
    for (int r = 0; r < q.rowCount(); ++r)
        rows.append({q.value(r, 2).toInt(), q.value(r, 0).toString(), q.value(r, 1).toString()});
    return rows;
}

QList<int> ids(const QList<Row> &rows)
{
    QList<int> out;
    for (const Row &r : rows)
        out << r.id;
    return out;
}

PageTerm term(const QString &field, const QString &text, PageTerm::Match match)
{
    return PageTerm{field, text, match};
}

// Prefix sets neither flag, Anywhere sets anywhere, Whole sets wholeValue, so the store and
// SearchFilter get the same rule.
SearchTerm searchTerm(const PageTerm &t)
{
    SearchTerm s;
    s.text = t.text;
    s.anywhere = t.match == PageTerm::Anywhere;
    s.wholeValue = t.match == PageTerm::Whole;
    return s;
}

// Any other field, including the empty field of a default term, gives an empty value.
QString valueOf(const Row &r, const QString &field)
{
    return field == QLatin1String("PersonName") ? r.name : (field == QLatin1String("PaddedDate") ? r.date : QString());
}
} // namespace

class TestDaySearch : public QObject {
    Q_OBJECT
private slots:
    // Each test is run for every data row addStoreRows adds, and TestDb(currentDialect()) opens
    // the store of that row.
    void pages_data() { TestDb::addStoreRows(); }

    // Newest first; each page goes on where the last ended; the last page is
    // short and then nothing more is read. Opening again reads one page.
    void pages()
    {
        TestDb db(TestDb::currentDialect());
        addDays();
        const QList<Row> all = everyDay();
        // Page size 5 over 27 rows: opening reads ids 27 to 23, and the direct fetchMore must add
        // exactly five more.
        PersistentQuery q = DaySearch::list(5);
        q.open();
        QCOMPARE(q.rowCount(), 5);
        QCOMPARE(q.value(0, 2).toInt(), 27);
        QVERIFY(q.canFetchMore());
        QCOMPARE(q.fetchMore(), 5);
        int pages = 0;
        // readAll reopens, so counting starts again: 5 + 5 + 5 + 5 + 5 + 2 rows makes six pages.
        const QList<Row> read = readAll(q, &pages);
        QCOMPARE(pages, 6); // 27 rows, five a page
        QVERIFY(!q.canFetchMore());
        QCOMPARE(ids(read), ids(all));
        for (int i = 0; i < all.size(); ++i) {
            QCOMPARE(read[i].name, all[i].name);
            QCOMPARE(read[i].date, all[i].date);
        }
        q.reopen();
        QCOMPARE(q.rowCount(), 5);
        // After reopen only ids 27 to 23 are held, so locate finds 23 but not 22.
        QVERIFY(q.locate(QStringLiteral("TimeSheetMsID"), 23));
        QVERIFY(!q.locate(QStringLiteral("TimeSheetMsID"), 22)); // not read yet
    }

    void search_data() { TestDb::addStoreRows(); }

    // Every kind of text and both combinations give, page by page, the rows
    // the in-memory rule passes, in the same order.
    void search()
    {
        TestDb db(TestDb::currentDialect());
        addDays();
        const QList<Row> all = everyDay();
        const QString name = QStringLiteral("PersonName"), date = QStringLiteral("PaddedDate");
        const auto P = PageTerm::Prefix, A = PageTerm::Anywhere, W = PageTerm::Whole;
        struct Case {
            const char *what;
            PageTerm first, second;
            bool useOr;
            bool some; // the case is only worth having when some row passes
        };
        const QList<Case> cases{
            {"name prefix, Persian letters for Arabic ones", term(name, QStringLiteral("علی ک"), P), {}, false, true},
            {"name anywhere, Arabic letters for Persian ones", term(name, QStringLiteral("يك"), A), {}, false, true},
            {"name whole, without the non-joiner", term(name, QStringLiteral("سارا میخواهد"), W), {}, false, true},
            {"name anywhere, with a non-joiner typed", term(name, QStringLiteral("می‌خ"), A), {}, false, true},
            {"name prefix fails in the middle", term(name, QStringLiteral("کریمی"), P), {}, false, false},
            {"date prefix with Persian digits", term(date, QStringLiteral("۱۴۰۱/"), P), {}, false, true},
            {"date anywhere, a padded month", term(date, QStringLiteral("/02/"), A), {}, false, true},
            {"date whole", term(date, QStringLiteral("1402/12/06"), W), {}, false, true},
            {"date whole needs the whole text", term(date, QStringLiteral("1402/12/0"), W), {}, false, false},
            {"name and date", term(name, QStringLiteral("علي"), A), term(date, QStringLiteral("1402"), P), false, true},
            {"name or date", term(name, QStringLiteral("زهرا"), P), term(date, QStringLiteral("/11/"), A), true, true},
            {"or with the first text empty passes all", {}, term(date, QStringLiteral("x"), A), true, true},
            {"or with the second empty is the first", term(date, QStringLiteral("1401"), P), {}, true, true},
            {"and with the first empty is the second", {}, term(name, QStringLiteral("سارا"), P), false, true},
            {"a quote, percent and underscore are plain letters", term(name, QStringLiteral("a'b%c_"), P), {}, false,
             true},
            {"an underscore is no wildcard", term(date, QStringLiteral("140_"), A), {}, false, false},
            {"a percent is no wildcard", term(date, QStringLiteral("%"), A), {}, false, false},
            {"a quote does not end the text", term(date, QStringLiteral("1' or '1' = '1"), A), {}, false, false},
            {"Latin case counts", term(name, QStringLiteral("A'B"), P), {}, false, false},
        };
        for (const Case &c : cases) {
            // Page size 4 makes any case with more than four passing rows cross a page end.
            PersistentQuery q = DaySearch::list(4);
            PageRequest search;
            search.first = c.first;
            search.second = c.second;
            search.useOr = c.useOr;
            q.setSearch(search);
            const QList<Row> read = readAll(q);

            // Expected ids are SearchFilter's verdicts over the newest-first list, so order is
            // compared as well as membership.
            SearchFilter f;
            f.first = searchTerm(c.first);
            f.second = searchTerm(c.second);
            f.useOr = c.useOr;
            QList<int> expected;
            for (const Row &r : all)
                if (f.accepts(valueOf(r, c.first.field), valueOf(r, c.second.field)))
                    expected << r.id;
            QVERIFY2(ids(read) == expected, c.what);
            // Where some is false this demands that no row passes, which is how texts meant to
            // match nothing, such as a bare percent or an underscore, are proved.
            QVERIFY2(expected.isEmpty() != c.some, c.what);
        }
    }

    void order_data() { TestDb::addStoreRows(); }

    // By name in Persian order, by date by its numbers; equal values newest
    // first; with a search too, and across page and group ends.
    void order()
    {
        TestDb db(TestDb::currentDialect());
        addDays();
        // Stable sorts over the newest-first list keep equal names or dates newest first, the tie
        // rule the store must follow.
        QList<Row> byName = everyDay();
        QCollator collator(QLocale(QLocale::Persian, QLocale::Iran));
        // Case-sensitive, in keeping with the search rule that Latin case counts.
        collator.setCaseSensitivity(Qt::CaseSensitive);
        std::stable_sort(byName.begin(), byName.end(),
                         [&](const Row &a, const Row &b) { return collator.compare(a.name, b.name) < 0; });
        QList<Row> byDate = everyDay();
        std::stable_sort(byDate.begin(), byDate.end(), [](const Row &a, const Row &b) {
            // Dates compare by year, month and day as numbers; a missing part reads as 0 through
            // QStringList::value.
            const auto key = [](const Row &r) {
                const QStringList p = r.date.split(QLatin1Char('/'));
                return std::tuple(p.value(0).toInt(), p.value(1).toInt(), p.value(2).toInt());
            };
            return key(a) < key(b);
        });

        // Page size 3 splits runs of equal keys across page ends; 200 reads all 27 rows in one
        // page.
        for (int pageSize : {3, 200}) {
            PersistentQuery q = DaySearch::list(pageSize);
            PageRequest search;
            search.sortField = QStringLiteral("PersonName");
            q.setSearch(search);
            QCOMPARE(ids(readAll(q)), ids(byName));
            // Only sortField changes on the same query, and reading again must give the new order.
            search.sortField = QStringLiteral("PaddedDate");
            q.setSearch(search);
            QCOMPARE(ids(readAll(q)), ids(byDate));

            // sortField is still PaddedDate, so the matching rows must come in date order: byDate
            // filtered by the same term.
            search.first = term(QStringLiteral("PersonName"), QStringLiteral("ی"), PageTerm::Anywhere);
            QList<int> expected;
            for (const Row &r : byDate)
                if (searchTerm(search.first).matches(r.name))
                    expected << r.id;
            q.setSearch(search);
            QCOMPARE(ids(readAll(q)), expected);
        }
    }
};

QTEST_GUILESS_MAIN(TestDaySearch)
#include "tst_daysearch.moc"
