// import: project types, projects and allocation titles from a CSV file.
// All rows of a file go in one transaction: a bad row names its line and
// nothing of that file is stored.
#include "commands.h"
#include "csv.h"
#include "common/outsidetext.h"
#include "data/database.h"
#include "data/schema.h"

#include <QCommandLineParser>
#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTextStream>
#include <stdexcept>

namespace {
// Prefixes every message with its CSV line. Because it never returns, convert's cases need no
// return after a failAt.
[[noreturn]] void failAt(int line, const QString &message)
{
    throw std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(message).toStdString());
}

// Turns one CSV field into the value bound for one column, by the column's schema type. Bad text
// throws through failAt with the row's line.
QVariant convert(const Schema::Column &column, const QString &text, int line)
{
    using T = Schema::ColumnType;
    switch (column.type) {
    case T::AutoKey:
    case T::Integer:
    case T::SmallInt:
    case T::Byte: {
        // Empty text gives an invalid QVariant for an AutoKey column. For the other integer
        // columns it gives a QVariant built from the int type alone.
        if (text.isEmpty())
            return column.type == T::AutoKey ? QVariant() : QVariant(QMetaType::fromType<int>());
        bool ok = false;
        // toInt fails on fractions and on values beyond int, so "3.5" or "99999999999" are refused
        // here.
        const int v = text.toInt(&ok);
        if (!ok)
            failAt(line,
                   QStringLiteral("%1 must be a whole number, not '%2'").arg(column.name, OutsideText::quoted(text)));
        // For example, 40000 in a SmallInt column or 256 in a Byte column is refused.
        if (column.type == T::SmallInt && (v < -32768 || v > 32767))
            failAt(line, QStringLiteral("%1 must lie between -32768 and 32767").arg(column.name));
        if (column.type == T::Byte && (v < 0 || v > 255))
            failAt(line, QStringLiteral("%1 must lie between 0 and 255").arg(column.name));
        // An explicit AutoKey value must be positive; 0 and negatives are refused.
        if (column.type == T::AutoKey && v <= 0)
            failAt(line, QStringLiteral("%1 must be a positive number").arg(column.name));
        return v;
    }
    case T::Boolean: {
        // Compared in lower case, so "TRUE" and "Yes" are accepted. Empty text is false, and
        // anything else, such as "y", is refused.
        const QString t = text.toLower();
        if (t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no"))
            return false;
        if (t == QLatin1String("1") || t == QLatin1String("true") || t == QLatin1String("yes"))
            return true;
        failAt(line, QStringLiteral("%1 must be true or false, not '%2'").arg(column.name, OutsideText::quoted(text)));
    }
    case T::Text:
        // Length is counted in QString characters against the schema's declared length. Memo text
        // has no limit.
        if (text.size() > column.length)
            failAt(line, QStringLiteral("%1 is longer than %2 characters").arg(column.name).arg(column.length));
        return text;
    case T::Memo:
        return text;
    }
    // Reached only for a type the switch does not list; the text passes through as is.
    return text;
}
} // namespace

int runImportCommand(const QStringList &args)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Imports rows from a CSV file (UTF-8, comma separated, a header row naming the columns).\n"
        "  import project-types FILE   columns of KindProjects: KindProjectID (optional), KindProjectCode,\n"
        "                              KindProjectTitle, CoID\n"
        "  import projects FILE        columns of ProjectDetailes: ProjectDetailID (optional), CostCenterCodeId,\n"
        "                              SahrhFaliat, ProjectID, KindProjectID, ActiveDate, CoID, EndDate, DTID,\n"
        "                              SharhProject\n"
        "  import titles FILE          columns of ActivityParts: ActivityPartID (optional), KindProjectID,\n"
        "                              ActivitTitle, CorporationId, IsAyabZahab (true/false)\n"
        "Columns left out are stored empty. A bad row is reported with its line number and nothing of the file\n"
        "is stored."));
    addDatabaseOption(parser);
    parser.addPositionalArgument(QStringLiteral("kind"), QStringLiteral("project-types, projects or titles"));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The CSV file."));
    parser.addHelpOption();
    QTextStream out(stdout);
    // A parse error exits with status 2 and help exits with 0, before any file is opened.
    if (!parser.parse(args)) {
        QTextStream(stderr) << "error: " << parser.errorText() << "\n\n" << parser.helpText();
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    const QStringList pos = parser.positionalArguments();
    if (pos.size() != 2)
        throw std::runtime_error("import needs a kind (project-types, projects or titles) and a CSV file");
    // Maps the kind word to the schema table it fills.
    const QHash<QString, QString> tables = {{QStringLiteral("project-types"), QStringLiteral("KindProjects")},
                                            {QStringLiteral("projects"), QStringLiteral("ProjectDetailes")},
                                            {QStringLiteral("titles"), QStringLiteral("ActivityParts")}};
    if (!tables.contains(pos[0]))
        throw std::runtime_error(
            QStringLiteral("unknown kind '%1': use project-types, projects or titles").arg(pos[0]).toStdString());
    const Schema::Table &table = Schema::table(tables.value(pos[0]));

    QFile file(pos[1]);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("cannot read %1: %2").arg(pos[1], file.errorString()).toStdString());
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(file.readAll());
    if (decoder.hasError())
        throw std::runtime_error(QStringLiteral("%1 is not UTF-8 text").arg(pos[1]).toStdString());
    QString body = text;
    // A byte order mark is removed so it does not stick to the first header name.
    if (body.startsWith(QChar(0xFEFF)))
        body.remove(0, 1);

    // Unlike days import, an unclosed quote here throws out of the command.
    const QList<CsvRecord> records = parseCsv(body);
    if (records.isEmpty())
        throw std::runtime_error(QStringLiteral("%1 is empty: a header row is needed").arg(pos[1]).toStdString());

    // The header names columns of the table, each at most once.
    QList<Schema::Column> columns;
    QSet<QString> seen;
    // Header names match case-insensitively, but the schema's own spelling is kept. "coid" and
    // "CoID" therefore collide as a duplicate.
    for (const QString &name : records[0].fields) {
        const Schema::Column *match = nullptr;
        for (const Schema::Column &c : table.columns)
            if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                match = &c;
        if (!match)
            failAt(records[0].line,
                   QStringLiteral("%1 has no column '%2'").arg(table.name, OutsideText::quoted(name, 40)));
        if (seen.contains(match->name))
            failAt(records[0].line, QStringLiteral("column %1 is named twice").arg(match->name));
        seen.insert(match->name);
        // columns follows header order, so field i of every row belongs to columns[i].
        columns << *match;
    }

    QStringList names, params;
    for (const Schema::Column &c : columns) {
        names << c.name;
        params << QLatin1Char(':') + c.name;
    }
    // Column names come from the schema, never from the file. A header
    // "KindProjectCode,KindProjectTitle" gives "insert into KindProjects (KindProjectCode,
    // KindProjectTitle) values (:KindProjectCode, :KindProjectTitle)".
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(table.name, names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
    // The database is opened only after the file decoded, parsed and passed the header checks.
    openDatabase(parser);
    int count = 0;
    {
        // Any failAt in this block leaves it before tx.commit(), so no row of the file is
        // committed.
        Transaction tx;
        for (qsizetype r = 1; r < records.size(); ++r) {
            const CsvRecord &rec = records[r];
            // A row with a different number of fields than the header is refused, including one
            // with trailing extra commas.
            if (rec.fields.size() != columns.size())
                failAt(rec.line, QStringLiteral("%1 fields, the header names %2").arg(rec.fields.size()).arg(columns.size()));
            QList<QPair<QString, QVariant>> values;
            for (qsizetype i = 0; i < columns.size(); ++i)
                values.append({columns[i].name, convert(columns[i], rec.fields[i], rec.line)});
            try {
                Database::run(insert, values);
            } catch (const DbError &e) {
                // A database error is rethrown with the row's line number.
                failAt(rec.line, e.message());
            }
            ++count;
        }
        tx.commit();
    }
    // Called after the commit with the table's first schema column, since rows may have given
    // explicit key values.
    Database::syncIdentity(table.name, table.columns.first().name);
    out << "Imported " << count << " rows into " << table.name << '\n';
    return 0;
}
