/*
 * Splits CSV text into records of fields in one pass, tracking whether the scan is inside quotes
 * and the line each record began on. Unquoted fields are trimmed and quoted ones keep their
 * blanks. A quote opens a quoted field only while the field so far holds blanks, and text after
 * the closing quote is appended to it. A record of one empty field counts as a blank line and is
 * dropped.
 */
#include "csv.h"

#include <stdexcept>

QList<CsvRecord> parseCsv(const QString &text)
{
    QList<CsvRecord> records;
    CsvRecord current;
    QString field;
    bool inQuotes = false;
    bool fieldWasQuoted = false;
    // The field holds blanks only, so a quote opens a quoted field. Kept as it
    // grows: trimming the field at every quote was quadratic in its length.
    bool fieldBlank = true;
    int line = 1;
    current.line = 1;
    auto endField = [&] {
        current.fields << (fieldWasQuoted ? field : field.trimmed());
        field.clear();
        fieldWasQuoted = false;
        fieldBlank = true;
    };
    auto endRecord = [&] {
        endField();
        // A blank line is no record.
        if (!(current.fields.size() == 1 && current.fields[0].isEmpty()))
            records << current;
        current = CsvRecord();
        current.line = line;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes is one literal quote; the second quote is skipped
                // so it cannot close the field.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    fieldBlank = false;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                // Line breaks inside quotes are counted too, so the record after a multi-line
                // field is stamped with its true starting line.
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
                fieldBlank = fieldBlank && c.isSpace();
            }
            continue;
        }
        if (c == QLatin1Char('"') && fieldBlank) {
            inQuotes = true;
            fieldWasQuoted = true;
            field.clear();
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r')) {
            // Outside quotes a carriage return is dropped, so CRLF line ends act as plain line
            // feeds.
            continue;
        } else if (c == QLatin1Char('\n')) {
            // Incremented before endRecord, so the next record is stamped with the line after this
            // break.
            ++line;
            endRecord();
        } else {
            field += c;
            fieldBlank = fieldBlank && c.isSpace();
        }
    }
    // The error names the line the unclosed record started on, not the end of the text.
    if (inQuotes)
        throw std::runtime_error(QStringLiteral("line %1: a quoted field is not closed").arg(current.line).toStdString());
    // Ends a last record with no line break after it, for example "a,b" at the end of the text.
    // After a trailing break both the field and the record are empty, so nothing is added.
    if (!field.isEmpty() || !current.fields.isEmpty())
        endRecord();
    return records;
}
