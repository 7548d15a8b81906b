// The day search (F3) of the timesheet form on a large store: reading the
// search list (every day with its person's name and padded date) and the
// whole press of F3 up to the open dialog, which is then cancelled (the
// dialog reads the list again when it closes, so a press reads it twice).
//
//   bench_dataentry_search --database FILE [--runs N]
//
// The store is a SQLite file made by bench_dataentry_open (or any store with
// days); it is only read. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"
#include "data/database.h"
#include "dialogs/ui/searchindataset.h"
#include "accounts/loginstore.h"
#include "timesheet/timesheetstore.h"
#include "timesheet/ui/tfrmdataentry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>

namespace {
double msOf(qint64 ns) { return double(ns) / 1e6; }

QString summary(QList<double> t)
{
    std::sort(t.begin(), t.end());
    return QStringLiteral("min %1, median %2, max %3")
        .arg(t.first(), 0, 'f', 1)
        .arg(t.at(t.size() / 2), 0, 'f', 1)
        .arg(t.last(), 0, 'f', 1);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DorvApplication app(argc, argv);
    QString file;
    int runs = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--database"))
            file = args[i + 1];
        else if (args[i] == QLatin1String("--runs"))
            runs = qMax(1, args[i + 1].toInt());
    }
    QTextStream out(stdout);
    if (file.isEmpty() || !QFile::exists(file)) {
        out << "usage: bench_dataentry_search --database FILE [--runs N] (an existing store)\n";
        return 2;
    }
    StoreLocation where;
    where.file = file;
    Database::configure(where);
    Database::open(false);
    QSqlQuery q = Database::run(QStringLiteral("select count(*) from TimeSheetMasters"));
    q.next();
    out << "store: " << file << ", " << q.value(0).toLongLong() << " days\n";
    q = Database::run(QStringLiteral("select UserName, PersonName from TbPass order by IDPass"));
    q.next();
    LoginFacts::current().typedUserName = q.value(0).toString();
    LoginFacts::current().row = LoginRow{1, q.value(0).toString(), q.value(1).toString(), QString(), false};
    q = QSqlQuery();

    // The list alone, as the dialog receives it.
    QList<double> read;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        PersistentQuery list = TimesheetStore::qryIndexKoli();
        list.open();
        read << msOf(t.nsecsElapsed());
        rows = list.rowCount();
    }
    out << "search list read (ms, " << rows << " rows, " << runs << " runs): " << summary(read) << '\n';

    // For comparison in the same run: the list as it was first read (every
    // column of the statement, an entry per day, the rows copied again into
    // field order by the query).
    QList<double> former;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        PersistentQuery list([] {
            QHash<QString, QString> names;
            QSqlQuery u = Database::run(QStringLiteral("select UserName, PersonName from TbPass order by IDPass desc"));
            while (u.next())
                names.insert(u.value(0).toString(), u.value(1).toString());
            QSqlQuery d = Database::prepare(QStringLiteral(
                "select  TimeSheetMsID ,PersonalCode, Year ,  Month , ToDate from\nTimeSheetMasters\norder by TimeSheetMsID  "));
            d.setForwardOnly(true);
            Database::exec(d);
            struct Entry {
                int id;
                QString code, name, year, month, day, padded;
            };
            QList<Entry> entries;
            while (d.next()) {
                Entry e{d.value(0).toInt(), d.value(1).toString(), {}, d.value(2).toString(), d.value(3).toString(),
                        d.value(4).toString(), {}};
                e.name = names.value(e.code);
                e.padded = TimesheetStore::paddedDate(e.year, e.month, e.day);
                entries << e;
            }
            PersistentQuery::Result r;
            r.columns = QStringList{QStringLiteral("TimeSheetMsID"), QStringLiteral("PersonalCode"),
                                    QStringLiteral("PersonName"), QStringLiteral("PaddedDate"), QStringLiteral("Year"),
                                    QStringLiteral("Month"), QStringLiteral("ToDate")};
            for (const Entry &e : entries)
                r.rows << QVariantList{e.id, e.code, e.name, e.padded, e.year, e.month, e.day};
            return r;
        });
        list.addField({QStringLiteral("PersonName"), QStringLiteral("n"), 30});
        list.addField({QStringLiteral("PaddedDate"), QStringLiteral("d"), 12});
        for (const char *hidden : {"TimeSheetMsID", "PersonalCode", "Year", "Month", "ToDate"})
            list.addField({QString::fromLatin1(hidden), QString(), 10, false});
        list.open();
        former << msOf(t.nsecsElapsed());
    }
    out << "former list read, for comparison (ms): " << summary(former) << '\n';

    // The whole press: F3 up to the open dialog, then cancelled.
    TfrmDataEntry form;
    QElapsedTimer press;
    QList<double> upToDialog, whole;
    ModalScript script([&](QDialog *) {
        upToDialog << msOf(press.nsecsElapsed());
        return int(QDialog::Rejected);
    });
    for (int i = 0; i < runs; ++i) {
        press.start();
        form.acSearchExecute();
        whole << msOf(press.nsecsElapsed());
    }
    out << "F3 up to the dialog (ms): " << summary(upToDialog) << '\n';
    out << "F3 whole, dialog cancelled at once (ms): " << summary(whole) << '\n';
    return 0;
}
