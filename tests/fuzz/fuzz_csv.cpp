// The days CSV reader as the import uses it: UTF-8 bytes, a byte order mark
// taken off, then records with the line each starts on.
#include "admin/csv.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(data, qsizetype(size)));
    if (decoder.hasError())
        return 0;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<CsvRecord> records;
    try {
        records = parseCsv(text);
    } catch (const std::runtime_error &) {
        return 0;
    }
    // Each record starts on a line of the text, after the one before it.
    const qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    int previous = 0;
    for (const CsvRecord &r : records) {
        if (r.line <= previous || r.line > lines || r.fields.isEmpty()) {
            std::fprintf(stderr, "record at line %d after line %d of %lld lines, %lld fields\n", r.line, previous,
                         qlonglong(lines), qlonglong(r.fields.size()));
            std::abort();
        }
        previous = r.line;
    }
    return 0;
}
