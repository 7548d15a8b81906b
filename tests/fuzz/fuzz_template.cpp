// The template reader: any bytes as a template file. What it accepts is laid
// out over a small month (texts evaluated, nothing painted) and written back,
// and what it writes must read again as the same template: the designer saves
// every template it opens.
#include "tst_engine_fixture.h"

#include "report/engine.h"
#include "report/template.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ReportData month = EngineFixture::month(2, 9);
    const QString file = QStringLiteral("fuzz.rtm");
    ReportTemplate report;
    try {
        report = TemplateIO::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), file);
    } catch (const TemplateError &) {
        return 0;
    }
    try {
        ReportEngine(report, month).render();
    } catch (const TemplateError &e) {
        std::fprintf(stderr, "a template that was read does not render: %s\n", e.what());
        std::abort();
    }
    const QByteArray written = TemplateIO::write(report);
    try {
        if (!(TemplateIO::parse(written, file) == report)) {
            std::fprintf(stderr, "the template reads back different:\n%s\n", written.constData());
            std::abort();
        }
    } catch (const TemplateError &e) {
        std::fprintf(stderr, "the written template does not read back: %s\n%s\n", e.what(), written.constData());
        std::abort();
    }
    return 0;
}
