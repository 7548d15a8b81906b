// Figures for the standard-time calendar: computing a year's days, writing a
// generated year to the store (one transaction), and opening the form on a
// generated year. Run by hand:
//   bench_md_standardtime [--database SPEC] [--years N] [--screenshot FILE.png]
// SPEC is a SQLite file (default: a temporary one) or a PostgreSQL URL whose
// database is scratch space (the tables are emptied first).
#include "data/database.h"
#include "masterdata/masterdatastore.h"
#include "masterdata/standarddays.h"
#include "masterdata/ui/tfrmstandardtime.h"
#include "common/ui/application.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
void print(const char *what, double value, const char *unit)
{
    std::printf("%-44s %10.3f %s\n", what, value, unit);
    std::fflush(stdout);
}
} // namespace

int main(int argc, char **argv)
{
    DorvApplication app(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("database"), QStringLiteral("Store to use."), QStringLiteral("spec")});
    options.addOption({QStringLiteral("years"), QStringLiteral("Years to write."), QStringLiteral("n"),
                       QStringLiteral("20")});
    options.addOption({QStringLiteral("screenshot"), QStringLiteral("Save the form as a picture."),
                       QStringLiteral("file")});
    options.process(app);

    try {
        QTemporaryDir dir;
        const QString spec = options.isSet(QStringLiteral("database"))
                                 ? options.value(QStringLiteral("database"))
                                 : dir.filePath(QStringLiteral("bench.db"));
        Database::configure(StoreLocation::parse(spec));
        Database::open(true);
        Database::run(QStringLiteral("delete from TbStandardTimeDt"));
        Database::run(QStringLiteral("delete from TbStandardTimeMs"));
        std::printf("store: %s\n", qPrintable(Database::location().display()));

        // Computing the days alone.
        StandardHeader header;
        header.FirstDayOfYear = 3;
        header.DayOfNimeTaeetil = 6;
        header.StandardHour = 8;
        header.StandardHourNimeTaetil = 4;
        const int rounds = 20000;
        QElapsedTimer t;
        t.start();
        qsizetype sink = 0;
        for (int i = 0; i < rounds; ++i) {
            header.YearIsKabise = i % 4 == 0;
            sink += GenerateStandardDays(header).size();
        }
        print("GenerateStandardDays, per year", t.nsecsElapsed() / 1000.0 / rounds, "us");

        // Writing generated years, each a header and its days.
        const int years = options.value(QStringLiteral("years")).toInt();
        qint64 worst = 0;
        t.start();
        for (int y = 0; y < years; ++y) {
            QElapsedTimer one;
            one.start();
            createDemoStandardYear(1300 + y, 1 + y % 7, y % 4 == 3);
            worst = qMax(worst, one.nsecsElapsed());
        }
        print("year written (header, days, holidays), mean", t.nsecsElapsed() / 1e6 / qMax(1, years), "ms");
        print("year written, worst", worst / 1e6, "ms");

        // Opening the form: the last year (366 or 365 days) is shown.
        const int openings = 10;
        t.start();
        for (int i = 0; i < openings; ++i) {
            TfrmStandardTime form;
            form.show();
            QCoreApplication::processEvents();
        }
        print("form opened and shown with a generated year", t.nsecsElapsed() / 1e6 / openings, "ms");

        if (options.isSet(QStringLiteral("screenshot"))) {
            TfrmStandardTime form;
            form.show();
            QElapsedTimer settle;
            settle.start();
            while (settle.elapsed() < 500)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            const QString file = options.value(QStringLiteral("screenshot"));
            if (!form.grab().save(file))
                std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
            else
                std::printf("screenshot: %s\n", qPrintable(file));
        }
        Database::close();
        return sink > 0 ? 0 : 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
