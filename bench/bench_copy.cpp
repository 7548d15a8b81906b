// Rows per second of `copy`: a generated office store (SQLite) copied into an
// empty store, by default a PostgreSQL database named by --to, else a new SQLite
// file; and of `backup` (VACUUM INTO) for the same source. Run by hand:
//   bench_copy [--file SOURCE.db] [--days N] [--years Y] [--to postgresql://...]
// A --file that already holds days is reused as it stands; otherwise the
// generator fills it (a temporary file when none is named). The --to database
// must exist and be empty; it is left with the copy in it.
#include "generator.h"

#include "data/database.h"
#include "data/storecopy.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("file"), QStringLiteral("The source store (generated when empty)."),
                      QStringLiteral("file")});
    parser.addOption({QStringLiteral("days"), QStringLiteral("Days to generate."), QStringLiteral("n"),
                      QStringLiteral("500000")});
    parser.addOption({QStringLiteral("years"), QStringLiteral("Years to generate."), QStringLiteral("n"),
                      QStringLiteral("5")});
    parser.addOption({QStringLiteral("to"), QStringLiteral("An empty target store (default: a new SQLite file)."),
                      QStringLiteral("store")});
    parser.process(app);

    QTemporaryDir dir;
    try {
        StoreLocation source;
        source.file = parser.isSet(QStringLiteral("file")) ? parser.value(QStringLiteral("file"))
                                                           : dir.filePath(QStringLiteral("source.db"));
        Database::configure(source);
        Database::initialize();
        QSqlQuery q = Database::run(QStringLiteral("select count(*) from TimeSheetMasters"));
        const int existing = q.next() ? q.value(0).toInt() : 0;
        q = QSqlQuery();
        if (existing == 0) {
            const int days = parser.value(QStringLiteral("days")).toInt();
            const int years = parser.value(QStringLiteral("years")).toInt();
            BenchData::Options options;
            options.progress = true;
            QElapsedTimer t;
            t.start();
            const BenchData::Summary s = BenchData::generate(BenchData::personsFor(days, years), years, options);
            std::printf("generated %d days, %d allocation rows in %.1f s\n", s.days, s.rows, t.elapsed() / 1000.0);
        }
        Database::close();

        StoreLocation target;
        target.file = dir.filePath(QStringLiteral("copy.db"));
        if (parser.isSet(QStringLiteral("to")))
            target = StoreLocation::parse(parser.value(QStringLiteral("to")));
        QElapsedTimer t;
        t.start();
        const QList<StoreCopy::TableSummary> tables = StoreCopy::copy(source, target);
        const double seconds = t.elapsed() / 1000.0;
        qint64 rows = 0;
        for (const auto &s : tables)
            rows += s.rows;
        std::printf("copy to %s: %lld rows in %.1f s, %.0f rows/s (read, write, verify, commit)\n",
                    qPrintable(target.display()), rows, seconds, rows / seconds);

        t.restart();
        StoreCopy::backup(source, dir.filePath(QStringLiteral("backup.db")));
        std::printf("backup (VACUUM INTO) of %.0f MB: %.2f s\n",
                    QFileInfo(source.file).size() / 1e6, t.elapsed() / 1000.0);
    } catch (const DbError &e) {
        std::fprintf(stderr, "error: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
