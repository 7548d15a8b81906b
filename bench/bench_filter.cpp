// Filtering the search-and-pick dialog's list per keystroke, on 100,000 rows:
// the time from a change of a search text to the list being painted again.
// Run by hand: build-*/bench/bench_filter [rows]
#include "data/persistentquery.h"
#include "dialogs/picklistmodel.h"
#include "dialogs/ui/dbgrid.h"
#include "dialogs/ui/searchindataset.h"
#include "common/ui/application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
// Rows are built in memory from a fixed seed, so every run filters the same data. Each row gets an
// ID from 1 to count, a code like "P000042", two random words as a name, and a year from 1390 to
// 1403, since bounded excludes the upper end.
PersistentQuery bigQuery(int count)
{
    const QStringList syllables{u"علی"_s, u"رضا"_s, u"محمد"_s, u"زهرا"_s, u"حسین"_s, u"مریم"_s, u"کریمی"_s,
                                u"احمدی"_s, u"رستمی"_s, u"نوری"_s, u"پروژه"_s, u"ساختمان"_s, u"طراحی"_s, u"نظارت"_s};
    QList<QVariantList> rows;
    rows.reserve(count);
    QRandomGenerator rng(42);
    for (int i = 0; i < count; ++i) {
        // Fourteen words give 196 possible names, so a name text matches many rows.
        const QString name = syllables.at(rng.bounded(int(syllables.size()))) + u' ' +
                             syllables.at(rng.bounded(int(syllables.size())));
        rows.append({i + 1, u"P%1"_s.arg(rng.bounded(1000000), 6, 10, QLatin1Char('0')), name,
                     rng.bounded(1390, 1404)});
    }
    // The loader captures the rows by value and hands them out with their column names each time
    // the query is opened.
    PersistentQuery q([rows] {
        return PersistentQuery::Result{{u"ID"_s, u"Code"_s, u"Name"_s, u"Year"_s}, rows};
    });
    q.setFields({{u"ID"_s, {}, 8, false}, {u"Code"_s, u"کد"_s, 10}, {u"Name"_s, u"نام"_s, 30}, {u"Year"_s, u"سال"_s, 6}});
    return q;
}

struct Stats {
    QList<double> ms;
    void add(double v) { ms << v; }
    // The median is the element at size/2 after sorting, which is the upper middle for an even
    // count. With no samples, both figures read 0.
    QString text() const
    {
        QList<double> s = ms;
        std::sort(s.begin(), s.end());
        const double median = s.isEmpty() ? 0 : s.at(s.size() / 2);
        const double max = s.isEmpty() ? 0 : s.last();
        return u"median %1 ms, max %2 ms over %3 keystrokes"_s.arg(median, 0, 'f', 2).arg(max, 0, 'f', 2).arg(s.size());
    }
};

double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    // The figure includes this event pass, so it covers the layout and paint that the change
    // caused, not only the change itself.
    QCoreApplication::processEvents(); // layout and paint of the grid
    return t.nsecsElapsed() / 1e6;
}

void line(const QString &what, const QString &figure)
{
    std::printf("%-58s %s\n", qPrintable(what), qPrintable(figure));
}

// Types `word` one character at a time, then deletes it again one at a time.
void typeAndErase(QLineEdit *edit, const QString &word, Stats &typing, Stats &erasing)
{
    // Prefixes of length 1 to n are typed and then n-1 down to 0 are erased. "P12345" gives six of
    // each, and the last erase leaves an empty text that shows all rows again.
    for (int i = 1; i <= word.size(); ++i)
        typing.add(timed([&] { edit->setText(word.left(i)); }));
    for (int i = int(word.size()) - 1; i >= 0; --i)
        erasing.add(timed([&] { edit->setText(word.left(i)); }));
}
} // namespace

int main(int argc, char **argv)
{
    // The variable is checked only for being unset. A variable that is set but empty is left as it
    // is.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    DorvApplication::setupLook();
    // A non-numeric argument gives 0 rows.
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    PersistentQuery query = bigQuery(count);
    line(u"rows"_s, QString::number(count));
    line(u"open the caller's query"_s, u"%1 ms"_s.arg(timed([&] { query.open(); }), 0, 'f', 1));

    TfmSearchInDataSet dlg;
    line(u"copy into the pick list, build menus and columns"_s, u"%1 ms"_s.arg(timed([&] {
                                                                      dlg.setDataSet(&query);
                                                                      dlg.FormShow();
                                                                  }),
                                                                  0, 'f', 1));
    line(u"show the dialog"_s, u"%1 ms"_s.arg(timed([&] { dlg.show(); }), 0, 'f', 1));

    auto *code = dlg.findChild<QLineEdit *>(u"edSearchStr1"_s);
    auto *name = dlg.findChild<QLineEdit *>(u"edSearchStr2"_s);

    // The first keystroke on a column also builds its plain texts once.
    line(u"first keystroke on a column (builds its texts)"_s,
         u"%1 ms"_s.arg(timed([&] { code->setText(u"9"_s); }), 0, 'f', 2));
    // The code edit is cleared, and its events are handled, so the keystroke runs below start from
    // the unfiltered list.
    code->clear();
    QCoreApplication::processEvents();

    Stats typing, erasing;
    for (const QString &w : {u"P12345"_s, u"999"_s, u"0042"_s})
        typeAndErase(code, w, typing, erasing);
    line(u"code, anywhere: typing"_s, typing.text());
    line(u"code, anywhere: erasing back to all rows"_s, erasing.text());

    Stats persianTyping, persianErasing;
    // The code edit is already empty after its runs. Emptying the name edit as well means each
    // Persian run filters on the name alone.
    name->setText(QString());
    for (const QString &w : {u"رضا"_s, u"کریمی"_s})
        typeAndErase(name, w, persianTyping, persianErasing);
    line(u"name (Persian), anywhere: typing"_s, persianTyping.text());
    line(u"name (Persian), anywhere: erasing"_s, persianErasing.text());

    line(u"sort by a title click: name (collation keys)"_s,
         u"%1 ms"_s.arg(timed([&] { dlg.dbgSearchTitleBtnClick(1); }), 0, 'f', 1));
    line(u"sort by a title click: year (numbers)"_s,
         u"%1 ms"_s.arg(timed([&] { dlg.dbgSearchTitleBtnClick(2); }), 0, 'f', 1));
    Stats sortedTyping, sortedErasing;
    // The same code run is repeated after the title clicks, to show the cost of filtering a sorted
    // list.
    typeAndErase(code, u"P12345"_s, sortedTyping, sortedErasing);
    line(u"code on the sorted list: typing"_s, sortedTyping.text());
    line(u"code on the sorted list: erasing"_s, sortedErasing.text());

    // The proxy alone, without the view's layout and paint.
    PickFilterProxy *proxy = dlg.filteredList();
    Stats modelOnly;
    // This keeps the proxy's current filter and changes only the first criterion's column and
    // text. Each empty text restores all rows. The timing has no event pass, so the view's layout
    // and paint are left out.
    SearchFilter f = proxy->filter();
    f.first.column = dlg.pickList()->fieldIndex(u"Code"_s);
    for (const QString &t : {u"1"_s, u"12"_s, u"123"_s, u""_s, u"5"_s, u"55"_s, u""_s}) {
        f.first.text = t;
        QElapsedTimer tm;
        tm.start();
        proxy->setFilter(f);
        modelOnly.add(tm.nsecsElapsed() / 1e6);
    }
    line(u"filter proxy alone"_s, modelOnly.text());
    return 0;
}
