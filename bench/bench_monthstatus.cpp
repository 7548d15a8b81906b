// Figures for the office's month: MonthClose::status (every person's recorded,
// missing and unbalanced days, totals and approvals) on a given store, beside
// the floor of its three statements read through the same connection and thrown
// away, and the month-close form opened and painted. Run by hand:
//   bench_monthstatus --database STORE --year Y --month M [--screenshot FILE.png]
// The store is one made by the bench data generator (bench_report keeps one).
#include "common/ui/application.h"
#include "data/database.h"
#include "data/statement.h"
#include "report/monthclose.h"
#include "report/ui/tfrmmonthclose.h"
#include "accounts/loginstore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>

namespace {
double medianMs(QList<qint64> ns)
{
    std::sort(ns.begin(), ns.end());
    return ns.at(ns.size() / 2) / 1e6;
}

// The floor's statements are prepared once, as the project's are.
void drain(const QString &statement, const QList<QPair<QString, QVariant>> &values, int columns)
{
    Statement q(statement);
    for (const auto &v : values)
        q.bind(v.first, v.second);
    q.exec();
    while (q.next())
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
}
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.addOption({QStringLiteral("database"), QStringLiteral("store"), QStringLiteral("spec")});
    p.addOption({QStringLiteral("year"), QStringLiteral("year"), QStringLiteral("y")});
    p.addOption({QStringLiteral("month"), QStringLiteral("month"), QStringLiteral("m")});
    p.addOption({QStringLiteral("screenshot"), QStringLiteral("png"), QStringLiteral("file")});
    p.process(app);
    Database::configure(StoreLocation::parse(Settings::databaseSpec(p.value(QStringLiteral("database")), true)));
    Database::open();
    const int year = p.value(QStringLiteral("year")).toInt(), month = p.value(QStringLiteral("month")).toInt();
    const QString today = QStringLiteral("%1/12/29").arg(year);
    const QList<QPair<QString, QVariant>> textKey = {{QStringLiteral("Year"), QString::number(year)},
                                                      {QStringLiteral("Month"), QString::number(month)}};
    QList<qint64> project, floor;
    int persons = 0;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer t;
        t.start();
        persons = int(MonthClose::status(year, month, today).size());
        project << t.nsecsElapsed();
        t.start();
        drain(QStringLiteral("select UserName, PersonName from TbPass"), {}, 2);
        drain(QStringLiteral("select d.TimeSheetMsID, sum(d.StartHour * 60 + d.StartMinute) from TimeSheetDetails d "
                             "inner join TimeSheetMasters m on m.TimeSheetMsID = d.TimeSheetMsID "
                             "where m.Year = :Year and m.Month = :Month group by d.TimeSheetMsID"),
              textKey, 2);
        drain(QStringLiteral("select PersonalCode, ToDate, TimeSheetMsID, KarkardHour, KarkardMinute, EzafekarHour, "
                             "EzafeKarMinute, KasriKarHour, KasriKarMinute, GabelTakhsisHour, GabelTakhsisMinute, "
                             "MEstehghaghi, MEstelagi, MBeHoghoogh, Gheibat from TimeSheetMasters "
                             "where Year = :Year and Month = :Month"),
              textKey, 15);
        floor << t.nsecsElapsed();
    }
    const double pr = medianMs(project), fl = medianMs(floor);
    std::printf("month-status (%d persons): project %.2f ms, floor %.2f ms, ratio %.2f\n", persons, pr, fl, pr / fl);

    DorvApplication::setupLook();
    LoginFacts &f = LoginFacts::current();
    f.typedUserName = QStringLiteral("bench");
    LoginRow row;
    row.UserName = QStringLiteral("bench");
    row.ISSarparast = true;
    f.row = row;
    QList<qint64> form;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        TfrmMonthClose w;
        w.showMonth(year, month);
        w.show();
        w.repaint();
        form << t.nsecsElapsed();
        if (i == 4 && p.isSet(QStringLiteral("screenshot"))) {
            // A selection, so the picture shows the detail pane too.
            if (!w.statuses().isEmpty())
                w.selectPersons({w.statuses().first().person});
            w.grab().save(p.value(QStringLiteral("screenshot")));
        }
    }
    std::printf("month-close-form (%d persons): %.1f ms to the painted grid\n", persons, medianMs(form));
    return 0;
}
