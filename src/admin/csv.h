#pragma once
// A small CSV reader (RFC 4180: commas, double-quoted fields, doubled quotes,
// line breaks inside quotes) that keeps the line number each record starts on.

#include <QString>
#include <QStringList>
#include <QList>

struct CsvRecord {
    int line = 0;
    QStringList fields;
};

// Throws std::runtime_error naming the line for an unterminated quoted field.
QList<CsvRecord> parseCsv(const QString &text);
