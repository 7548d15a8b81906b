// Months kept as data, one folder each under tests/data/months: the days an
// office imports (days.csv), what the import says (import.txt), the days as
// stored (stored.txt) and the month as `dorv-admin report month --json` gives it
// (month.json, for the choices of `report month` in month.args). Each folder runs on each store;
// a new case is a new folder. DORV_KEEP_EXPECTED=1 writes the expected files
// after a deliberate change.
#include "adminrun.h"
#include "data/schema.h"
#include "kept.h"
#include "tsfixture.h"

#include <QDir>
#include <QJsonDocument>
#include <QTest>

namespace {
const QString kFolders = QStringLiteral(DORV_TEST_DATA "/months");

// The office every case starts from: two users, two projects, and 1394 with
// 6/5 a holiday.
void prepareStore()
{
    TsFixture::addOffice();
    TsFixture::addYear(1394, {{6, 5, 0, 0, true}});
}

QString cell(const QVariant &v, Schema::ColumnType type)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    if (type == Schema::ColumnType::Boolean)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// Every stored column of every day and allocation row, by name, in key order,
// the same text on both stores (an empty text is not a null).
QString storedRows()
{
    QStringList out;
    for (const char *name : {"TimeSheetMasters", "TimeSheetDetails"}) {
        const Schema::Table &table = Schema::table(QString::fromLatin1(name));
        QStringList columns;
        for (const Schema::Column &c : table.columns)
            columns << c.name;
        QSqlQuery q = Database::run(QStringLiteral("select %1 from %2 order by %3")
                                        .arg(columns.join(QStringLiteral(", ")), table.name, table.columns.first().name));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < table.columns.size(); ++i) {
                row << table.columns.at(i).name + QLatin1Char('=') + cell(q.value(i), table.columns.at(i).type);
            }
            out << table.name + QLatin1Char(' ') + row.join(QLatin1Char(' '));
        }
    }
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString indentedJson(const QString &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isNull() ? text : QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
}
} // namespace

class TestFixtureMonths : public QObject {
    Q_OBJECT
private slots:
    void month_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("folder");
        const QStringList folders = QDir(kFolders).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY(!folders.isEmpty());
        QList<Dialect> stores{Dialect::SQLite};
        if (TestDb::postgresAvailable())
            stores << Dialect::PostgreSQL;
        else if (qEnvironmentVariableIsSet("CI"))
            qFatal("CI run without the throwaway PostgreSQL server (DORV_TEST_PG_URL unset)");
        for (Dialect d : stores)
            for (const QString &f : folders)
                QTest::newRow(qPrintable((d == Dialect::SQLite ? QStringLiteral("sqlite/") : QStringLiteral("postgresql/")) + f))
                    << int(d) << f;
    }

    void month()
    {
        QFETCH(QString, folder);
        TestDb db(TestDb::currentDialect());
        prepareStore();
        const QString base = QStringLiteral("months/") + folder + QLatin1Char('/');
        const AdminRun imported = runAdminOn({QStringLiteral("days"), QStringLiteral("import"),
                                              QStringLiteral(DORV_TEST_DATA "/") + base + QStringLiteral("days.csv"),
                                              QStringLiteral("--as"), QStringLiteral("boss")},
                                             db.spec());
        QString why;
        QVERIFY2(Kept::matches(QStringLiteral("status %1\n%2%3").arg(imported.status).arg(imported.out, imported.err),
                               base + QStringLiteral("import.txt"), &why),
                 qPrintable(why));
        QVERIFY2(Kept::matches(storedRows(), base + QStringLiteral("stored.txt"), &why), qPrintable(why));
        const QStringList choices = Kept::read(base + QStringLiteral("month.args")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const AdminRun month = runAdminOn(QStringList{QStringLiteral("report"), QStringLiteral("month")} + choices
                                              << QStringLiteral("--json"),
                                          db.spec());
        QVERIFY2(month.status == 0, qPrintable(month.err));
        QVERIFY2(Kept::matches(indentedJson(month.out), base + QStringLiteral("month.json"), &why), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestFixtureMonths)
#include "tst_fixture_months.moc"
