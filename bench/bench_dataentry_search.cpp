// The day search (F3) of the timesheet form on a large store: from the press
// of F3 to the dialog with the list's first page, beside the floor, the same
// first page (newest days, their padded dates, the person names) read with
// raw sqlite3 in the same run; then the whole press with the dialog cancelled
// (which runs the list again, as the dialog promises its caller: one page).
//
//   bench_dataentry_search [--database FILE] [--runs N]
//
// Without --database it reads the store bench_speed generates beside the
// programs (bench-speed-500000.db; run bench_speed once to make it). The
// store is only read. The figure is one line:
//   f3-list (N days): project X ms, floor Y ms, ratio Z
// (medians of the runs). Runs offscreen unless QT_QPA_PLATFORM says otherwise;
// measure memory from outside (/usr/bin/time -v gives the largest resident set).
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"
#include "data/database.h"
#include "accounts/loginstore.h"
#include "timesheet/daysearch.h"
#include "timesheet/ui/tfrmdataentry.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <sqlite3.h>

namespace {
double msOf(qint64 ns) { return double(ns) / 1e6; }

double median(QList<double> t)
{
    std::sort(t.begin(), t.end());
    return t.at(t.size() / 2);
}

QString summary(QList<double> t)
{
    std::sort(t.begin(), t.end());
    return QStringLiteral("min %1, median %2, max %3")
        .arg(t.first(), 0, 'f', 1)
        .arg(t.at(t.size() / 2), 0, 'f', 1)
        .arg(t.last(), 0, 'f', 1);
}

// The first page with raw sqlite3: the persons' names, then the newest days
// with the date padded by the store, as the list reads them.
QList<double> floorRuns(const QString &file, int runs, int pageSize)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("sqlite3 open: %s", sqlite3_errmsg(db));
    const char *names = "select UserName, PersonName from TbPass order by IDPass desc";
    const char *page =
        "select TimeSheetMsID, PersonalCode, coalesce(Year, '') || '/' || case when length(coalesce(Year, '')) = 4 "
        "and length(coalesce(Month, '')) = 1 and length(coalesce(ToDate, '')) in (1, 2) then '0' || "
        "coalesce(Month, '') else coalesce(Month, '') end || '/' || case when length(coalesce(Year, '')) = 4 and "
        "length(coalesce(ToDate, '')) = 1 and length(coalesce(Month, '')) in (1, 2) then '0' || coalesce(ToDate, '') "
        "else coalesce(ToDate, '') end from TimeSheetMasters order by TimeSheetMsID desc limit ?1 offset 0";
    sqlite3_stmt *st[2];
    for (int i = 0; i < 2; ++i)
        if (sqlite3_prepare_v2(db, i == 0 ? names : page, -1, &st[i], nullptr) != SQLITE_OK)
            qFatal("sqlite3 prepare: %s", sqlite3_errmsg(db));
    QList<double> ms;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        long long sink = 0;
        sqlite3_bind_int(st[1], 1, pageSize);
        for (sqlite3_stmt *s : st) {
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    sink += sqlite3_column_bytes(s, c) + (sqlite3_column_text(s, c) ? 1 : 0);
            sqlite3_reset(s);
        }
        ms << msOf(t.nsecsElapsed());
        (void)sink;
    }
    for (sqlite3_stmt *s : st)
        sqlite3_finalize(s);
    sqlite3_close(db);
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DorvApplication app(argc, argv);
    QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-speed-500000.db");
    int runs = 20;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--database"))
            file = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = qMax(1, args[i + 1].toInt());
    }
    QTextStream out(stdout);
    if (!QFile::exists(file)) {
        out << "no store at " << file
            << ": run bench_speed once (it generates that store), or give --database FILE [--runs N]\n";
        return 2;
    }
    StoreLocation where;
    where.file = file;
    Database::configure(where);
    Database::open(false);
    QSqlQuery q = Database::run(QStringLiteral("select count(*) from TimeSheetMasters"));
    q.next();
    const qlonglong days = q.value(0).toLongLong();
    q = Database::run(QStringLiteral("select UserName, PersonName from TbPass order by IDPass"));
    q.next();
    LoginFacts::current().typedUserName = q.value(0).toString();
    LoginFacts::current().row = LoginRow{1, q.value(0).toString(), q.value(1).toString(), QString(), false};
    q = QSqlQuery();
    out << "store: " << file << ", " << days << " days\n";
    out.flush();

    // The whole press: F3 up to the dialog showing its list, then cancelled.
    TfrmDataEntry form;
    QElapsedTimer press;
    QList<double> upToList, whole;
    int listed = 0;
    ModalScript script([&](QDialog *d) {
        upToList << msOf(press.nsecsElapsed());
        listed = d->findChild<QAbstractItemModel *>(QStringLiteral("cdsSearch"))->rowCount();
        return int(QDialog::Rejected);
    });
    for (int i = 0; i < runs; ++i) {
        press.start();
        form.acSearchExecute();
        whole << msOf(press.nsecsElapsed());
    }
    const QList<double> floor = floorRuns(file, runs, DaySearch::kPageSize);
    out << "first press (ms): " << upToList.first() << ", rows listed: " << listed << '\n';
    out << "F3 up to the list shown (ms): " << summary(upToList) << '\n';
    out << "F3 whole, dialog cancelled at once (ms): " << summary(whole) << '\n';
    out << "floor, first page with raw sqlite3 (ms): " << summary(floor) << '\n';
    out.flush();
    const double p = median(upToList), f = median(floor);
    std::printf("f3-list (%lld days): project %.3f ms, floor %.3f ms, ratio %.2f\n", days, p, f, f > 0 ? p / f : 0.0);
    return 0;
}
