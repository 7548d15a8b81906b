// Opening the timesheet entry form on a large store, up to its first paint:
// the form is built from its .ui, loads the day with the largest identifier
// (its row, its allocation rows, the name lookups) and paints once.
//
//   bench_dataentry_open [--database FILE] [--days N] [--runs N]
//
// The store is a SQLite file; when it does not exist it is generated first
// (bench/generator.h; about N days over four years, 500,000 by default) and
// kept for the next run. Runs offscreen unless QT_QPA_PLATFORM says otherwise.
#include "common/ui/application.h"
#include "data/database.h"
#include "generator.h"
#include "accounts/loginstore.h"
#include "timesheet/ui/tfrmdataentry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

namespace {
// Stops the clock at the end of the form's first paint.
class FirstPaint : public QObject {
public:
    QElapsedTimer *clock = nullptr;
    qint64 at = -1;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && at < 0 && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            // Let the form paint, then stop the clock.
            w->removeEventFilter(this);
            QCoreApplication::sendEvent(w, event);
            at = clock->nsecsElapsed();
            return true;
        }
        return false;
    }
};

double msOf(qint64 ns) { return double(ns) / 1e6; }

// Milliseconds from nothing to the end of the first paint of a new form.
double openOnce()
{
    QElapsedTimer clock;
    FirstPaint paint;
    paint.clock = &clock;
    clock.start();
    TfrmDataEntry form;
    form.installEventFilter(&paint);
    form.show();
    while (paint.at < 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double ms = msOf(paint.at);
    form.hide();
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DorvApplication app(argc, argv);
    QString file = QStringLiteral("/tmp/dorv-bench-dataentry.db");
    int days = 500000;
    int runs = 30;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--database"))
            file = args[i + 1];
        else if (args[i] == QLatin1String("--days"))
            days = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--runs"))
            runs = args[i + 1].toInt();
    }
    QTextStream out(stdout);
    StoreLocation where;
    where.file = file;
    Database::configure(where);
    if (!QFile::exists(file)) {
        Database::open(true);
        QElapsedTimer t;
        t.start();
        BenchData::Options o;
        o.progress = true;
        const BenchData::Summary s = BenchData::generate(BenchData::personsFor(days, 4), 4, o);
        out << "generated " << s.days << " days, " << s.rows << " allocation rows for " << s.persons
            << " persons in " << t.elapsed() / 1000 << " s\n";
    } else {
        Database::open(false);
    }
    QSqlQuery q = Database::run(QStringLiteral("select count(*) from TimeSheetMasters"));
    q.next();
    const qint64 stored = q.value(0).toLongLong();
    q = Database::run(QStringLiteral("select count(*) from TimeSheetDetails"));
    q.next();
    out << "store: " << file << ", " << stored << " days, " << q.value(0).toLongLong() << " allocation rows\n";

    q = Database::run(QStringLiteral("select UserName, PersonName from TbPass order by IDPass"));
    q.next();
    LoginFacts::current().typedUserName = q.value(0).toString();
    LoginFacts::current().row = LoginRow{1, q.value(0).toString(), q.value(1).toString(), QString(), false};

    const double first = openOnce(); // the first opening also builds the style's caches
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times << openOnce();
    std::sort(times.begin(), times.end());
    out << "open to first paint (ms): first " << QString::number(first, 'f', 2) << ", then over " << runs
        << " openings: min " << QString::number(times.first(), 'f', 2) << ", median "
        << QString::number(times.at(times.size() / 2), 'f', 2) << ", max " << QString::number(times.last(), 'f', 2)
        << " (target 100)\n";
    return 0;
}
