// Figures for the monthly report: the whole month of one person (days,
// allocations, day totals, month totals, project list, approval) on stores of
// growing size, the same day list through a statement that tests every filter
// for blank (as an all-in-one statement would), an XLSX of the month, and the
// report form opened and filtered to painted grids. Run by hand:
//   bench_report [--days 50000,500000] [--database SPEC] [--screenshot FILE.png]
// Each store is a temporary SQLite file filled by the bench data generator
// (bench/generator.h): ten calendar years, as many persons as the size needs,
// every working day recorded with its allocation rows.
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"
#include "data/database.h"
#include "generator.h"
#include "dialogs/ui/dbgrid.h"
#include "dialogs/ui/searchindataset.h"
#include "report/monthexport.h"
#include "report/monthquery.h"
#include "report/reportstore.h"
#include "report/ui/tfrmrep.h"
#include "accounts/loginstore.h"

#include <QAction>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>
#include <cstdio>
#include <functional>

namespace {
// Pads the label to 58 columns and prints the value with three decimals, so the figures of one run
// line up. The flush puts each figure out as soon as it is measured, even when stdout is a pipe or
// file.
void print(const char *what, double value, const char *unit)
{
    std::printf("%-58s %10.3f %s\n", what, value, unit);
    std::fflush(stdout);
}

// Takes the list by value so that sorting leaves the caller's list alone. It returns the element
// at size/2, the upper middle for an even count: sorted runs of 1, 2, 3 and 4 ms give 3 ms.
// Nanoseconds become milliseconds by dividing by 1e6. The list must not be empty.
double medianMs(QList<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns.at(ns.size() / 2) / 1e6;
}

// Builds a runner that answers a search dialog in place of the user. It walks the grid's rows,
// makes each row current and compares every wanted field with PersistentQuery::sameValue. It
// returns mrOk at the first row where all fields match, which leaves that row current, and
// mrCancel when no row matches. The lambda copies match, so it can outlive the argument.
ModalRunner pick(const QList<QPair<QString, QVariant>> &match)
{
    return [=](QDialog *d) {
        auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
        for (int r = 0; r < dlg->grid()->model()->rowCount(); ++r) {
            // The row has to be current before currentValue reads it, and the matched row stays
            // selected for the caller of the dialog.
            dlg->grid()->setCurrentDataRow(r);
            bool all = true;
            for (const auto &m : match)
                all = all && PersistentQuery::sameValue(dlg->currentValue(m.first), m.second);
            if (all)
                return int(mrOk);
        }
        return int(mrCancel);
    };
}
} // namespace

// For each store size it fills a fresh store, then times the month query and its parts, two forms
// of the day list statement, the XLSX export and the report form. A DbError anywhere ends the
// whole run with exit code 1.
int main(int argc, char **argv)
{
    DorvApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("days"), QStringLiteral("Store sizes, comma separated."), QStringLiteral("list"),
                       QStringLiteral("50000,500000")});
    options.addOption({QStringLiteral("database"),
                       QStringLiteral("An empty store to fill instead of temporary SQLite files (one size only)."),
                       QStringLiteral("spec")});
    options.addOption({QStringLiteral("screenshot"), QStringLiteral("Save the filtered form as a picture."),
                       QStringLiteral("file")});
    options.process(app);
    try {
        // A list such as "50000,500000" gives two stores, one after the other. An entry that is
        // not a number reads as 0 days through toInt.
        for (const QString &size : options.value(QStringLiteral("days")).split(QLatin1Char(','))) {
            const int days = size.toInt();
            // The temporary directory is removed at the end of each pass, and with it the SQLite
            // file and the XLSX written into it.
            QTemporaryDir dir;
            // With --database, every size in the list reuses the same spec, which is why the
            // option's help allows one size only.
            Database::configure(StoreLocation::parse(options.isSet(QStringLiteral("database"))
                                                         ? options.value(QStringLiteral("database"))
                                                         : dir.filePath(QStringLiteral("bench.db"))));
            Database::open(true);
            QElapsedTimer t;
            t.start();
            const int years = 10;
            // The printed counts come from the generator's summary, not from the requested size.
            const BenchData::Summary store = BenchData::generate(BenchData::personsFor(days, years), years);
            // Refreshes the planner's statistics after the bulk fill, so the timed statements are
            // planned against the filled tables.
            QSqlQuery(Database::connection()).exec(QStringLiteral("ANALYZE")); // not preparable on PostgreSQL
            std::printf("\nstore of %d days and %d allocation rows (%d persons), generated in %.1f s\n", store.days,
                        store.rows, store.persons, t.nsecsElapsed() / 1e9);

            // One person's month: month 7 of the third year.
            const QString person = store.userNames.first();
            // The third calendar year of the store: a store starting in year Y gives year Y+2,
            // month 7.
            const int year = store.firstYear + 2;
            const MonthFilter filter{person, QString::number(year), QStringLiteral("7")};
            // An untimed first run warms the caches and gives the month whose counts are printed
            // below.
            MonthResult month = MonthQuery::run(filter);
            QList<qint64> runs;
            for (int i = 0; i < 300; ++i) {
                t.start();
                month = MonthQuery::run(filter);
                runs << t.nsecsElapsed();
            }
            // The allocation total is the sum of every day's allocation list, so a month of 22
            // days with 3 rows each prints 66.
            std::printf("  (%lld days, %lld allocation rows, %lld projects)\n", qlonglong(month.days.size()),
                        qlonglong(std::accumulate(month.days.cbegin(), month.days.cend(), qsizetype(0),
                                                  [](qsizetype n, const DayRow &d) { return n + d.allocations.size(); })),
                        qlonglong(month.projects.size()));
            print("whole month of one person (MonthQuery::run), median", medianMs(runs), "ms");
            // Runs f 200 times, reusing the outer timer t, and prints the median. The lambda
            // captures by reference, so it shares t and the filter with the rest of the pass.
            auto timePart = [&](const char *what, const std::function<void()> &f) {
                QList<qint64> ns;
                for (int i = 0; i < 200; ++i) {
                    t.start();
                    f();
                    ns << t.nsecsElapsed();
                }
                print(what, medianMs(ns), "ms");
            };
            // The parts call the store functions with the normalized filter, while MonthQuery::run
            // is given the filter as entered.
            const MonthFilter nf = filter.normalized();
            timePart("  of which: day rows read", [&] {
                Statement q = ReportStore::qryTimeSheet(nf);
                // Reading every column makes the driver fetch each field, instead of only stepping
                // over rows.
                while (q.next())
                    for (int c = 0; c < MonthQuery::dayColumns().size(); ++c)
                        q.value(c);
            });
            timePart("  of which: allocation rows with titles read", [&] {
                Statement q = ReportStore::QryTimeSheetDt(nf);
                while (q.next())
                    for (int c = 0; c < 9; ++c)
                        q.value(c);
            });
            timePart("  of which: person name", [&] { ReportStore::personNames(nf.personCode); });
            timePart("  of which: approval row", [&] { ReportStore::approval(nf.personCode, nf.year, nf.month); });

            // The day list alone, chosen filters only, against a statement that tests every filter for blank.
            const QList<QPair<QString, QVariant>> values = {{QStringLiteral("PersonalCode"), filter.personCode},
                                                            {QStringLiteral("Year"), filter.year},
                                                            {QStringLiteral("Month"), filter.month}};
            // Each of the 50 runs prepares and executes the text through Database::run and steps
            // to the last row. It returns the median in ms.
            auto timeStatement = [&](const QString &text) {
                QList<qint64> ns;
                for (int i = 0; i < 50; ++i) {
                    t.start();
                    QSqlQuery q = Database::run(text, values);
                    while (q.next()) {
                    }
                    ns << t.nsecsElapsed();
                }
                return medianMs(ns);
            };
            print("day list, chosen filters only, median",
                  timeStatement(QStringLiteral("select ms.TimeSheetMsID from TimeSheetMasters ms inner join TbStandardTimeDt sd "
                                               "on ms.StandardTimeDtId = sd.StandardTimeDtId where ms.PersonalCode = :PersonalCode "
                                               "and ms.Year = :Year and ms.Month = :Month order by sd.StandardTimeDtId")),
                  "ms");
            // In this form each test stays true when its parameter is blank, so one statement
            // serves any mix of filters. The figure beside the first one shows what that costs on
            // the same data.
            print("day list, (x = :p or :p = '') for every filter, median",
                  timeStatement(QStringLiteral("select ms.TimeSheetMsID from TimeSheetMasters ms inner join TbStandardTimeDt sd "
                                               "on ms.StandardTimeDtId = sd.StandardTimeDtId where (ms.PersonalCode = :PersonalCode "
                                               "or :PersonalCode = '') and (ms.Year = :Year or :Year = '') and "
                                               "(ms.Month = :Month or :Month = '') order by sd.StandardTimeDtId")),
                  "ms");

            // An XLSX of the month.
            runs.clear();
            // Each run includes the query and overwrites the same month.xlsx in the temporary
            // directory.
            for (int i = 0; i < 20; ++i) {
                t.start();
                MonthExport::writeXlsx(MonthQuery::run(filter), dir.filePath(QStringLiteral("month.xlsx")));
                runs << t.nsecsElapsed();
            }
            print("XLSX of the month (query and workbook), median", medianMs(runs), "ms");

            // The form: opened, person and month picked, filtered, grids painted.
            LoginFacts::current().typedUserName = person;
            LoginRow row;
            row.UserName = person;
            row.ISSarparast = true;
            LoginFacts::current().row = row;
            runs.clear();
            QList<qint64> filterOnly;
            // Each of the ten runs builds a new form, so the outer timer includes opening it.
            for (int i = 0; i < 10; ++i) {
                t.start();
                Tfrmrep form;
                form.resize(1200, 700);
                {
                    // The braces end each ModalScript before the next one is made, so each runner
                    // answers only the dialog that the action inside its block opens.
                    ModalScript s(pick({{QStringLiteral("UserName"), person}}));
                    form.acselectPrsnExecute();
                }
                {
                    // Year and month go in as numbers. sameValue compares them with the values the
                    // month dialog holds.
                    ModalScript s(pick({{QStringLiteral("Fyear"), year}, {QStringLiteral("Month"), 7}}));
                    form.acSelectMonthExecute();
                }
                // The form is shown before filtering, so grab paints a visible widget with
                // laid-out grids.
                form.show();
                QElapsedTimer f;
                // The second timer covers only the filter and the paint, which gives the second
                // figure.
                f.start();
                form.acdofilterExecute();
                // Rendering the form into a pixmap forces the grids to paint. That cost counts in
                // both figures.
                const QPixmap painted = form.grab();
                filterOnly << f.nsecsElapsed();
                runs << t.nsecsElapsed();
                // The picture is saved only from the first run of the last size in the list.
                if (i == 0 && days == options.value(QStringLiteral("days")).split(QLatin1Char(',')).last().toInt() &&
                    options.isSet(QStringLiteral("screenshot")))
                    painted.save(options.value(QStringLiteral("screenshot")));
            }
            print("report form opened, picked, filtered, painted, median", medianMs(runs), "ms");
            print("filter to painted grids, median", medianMs(filterOnly), "ms");
            Database::close();
        }
    } catch (const DbError &e) {
        // The error ends the run; sizes later in the list are not measured.
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
