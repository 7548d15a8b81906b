// Figures for the monthly report: the whole month of one person (days,
// allocations, day totals, month totals, project list, approval) on stores of
// growing size, the same day list through a statement that tests every filter
// for blank (as an all-in-one statement would), an XLSX of the month, and the
// report form opened and filtered to painted grids. Run by hand:
//   bench_report [--days 50000,500000] [--screenshot FILE.png]
// Each store is a temporary SQLite file filled by the generator below: persons
// with one day per calendar day and five allocation rows a day.
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"
#include "data/database.h"
#include "dialogs/ui/dbgrid.h"
#include "dialogs/ui/searchindataset.h"
#include "report/monthexport.h"
#include "report/monthquery.h"
#include "report/reportstore.h"
#include "report/ui/tfrmrep.h"
#include "shell/loginstore.h"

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
void print(const char *what, double value, const char *unit)
{
    std::printf("%-58s %10.3f %s\n", what, value, unit);
    std::fflush(stdout);
}

const int kYears = 10, kFirstYear = 1400;

// Calendar years 1400..1409 of 365 days; persons of `perPerson` days each from
// 1400/1/1 on; five allocation rows a day over 40 projects and 20 titles.
void generate(int days)
{
    Transaction tx;
    for (int p = 1; p <= 40; ++p)
        Database::run(QStringLiteral("insert into ProjectDetailes (ProjectDetailID, SharhProject, SahrhFaliat) values (:I, :N, :C)"),
                      {{QStringLiteral("I"), p}, {QStringLiteral("N"), QStringLiteral("پروژه %1").arg(p)},
                       {QStringLiteral("C"), QStringLiteral("مرکز %1").arg(p)}});
    for (int a = 1; a <= 20; ++a)
        Database::run(QStringLiteral("insert into ActivityParts (ActivityPartID, ActivitTitle, IsAyabZahab) values (:I, :T, False)"),
                      {{QStringLiteral("I"), a}, {QStringLiteral("T"), QStringLiteral("عنوان %1").arg(a)}});
    QList<int> calendarDay; // key per day index
    QList<QPair<int, int>> monthDay;
    for (int y = 0; y < kYears; ++y) {
        Database::run(QStringLiteral("insert into TbStandardTimeMs (StandardIdMs, Fyear, StandardHour) values (:I, :Y, 8)"),
                      {{QStringLiteral("I"), y + 1}, {QStringLiteral("Y"), kFirstYear + y}});
        QSqlQuery q = Database::prepare(QStringLiteral("insert into TbStandardTimeDt (StandardTimeDtId, StandardIdMs, [Month], [Day], "
                                                       "StandardHour, StandardMinute, IsHoliday) values (:I, :Ms, :M, :D, 8, 0, False)"));
        for (int d = 0; d < 365; ++d) {
            const int month = d < 186 ? d / 31 + 1 : 7 + (d - 186) / 30;
            const int day = d < 186 ? d % 31 + 1 : (d - 186) % 30 + 1;
            const int key = y * 365 + d + 1;
            q.bindValue(QStringLiteral(":I"), key);
            q.bindValue(QStringLiteral(":Ms"), y + 1);
            q.bindValue(QStringLiteral(":M"), month);
            q.bindValue(QStringLiteral(":D"), day);
            Database::exec(q);
            calendarDay << key;
            monthDay << qMakePair(month, day);
        }
    }
    const int perPerson = int(calendarDay.size()) / 2;
    QSqlQuery ms = Database::prepare(QStringLiteral(
        "insert into TimeSheetMasters (TimeSheetMsID, PersonalCode, [Year], [Month], ToDate, StartHour, StartMinute, "
        "KarkardHour, KarkardMinute, GabelTakhsisHour, GabelTakhsisMinute, StandardHour, StandardMinute, "
        "EzafekarHour, EzafeKarMinute, StandardIdMs, StandardTimeDtId, eatLunch) "
        "values (:I, :P, :Y, :M, :D, 8, 0, 8, :KM, 7, :GM, 8, 0, 0, :KM, :Ms, :Dt, True)"));
    QSqlQuery dt = Database::prepare(QStringLiteral(
        "insert into TimeSheetDetails (TimeSheetMsID, ProjectDetailID, ActivityPartID, StartHour, StartMinute) "
        "values (:I, :P, :A, 1, :M)"));
    for (int id = 1; id <= days; ++id) {
        const int person = (id - 1) / perPerson, index = (id - 1) % perPerson;
        ms.bindValue(QStringLiteral(":I"), id);
        ms.bindValue(QStringLiteral(":P"), QStringLiteral("user%1").arg(person));
        ms.bindValue(QStringLiteral(":Y"), QString::number(kFirstYear + index / 365));
        ms.bindValue(QStringLiteral(":M"), QString::number(monthDay.at(index).first));
        ms.bindValue(QStringLiteral(":D"), QString::number(monthDay.at(index).second));
        ms.bindValue(QStringLiteral(":KM"), id % 60);
        ms.bindValue(QStringLiteral(":GM"), (id * 7) % 60);
        ms.bindValue(QStringLiteral(":Ms"), index / 365 + 1);
        ms.bindValue(QStringLiteral(":Dt"), calendarDay.at(index));
        Database::exec(ms);
        for (int k = 0; k < 5; ++k) {
            dt.bindValue(QStringLiteral(":I"), id);
            dt.bindValue(QStringLiteral(":P"), (id + k) % 40 + 1);
            dt.bindValue(QStringLiteral(":A"), k * 3 % 20 + 1);
            dt.bindValue(QStringLiteral(":M"), (id + k * 13) % 60);
            Database::exec(dt);
        }
    }
    tx.commit();
    Database::run(QStringLiteral("ANALYZE"));
}

double medianMs(QList<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns.at(ns.size() / 2) / 1e6;
}

ModalRunner pick(const QList<QPair<QString, QVariant>> &match)
{
    return [=](QDialog *d) {
        auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
        for (int r = 0; r < dlg->grid()->model()->rowCount(); ++r) {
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

int main(int argc, char **argv)
{
    DorvApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("days"), QStringLiteral("Store sizes, comma separated."), QStringLiteral("list"),
                       QStringLiteral("50000,500000")});
    options.addOption({QStringLiteral("screenshot"), QStringLiteral("Save the filtered form as a picture."),
                       QStringLiteral("file")});
    options.process(app);
    try {
        for (const QString &size : options.value(QStringLiteral("days")).split(QLatin1Char(','))) {
            const int days = size.toInt();
            QTemporaryDir dir;
            Database::configure(StoreLocation::parse(dir.filePath(QStringLiteral("bench.db"))));
            Database::open(true);
            QElapsedTimer t;
            t.start();
            generate(days);
            std::printf("\nstore of %d days and %d allocation rows, generated in %.1f s\n", days, days * 5,
                        t.nsecsElapsed() / 1e9);
            Database::run(QStringLiteral("insert into TbPass (UserName, PersonName, ISSarparast) values ('user0', 'کاربر صفر', True)"));

            // One person's month: month 7 of the person's third year.
            const MonthFilter filter{QStringLiteral("user0"), QStringLiteral("1402"), QStringLiteral("7")};
            MonthResult month = MonthQuery::run(filter);
            QList<qint64> runs;
            for (int i = 0; i < 300; ++i) {
                t.start();
                month = MonthQuery::run(filter);
                runs << t.nsecsElapsed();
            }
            std::printf("  (%lld days, %lld allocation rows, %lld projects)\n", qlonglong(month.days.size()),
                        qlonglong(std::accumulate(month.days.cbegin(), month.days.cend(), qsizetype(0),
                                                  [](qsizetype n, const DayRow &d) { return n + d.allocations.size(); })),
                        qlonglong(month.projects.size()));
            print("whole month of one person (MonthQuery::run), median", medianMs(runs), "ms");
            auto timePart = [&](const char *what, const std::function<void()> &f) {
                QList<qint64> ns;
                for (int i = 0; i < 200; ++i) {
                    t.start();
                    f();
                    ns << t.nsecsElapsed();
                }
                print(what, medianMs(ns), "ms");
            };
            const MonthFilter nf = filter.normalized();
            timePart("  of which: day rows read", [&] {
                QSqlQuery q = ReportStore::qryTimeSheet(nf);
                while (q.next())
                    for (int c = 0; c < MonthQuery::dayColumns().size(); ++c)
                        q.value(c);
            });
            timePart("  of which: allocation rows with titles read", [&] {
                QSqlQuery q = ReportStore::QryTimeSheetDt(nf);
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
                                               "and ms.[Year] = :Year and ms.[Month] = :Month order by sd.StandardTimeDtId")),
                  "ms");
            print("day list, (x = :p or :p = '') for every filter, median",
                  timeStatement(QStringLiteral("select ms.TimeSheetMsID from TimeSheetMasters ms inner join TbStandardTimeDt sd "
                                               "on ms.StandardTimeDtId = sd.StandardTimeDtId where (ms.PersonalCode = :PersonalCode "
                                               "or :PersonalCode = '') and (ms.[Year] = :Year or :Year = '') and "
                                               "(ms.[Month] = :Month or :Month = '') order by sd.StandardTimeDtId")),
                  "ms");

            // An XLSX of the month.
            runs.clear();
            for (int i = 0; i < 20; ++i) {
                t.start();
                MonthExport::writeXlsx(MonthQuery::run(filter), dir.filePath(QStringLiteral("month.xlsx")));
                runs << t.nsecsElapsed();
            }
            print("XLSX of the month (query and workbook), median", medianMs(runs), "ms");

            // The form: opened, person and month picked, filtered, grids painted.
            LoginFacts::current().typedUserName = QStringLiteral("user0");
            LoginRow row;
            row.UserName = QStringLiteral("user0");
            row.ISSarparast = true;
            LoginFacts::current().row = row;
            runs.clear();
            QList<qint64> filterOnly;
            for (int i = 0; i < 10; ++i) {
                t.start();
                Tfrmrep form;
                form.resize(1200, 700);
                {
                    ModalScript s(pick({{QStringLiteral("UserName"), QStringLiteral("user0")}}));
                    form.acselectPrsnExecute();
                }
                {
                    ModalScript s(pick({{QStringLiteral("Fyear"), 1402}, {QStringLiteral("Month"), 7}}));
                    form.acSelectMonthExecute();
                }
                form.show();
                QElapsedTimer f;
                f.start();
                form.acdofilterExecute();
                const QPixmap painted = form.grab();
                filterOnly << f.nsecsElapsed();
                runs << t.nsecsElapsed();
                if (i == 0 && days == options.value(QStringLiteral("days")).split(QLatin1Char(',')).last().toInt() &&
                    options.isSet(QStringLiteral("screenshot")))
                    painted.save(options.value(QStringLiteral("screenshot")));
            }
            print("report form opened, picked, filtered, painted, median", medianMs(runs), "ms");
            print("filter to painted grids, median", medianMs(filterOnly), "ms");
            Database::close();
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
