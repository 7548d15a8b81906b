// The report engine: template reading and its errors, expressions, the layout
// over pages, and the default template over a fixed month (golden texts).
#include "tst_engine_fixture.h"

#include "layoutdump.h"

#include "calendar/jalalicalendar.h"
#include "common/persiantext.h"
#include "report/engine.h"
#include "report/engineexpr.h"
#include "report/reportchart.h"
#include "report/reporttext.h"
#include "report/template.h"

#include <QBuffer>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString defaultTemplatePath() { return QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"); }

// A small template: 100 mm of content height, a 10 mm page footer, so exactly
// 80 mm below a 10 mm page header for the body.
QByteArray smallTemplate(const QString &bands)
{
    return (QStringLiteral("<?xml version=\"1.0\"?>\n<report version=\"1\" digits=\"latin\">\n"
                           "<page width=\"100\" height=\"120\" margin-left=\"10\" margin-top=\"10\" "
                           "margin-right=\"10\" margin-bottom=\"10\"/>\n") +
            bands + QStringLiteral("</report>\n"))
        .toUtf8();
}

// Every text of a page, top to bottom then right to left, digits as Latin.
QStringList texts(const RenderedPage &page, BandKind band)
{
    QStringList out;
    for (const RenderedItem &r : page.items)
        if (r.band == band && r.item->kind == ItemKind::Text)
            out << PersianText::toLatinDigits(r.text);
    return out;
}

QStringList allTexts(const QList<RenderedPage> &pages)
{
    QStringList out;
    for (const RenderedPage &page : pages)
        for (const RenderedItem &r : page.items)
            if (r.item->kind == ItemKind::Text && !r.text.isEmpty())
                out << PersianText::toLatinDigits(r.text);
    return out;
}

// True when `expected` appears in `all` in this order (not necessarily adjacent).
bool inOrder(const QStringList &all, const QStringList &expected, QString *missing)
{
    qsizetype at = 0;
    for (const QString &e : expected) {
        while (at < all.size() && all.at(at) != e)
            ++at;
        if (at == all.size()) {
            *missing = e;
            return false;
        }
        ++at;
    }
    return true;
}

QString hm(int minutes) { return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')); }

}

class TestEngine : public QObject {
    Q_OBJECT

private slots:
    void templateErrors_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("detail");
        const QByteArray head = "<?xml version=\"1.0\"?>\n<report version=\"1\">\n";
        QTest::newRow("unknown field") << head + "<band type=\"day\">\n<text x=\"0\" y=\"0\" w=\"9\" h=\"5\">{plMaster.KarkardHour}</text>\n"
                                                "<text name=\"Bad\" x=\"0\" y=\"0\" w=\"9\" h=\"5\">{plMaster.NoSuchField}</text>\n</band></report>"
                                       << 5 << QStringLiteral("plMaster.NoSuchField");
        QTest::newRow("unknown source") << head + "<band type=\"title\">\n<text>{ppBDEPipeline9.sumHour}</text>\n</band></report>"
                                        << 4 << QStringLiteral("ppBDEPipeline9");
        QTest::newRow("field of another source") << head + "<band type=\"title\">\n<text>{ppBDEPipeline3.SumKarkardH}</text></band></report>"
                                                 << 4 << QStringLiteral("ppBDEPipeline3.SumKarkardH");
        QTest::newRow("unknown function") << head + "<band type=\"title\">\n\n<text>{avg(plMaster.KarkardHour)}</text></band></report>"
                                          << 5 << QStringLiteral("avg");
        QTest::newRow("sum over two sources") << head + "<band type=\"summary\">\n<text>{sum(hm(plMaster.KarkardHour, ppBDEPipeline1.StartMinute))}</text></band></report>"
                                              << 4 << QStringLiteral("one data source");
        QTest::newRow("unclosed brace") << head + "<band type=\"title\">\n<text>{page</text></band></report>" << 4 << QStringLiteral("\"}\"");
        QTest::newRow("broken xml") << head + "<band type=\"title\">\n<text>x</txt>\n</band></report>" << 4 << QString();
        QTest::newRow("unknown band") << head + "\n<band type=\"detail\"/></report>" << 4 << QStringLiteral("detail");
        QTest::newRow("bands out of order") << head + "<band type=\"summary\"/>\n<band type=\"title\"/></report>" << 4 << QStringLiteral("order");
        QTest::newRow("newer version") << QByteArray("<report version=\"2\"/>") << 1 << QStringLiteral("version 2");
        QTest::newRow("no version") << QByteArray("<report/>") << 1 << QStringLiteral("version");
        QTest::newRow("not a number") << head + "<band type=\"day\" height=\"abc\"/></report>" << 3 << QStringLiteral("height");
        QTest::newRow("empty") << QByteArray() << 1 << QString();
    }
    void templateErrors()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, line);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("RepTimeSheet.rtm"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
        f.close();
        try {
            TemplateIO::read(file);
            QFAIL("the template was accepted");
        } catch (const TemplateError &e) {
            QCOMPARE(e.file(), file);
            QCOMPARE(e.line(), line);
            QVERIFY2(e.detail().contains(detail), qPrintable(e.detail()));
            // What the user sees names the file and the line.
            QVERIFY(e.message().contains(file));
            QVERIFY(e.message().contains(QString::number(line)));
            QCOMPARE(QString::fromUtf8(e.what()), e.message());
        }
    }

    void missingFileNamesIt()
    {
        const QString file = QStringLiteral("/nonexistent/Default Reports/RepTimeSheet.rtm");
        try {
            TemplateIO::read(file);
            QFAIL("a missing file was read");
        } catch (const TemplateError &e) {
            // Isolated left to right inside the Persian message, so the path
            // reads as it is written.
            QVERIFY2(e.message().contains(QChar(0x2066) + file + QChar(0x2069)), qPrintable(e.message()));
        }
    }

    void roundTripKeepsTheTemplate()
    {
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath());
        QVERIFY(t.bands.size() >= 8);
        const QByteArray written = TemplateIO::write(t);
        const ReportTemplate back = TemplateIO::parse(written, QStringLiteral("memory"));
        QVERIFY(back == t);
        QCOMPARE(TemplateIO::write(back), written);
        // Every attribute survives, an image's bytes included.
        ReportTemplate changed = t;
        ReportItem image;
        image.kind = ItemKind::Image;
        image.name = QStringLiteral("Logo");
        image.geometry = QRectF(1.5, 2, 20, 10);
        QImage picture(3, 2, QImage::Format_ARGB32);
        picture.fill(QColor(10, 20, 30, 40));
        QBuffer buffer(&image.image);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "PNG"));
        changed.bands.first().items << image;
        ReportItem &text = changed.bands.first().items.first();
        text.borders = ItemBorder::Start | ItemBorder::Bottom;
        text.digits = ItemDigits::Latin;
        text.fill = QColor(QStringLiteral("#80ff0000"));
        text.wrap = true;
        text.align = ItemAlign::End;
        text.text += QStringLiteral("\r\nline\rtwo\t");
        text.geometry.setHeight(19.0 / 3);
        changed.landscape = true;
        changed.pageSize = QSizeF(200, 250);
        const ReportTemplate changedBack = TemplateIO::parse(TemplateIO::write(changed), QStringLiteral("memory"));
        QVERIFY(changedBack == changed);
        QVERIFY(!(changedBack == t));
    }

    void saveRefusesUnknownFieldAndKeepsTheFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("RepTimeSheet.rtm"));
        QVERIFY(QFile::copy(defaultTemplatePath(), file));
        ReportTemplate t = TemplateIO::read(file);
        ReportItem bad;
        bad.text = QStringLiteral("{plMaster.Salary}");
        t.bands.first().items << bad;
        QVERIFY_THROWS_EXCEPTION(TemplateError, TemplateIO::save(t, file));
        QFile original(defaultTemplatePath()), kept(file);
        QVERIFY(original.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), original.readAll());
    }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // Evaluated on day 1 of the fixture with a day scope: arrival 7:40,
        // departure 16:15, worked 8:05, allocations 2:41, 2:41, 2:43.
        QTest::newRow("plain field") << QStringLiteral("{plMaster.UserName}") << QString() << EngineFixture::personName();
        QTest::newRow("literal and fields") << QStringLiteral("{plMaster.Year}/{plMaster.Month}") << QString() << QStringLiteral("1402/1");
        QTest::newRow("escaped brace") << QStringLiteral("{{x} {page}/{pages}") << QString() << QStringLiteral("{x} 2/5");
        QTest::newRow("hours and minutes") << QStringLiteral("{hm(plMaster.StartHour, plMaster.StartMinute)}") << QString() << QStringLiteral("7:40");
        QTest::newRow("minutes over 59") << QStringLiteral("{hm(0, 135)}") << QString() << QStringLiteral("2:15");
        QTest::newRow("nz of zero") << QStringLiteral("[{nz(hm(plMaster.KasriKarHour, plMaster.KasriKarMinute))}]") << QString() << QStringLiteral("[]");
        QTest::newRow("nz of amount") << QStringLiteral("{nz(hm(plMaster.EzafekarHour, plMaster.EzafeKarMinute))}") << QString() << QStringLiteral("0:05");
        QTest::newRow("sum of the day's allocations") << QStringLiteral("{sum(hm(ppBDEPipeline1.StartHour, ppBDEPipeline1.StartMinute))}")
                                                      << QString() << QStringLiteral("8:05");
        QTest::newRow("count in scope") << QStringLiteral("{count(ppBDEPipeline1)} {count(plMaster)}") << QString() << QStringLiteral("3 1");
        QTest::newRow("real hours as duration") << QStringLiteral("{ppBDEPipeline3.sumHour}") << QStringLiteral("duration") << QStringLiteral("8:05");
        QTest::newRow("number format") << QStringLiteral("{ppBDEPipeline3.sumHour}") << QStringLiteral("number") << QStringLiteral("8.08");
        QTest::newRow("date format pads") << QStringLiteral("{plMaster.MyDate}") << QStringLiteral("date") << QStringLiteral("1402/01/01");
        QTest::newRow("weekday") << QStringLiteral("{weekday(plMaster.tar_date)}") << QString() << JalaliWeekdayNames.at(3);
        QTest::newRow("month name") << QStringLiteral("{monthname(plMaster.Month)}") << QString() << JalaliMonthNames.at(0);
        QTest::newRow("if false") << QStringLiteral("[{if(plMaster.MEstehghaghi, 'leave')}]") << QString() << QStringLiteral("[]");
        QTest::newRow("if else") << QStringLiteral("{if(plMaster.Gheibat, 'x', \"present\")}") << QString() << QStringLiteral("present");
        QTest::newRow("null field is empty") << QStringLiteral("[{plMaster.Tozihat}]") << QString() << QStringLiteral("[]");
        // Values past what a machine integer holds print every digit or nothing,
        // never a wrapped number; none stops the print.
        QTest::newRow("number past 64 bits") << QStringLiteral("{100000000000000000000}") << QString()
                                             << QStringLiteral("100000000000000000000");
        QTest::newRow("amount past 64 bits") << QStringLiteral("{hm(100000000000000000000, 0)}") << QString()
                                             << QStringLiteral("100000000000000000000:00");
        QTest::newRow("not a number") << QStringLiteral("[{hm(0, 'nan')}] [{nz('inf')}]") << QStringLiteral("number")
                                      << QStringLiteral("[] []");
        QTest::newRow("month past int") << QStringLiteral("[{monthname(10000000000)}]") << QString() << QStringLiteral("[]");
        QTest::newRow("weekday past year 9999") << QStringLiteral("[{weekday('9999/01/01')}]") << QString() << QStringLiteral("[]");
        EngineFixture::Totals totals;
        EngineFixture::month(3, 31, &totals);
        QTest::newRow("month totals") << QStringLiteral("{ppBDEPipeline4.SumKarkardH}") << QStringLiteral("duration")
                                      << hm(totals.workedMinutes);
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        const ReportData data = EngineFixture::month(3, 31);
        ReportExpr::Context ctx;
        ctx.data = &data;
        ctx.day = 0;
        ctx.page = 2;
        ctx.pages = 5;
        ctx.scopeDays = {0};
        ctx.scopeAllocs = {{0, 0}, {0, 1}, {0, 2}};
        QCOMPARE(ReportExpr::render(ReportExpr::parse(text), ctx, format), expected);
    }

    void persianDigitsSpareTextValues()
    {
        ReportData data;
        ReportDay day;
        day.row.insert(QStringLiteral("UserName"), QStringLiteral("ABC-12"));
        day.row.insert(QStringLiteral("Year"), QStringLiteral("1402"));
        data.days << day;
        ReportExpr::Context ctx;
        ctx.data = &data;
        ctx.day = 0;
        ctx.page = 3;
        const auto parsed = ReportExpr::parse(QStringLiteral("{plMaster.UserName} {plMaster.Year} {page} 7"));
        QCOMPARE(ReportExpr::render(parsed, ctx, QString(), true), QStringLiteral("ABC-12 ۱۴۰۲ ۳ ۷"));
    }

    void dayStaysWithItsAllocations()
    {
        // Below the headers 80 mm a page. Days of 10 mm with 3 allocations of
        // 10 mm: 40 mm a day, so two days a page; a day that would be split
        // moves on whole. The summary (45 mm) needs a page of its own.
        const ReportTemplate t = TemplateIO::parse(
            smallTemplate(QStringLiteral(
                "<band type=\"pageHeader\" height=\"5\"><text x=\"0\" y=\"0\" w=\"80\" h=\"5\">H</text></band>"
                "<band type=\"columnHeader\" height=\"5\"><text x=\"0\" y=\"0\" w=\"80\" h=\"5\">C</text></band>"
                "<band type=\"day\" height=\"10\"><text x=\"0\" y=\"0\" w=\"80\" h=\"10\">{plMaster.ToDate}</text></band>"
                "<band type=\"allocation\" height=\"10\"><text x=\"0\" y=\"0\" w=\"80\" h=\"10\">a{plMaster.ToDate}</text></band>"
                "<band type=\"dayFooter\" height=\"0\"><text x=\"0\" y=\"0\" w=\"80\" h=\"0\">{sum(hm(ppBDEPipeline1.StartHour, ppBDEPipeline1.StartMinute))}</text></band>"
                "<band type=\"summary\" height=\"45\"><text x=\"0\" y=\"0\" w=\"80\" h=\"10\">{sum(hm(plMaster.KarkardHour, plMaster.KarkardMinute))} {count(plMaster)}</text></band>"
                "<band type=\"pageFooter\" height=\"10\"><text x=\"0\" y=\"0\" w=\"80\" h=\"10\">{page}/{pages} {count(plMaster)}</text></band>")),
            QStringLiteral("small"));
        EngineFixture::Totals totals;
        const ReportData data = EngineFixture::month(3, 5, &totals); // day 4 is a Friday: no allocations
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QCOMPARE(pages.size(), 4);
        QCOMPARE(texts(pages[0], BandKind::Day), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // Day 5 (40 mm) would be split below days 3 and 4 (the Friday, 10 mm) and goes on whole.
        QCOMPARE(texts(pages[1], BandKind::Day), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
        QCOMPARE(texts(pages[1], BandKind::Allocation).first(), QStringLiteral("a3"));
        QCOMPARE(texts(pages[2], BandKind::Day), QStringList{QStringLiteral("5")});
        QCOMPARE(texts(pages[2], BandKind::Allocation).size(), 3);
        // The column header repeats on every page with days; the summary page has none.
        QCOMPARE(texts(pages[2], BandKind::ColumnHeader), QStringList{QStringLiteral("C")});
        QCOMPARE(texts(pages[3], BandKind::ColumnHeader), QStringList());
        QCOMPARE(texts(pages[3], BandKind::PageHeader), QStringList{QStringLiteral("H")});
        // Page footer: page of pages, and a count scoped to the page's days.
        QCOMPARE(texts(pages[0], BandKind::PageFooter), QStringList{QStringLiteral("1/4 2")});
        QCOMPARE(texts(pages[1], BandKind::PageFooter), QStringList{QStringLiteral("2/4 2")});
        QCOMPARE(texts(pages[2], BandKind::PageFooter), QStringList{QStringLiteral("3/4 1")});
        QCOMPARE(texts(pages[3], BandKind::PageFooter), QStringList{QStringLiteral("4/4 0")});
        // Day footers sum each day's own allocations; the Friday's sum is empty.
        const QStringList footers = texts(pages[0], BandKind::DayFooter) + texts(pages[1], BandKind::DayFooter) +
                                    texts(pages[2], BandKind::DayFooter);
        QCOMPARE(footers.size(), 5);
        QCOMPARE(footers.at(0), hm(data.days[0].row.value(QStringLiteral("KarkardHour")).toInt() * 60 +
                                   data.days[0].row.value(QStringLiteral("KarkardMinute")).toInt()));
        QVERIFY(footers.at(0) != footers.at(1));
        QCOMPARE(footers.at(3), QString());
        QCOMPARE(texts(pages[3], BandKind::Summary), QStringList{hm(totals.workedMinutes) + QStringLiteral(" 5")});
        // The page footer sits at the bottom of the content area on every page.
        for (const RenderedPage &page : pages)
            QCOMPARE(page.items.last().rect.bottom(), 110.0);
    }

    // The summary never stands alone on a page: when it does not fit after
    // the last day, as few days as it takes go over with it.
    void summaryTakesTheLastDaysAlong_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QList<int>>("daysPerPage");
        // 90 mm a page below the header: days of 10 mm, a summary of 30 mm.
        QTest::newRow("fits after the days") << 6 << QList<int>{6};
        QTest::newRow("room for a day, not the summary") << 8 << QList<int>{7, 1};
        QTest::newRow("page full of days") << 9 << QList<int>{8, 1};
    }
    void summaryTakesTheLastDaysAlong()
    {
        QFETCH(int, days);
        QFETCH(QList<int>, daysPerPage);
        const ReportTemplate t = TemplateIO::parse(
            smallTemplate(QStringLiteral(
                "<band type=\"day\" height=\"10\"><text x=\"0\" y=\"0\" w=\"80\" h=\"10\">{plMaster.ToDate}</text></band>"
                "<band type=\"summary\" height=\"30\"><text name=\"S\" x=\"0\" y=\"0\" w=\"80\" h=\"10\">{count(plMaster)}</text></band>"
                "<band type=\"pageFooter\" height=\"10\"><text x=\"0\" y=\"0\" w=\"80\" h=\"10\">{page}</text></band>")),
            QStringLiteral("small"));
        const QList<RenderedPage> pages = ReportEngine(t, EngineFixture::month(0, days)).render();
        QList<int> counts;
        for (const RenderedPage &page : pages)
            counts << int(texts(page, BandKind::Day).size());
        QCOMPARE(counts, daysPerPage);
        QCOMPARE(texts(pages.last(), BandKind::Summary), QStringList{QString::number(days)});
    }

    void bandTallerThanThePageDoesNotLoop()
    {
        const ReportTemplate t = TemplateIO::parse(
            smallTemplate(QStringLiteral("<band type=\"day\" height=\"150\"><text x=\"0\" y=\"0\" w=\"80\" h=\"10\">{plMaster.ToDate}</text></band>")),
            QStringLiteral("small"));
        const QList<RenderedPage> pages = ReportEngine(t, EngineFixture::month(0, 3)).render();
        QCOMPARE(pages.size(), 3);
    }

    void rightToLeftPlacesFromTheRightEdge()
    {
        const ReportTemplate t = TemplateIO::parse(
            smallTemplate(QStringLiteral("<band type=\"title\" height=\"10\"><text x=\"5\" y=\"2\" w=\"20\" h=\"6\">x</text>"
                                         "<line x=\"0\" y=\"0\" w=\"30\" h=\"0\"/></band>")),
            QStringLiteral("small"));
        const QList<RenderedPage> pages = ReportEngine(t, ReportData()).render();
        QCOMPARE(pages.size(), 1);
        // Content runs from 10 mm to 90 mm; 5 mm from the right edge, 20 mm wide.
        QCOMPARE(pages[0].items[0].rect, QRectF(65, 12, 20, 6));
        QCOMPARE(pages[0].items[1].line, QLineF(90, 10, 60, 10));
    }

    void defaultTemplateOverAFixedMonth()
    {
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath());
        EngineFixture::Totals totals;
        const ReportData data = EngineFixture::month(3, 31, &totals);
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QCOMPARE(pages.size(), 3);
        const QStringList all = allTexts(pages);
        const QString person = QStringLiteral("نام و نام خانوادگی: ") + EngineFixture::personName();
        const QString month = QStringLiteral("ماه: ") + JalaliMonthNames.at(0) + QStringLiteral(" 1402");
        QStringList expected = {QStringLiteral("گزارش ماهانهٔ کارکرد پرسنل"), person, month, QStringLiteral("تاریخ"),
                                // Day 1: Tuesday, 7:40 to 16:15, worked 8:05 of which 0:05 overtime.
                                QStringLiteral("1402/01/01"), JalaliWeekdayNames.at(3), QStringLiteral("7:40"),
                                QStringLiteral("16:15"), QStringLiteral("8:05"), QStringLiteral("0:05"), QStringLiteral("8:05"),
                                EngineFixture::projectTitle(0), QStringLiteral("2:41"),
                                // Day 4, a Friday: holiday work mark, no allocations.
                                QStringLiteral("1402/01/04"), JalaliWeekdayNames.at(6), QStringLiteral("0:00"),
                                QStringLiteral("کار در تعطیل "),
                                QStringLiteral("1402/01/10"), QStringLiteral("مرخصی استحقاقی "),
                                QStringLiteral("1402/01/15"), QStringLiteral("ماموریت روزانه "),
                                QStringLiteral("1402/01/31"),
                                // Hours per project and title, the project's code, name and total once.
                                QStringLiteral("ساعات پروژه‌های ماه"), QStringLiteral("1"), EngineFixture::projectTitle(0),
                                QStringLiteral("جلسه"), QStringLiteral("3"), EngineFixture::projectTitle(2),
                                QStringLiteral("جمع زمان تخصیص‌یافته به پروژه‌ها: ") + hm(totals.allocatedMinutes),
                                QStringLiteral("کارکرد"), hm(totals.workedMinutes), QStringLiteral("اضافه‌کار"),
                                hm(totals.overtimeMinutes), QStringLiteral("تأیید سرپرست"), QStringLiteral("تأیید مدیر"),
                                // The supervisor's approval on its line; the manager's line stays empty.
                                EngineFixture::supervisorName(), QStringLiteral("تأیید در 1402/02/07"),
                                QStringLiteral("تاریخ و امضا")};
        QString missing;
        QVERIFY2(inOrder(all, expected, &missing), qPrintable(missing));
        // Every page repeats the person and the column header, and numbers itself.
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(texts(pages[p], BandKind::PageHeader).first(), person);
            QCOMPARE(texts(pages[p], BandKind::ColumnHeader).first(), QStringLiteral("تاریخ"));
            QCOMPARE(texts(pages[p], BandKind::PageFooter), QStringList{QStringLiteral("صفحهٔ %1 از 3").arg(p + 1)});
        }
        // Each day printed with its own allocated total, not the first day's.
        int dayRows = 0;
        for (const RenderedPage &page : pages)
            for (const RenderedItem &r : page.items)
                if (r.item->name == QLatin1String("DAllocated")) {
                    const ReportDay &day = data.days.at(dayRows++);
                    int minutes = 0;
                    for (const ReportRecord &a : day.allocations)
                        minutes += a.value(QStringLiteral("StartHour")).toInt() * 60 + a.value(QStringLiteral("StartMinute")).toInt();
                    QCOMPARE(PersianText::toLatinDigits(r.text), day.allocations.isEmpty() ? QString() : hm(minutes));
                }
        QCOMPARE(dayRows, 31);
        // Nothing leaves the paper's printable area.
        const QRectF area = QRectF(12, 12, 186, 275).adjusted(-0.01, -0.01, 0.01, 0.01);
        for (const RenderedPage &page : pages)
            for (const RenderedItem &r : page.items)
                QVERIFY2(r.item->kind == ItemKind::Line ? area.contains(r.line.p1()) && area.contains(r.line.p2())
                                                         : QRectF(12, 12, 186, 275).adjusted(-0.01, -0.01, 0.01, 0.01).contains(r.rect),
                         qPrintable(r.item->name));
    }

    // The same month as the kept layout: every item's place and text.
    void defaultTemplateAsKept()
    {
        const ReportData data = EngineFixture::month(3, 31);
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath()); // the pages point into it
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QString why;
        QVERIFY2(LayoutDump::matchesKept(LayoutDump::of(data, pages), QStringLiteral("report/fixed-month.layout"), &why),
                 qPrintable(why));
    }

    // Several persons' days in one print: a page names the person only when it
    // holds no one else's day, and the totals say they cover everyone.
    void headerNamesOnePersonOnly()
    {
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath());
        const QString person = QStringLiteral("نام و نام خانوادگی: ") + EngineFixture::personName();
        const QList<RenderedPage> one = ReportEngine(t, EngineFixture::month(3, 31)).render();
        QCOMPARE(texts(one.last(), BandKind::PageHeader).first(), person);
        QVERIFY(allTexts(one).contains(QStringLiteral("جمع ماه")));

        ReportData data = EngineFixture::month(3, 31);
        for (int d = 1; d < data.days.size(); d += 2) { // every other day is another person's
            data.days[d].row.insert(QStringLiteral("PersonalCode"), QStringLiteral("r.karimi"));
            data.days[d].row.insert(QStringLiteral("UserName"), QStringLiteral("رضا کریمی"));
        }
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        for (const RenderedPage &page : pages) {
            const QStringList header = texts(page, BandKind::PageHeader);
            int days = 0;
            for (const RenderedItem &r : page.items)
                days += r.item->name == QLatin1String("DDate");
            if (days < 2) // a page of one day names its person
                continue;
            QCOMPARE(header.value(0), QStringLiteral("نام و نام خانوادگی: چند نفر"));
            QCOMPARE(header.value(1), QStringLiteral("کد کاربری: "));
        }
        QVERIFY(allTexts(pages).contains(QStringLiteral("جمع ماه (همه افراد این گزارش)")));
    }

    void emptyDataPrintsTheFrame()
    {
        // Before the first filter: no day rows, no allocations, empty totals.
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath());
        const QList<RenderedPage> pages = ReportEngine(t, ReportData()).render();
        QCOMPARE(pages.size(), 1);
        for (const RenderedItem &r : pages[0].items) {
            QVERIFY(r.band != BandKind::Day && r.band != BandKind::Allocation && r.band != BandKind::Project);
            if (r.item->name.startsWith(QLatin1Char('V')))
                QCOMPARE(r.text, QString());
        }
        QCOMPARE(texts(pages[0], BandKind::PageHeader).first(), QStringLiteral("نام و نام خانوادگی: "));
    }

    void pdfHasThePagesAndTheText()
    {
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath());
        const ReportData data = EngineFixture::month(3, 31);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("month.pdf"));
        QString error;
        QVERIFY2(ReportEngine(t, data).writePdf(pdf, &error), qPrintable(error));
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        auto run = [](const QString &program, const QStringList &args) {
            QProcess p;
            p.start(program, args);
            if (!p.waitForFinished(30000) || p.exitCode() != 0)
                return QString();
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        // Read back with poppler-utils: the page count, and the Persian text,
        // which comes back in presentation forms and is folded for comparison.
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+59[45](\\.\\d+)? x 84[12](\\.\\d+)? pts"))), qPrintable(info));
        const QString page1 = run(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")})
                                  .normalized(QString::NormalizationForm_KC);
        QVERIFY2(page1.contains(EngineFixture::personName()), qPrintable(page1));
        QVERIFY2(page1.contains(QStringLiteral("کارکرد")), qPrintable(page1));

        // Every Persian digit reads back as itself: the dates of the days with
        // a four or a seven, the amounts, the approval's date, the page numbers.
        // pdftotext marks the direction of runs with embedding controls: left out.
        const QString all = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                .normalized(QString::NormalizationForm_KC)
                                .remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]")));
        const QString fa = QStringLiteral("۰۱۲۳۴۵۶۷۸۹");
        for (QChar digit : fa)
            QVERIFY2(all.contains(digit), qPrintable(QString(digit)));
        for (int d = 1; d <= 31; ++d) {
            const QString date = ReportExpr::toPersianDigits(QStringLiteral("1402/01/%1").arg(d, 2, 10, QLatin1Char('0')));
            QVERIFY2(all.contains(date), qPrintable(date));
        }
        for (const QString &text : {QStringLiteral("7:40"), QStringLiteral("16:15"), QStringLiteral("1402/02/07"),
                                    QStringLiteral("فروردين 1402")})
            QVERIFY2(all.contains(ReportExpr::toPersianDigits(text)), qPrintable(text));
        // The page footer (pdftotext moves the blank beside a number in a right-to-left line).
        QVERIFY(all.contains(QRegularExpression(QStringLiteral("۳\\s*از\\s*۳"))));
        // No digit comes back as an Arabic-Indic one or as a blank inside a date.
        QVERIFY(!all.contains(QRegularExpression(QStringLiteral("[\\x{0660}-\\x{0669}]"))));
        QVERIFY(!all.contains(QRegularExpression(QStringLiteral("[\\x{06F0}-\\x{06F9}] [\\x{06F0}-\\x{06F9}]*/"))));

        // The document says what it is.
        QVERIFY2(info.contains(QStringLiteral("Title:           کارکرد ماهانه - ") + EngineFixture::personName() +
                               QStringLiteral(" - فروردين 1402")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+گزارش ماهانهٔ کارکرد"))), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Creator:\\s+Dorv\\n"))), qPrintable(info));
    }

    // The project-hours band: a project's code, name and total on its first
    // row only, each title with its own hours, and the totals add up.
    void projectHoursPrintOncePerProject()
    {
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath());
        const ReportData data = EngineFixture::month(3, 31);
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QStringList codes, totals;
        int rows = 0, titleMinutes = 0;
        for (const RenderedPage &page : pages)
            for (const RenderedItem &r : page.items) {
                const QString text = PersianText::toLatinDigits(r.text);
                if (r.item->name == QLatin1String("PCode"))
                    codes << text, ++rows;
                else if (r.item->name == QLatin1String("PTotal"))
                    totals << text;
                else if (r.item->name == QLatin1String("PTime"))
                    titleMinutes += text.section(QLatin1Char(':'), 0, 0).toInt() * 60 + text.section(QLatin1Char(':'), 1).toInt();
            }
        QCOMPARE(rows, data.projectHours.size());
        QCOMPARE(codes, (QStringList{QStringLiteral("1"), QString(), QString(), QStringLiteral("2"), QString(), QString(),
                                     QStringLiteral("3"), QString(), QString()}));
        int projectMinutes = 0;
        for (const QString &total : std::as_const(totals))
            if (!total.isEmpty())
                projectMinutes += total.section(QLatin1Char(':'), 0, 0).toInt() * 60 + total.section(QLatin1Char(':'), 1).toInt();
        EngineFixture::Totals expected;
        EngineFixture::month(3, 31, &expected);
        QCOMPARE(titleMinutes, expected.allocatedMinutes);
        QCOMPARE(projectMinutes, expected.allocatedMinutes);
    }

    // An unapproved month prints the signature lines empty, as before approvals were printed.
    void unapprovedMonthLeavesTheLinesEmpty()
    {
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath());
        ReportData data = EngineFixture::month(1, 5);
        data.approvals = ReportRecord{{QStringLiteral("SupervisorApproved"), false}, {QStringLiteral("ManagerApproved"), false}};
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QMap<QString, QString> shown;
        for (const RenderedItem &r : pages.last().items)
            shown.insert(r.item->name, r.text);
        QCOMPARE(shown.value(QStringLiteral("SupervisorName")), QString());
        QCOMPARE(shown.value(QStringLiteral("ManagerName")), QString());
        QCOMPARE(shown.value(QStringLiteral("SignSupervisorDate")), QStringLiteral("تاریخ و امضا"));
        QCOMPARE(shown.value(QStringLiteral("SignManagerDate")), QStringLiteral("تاریخ و امضا"));
    }

    // The summary and the signatures stay on the page of the last days when
    // they fit there: a 12-day month is one page; 31 days, three.
    void summaryOnTheLastPageOfTheDays_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("allocations");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastDayPage");
        QTest::newRow("12 days") << 12 << 1 << 1 << 1;
        // Too tall for the room left: the last days go over with the summary.
        QTest::newRow("12 days, 2 allocations") << 12 << 2 << 2 << 2;
        QTest::newRow("31 days") << 31 << 3 << 3 << 3;
    }
    void summaryOnTheLastPageOfTheDays()
    {
        QFETCH(int, days);
        QFETCH(int, allocations);
        QFETCH(int, pages);
        QFETCH(int, lastDayPage);
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath());
        const QList<RenderedPage> out = ReportEngine(t, EngineFixture::month(allocations, days)).render();
        QCOMPARE(out.size(), pages);
        auto pageOf = [&](const QString &name) {
            for (int p = 0; p < out.size(); ++p)
                for (const RenderedItem &r : out[p].items)
                    if (r.item->name == name)
                        return p + 1;
            return 0;
        };
        int lastDay = 0;
        for (int p = 0; p < out.size(); ++p)
            if (!texts(out[p], BandKind::Day).isEmpty())
                lastDay = p + 1;
        QCOMPARE(lastDay, lastDayPage);
        QCOMPARE(pageOf(QStringLiteral("TotalsTitle")), lastDayPage);
        QCOMPARE(pageOf(QStringLiteral("SignLine3")), lastDayPage);
        QCOMPARE(pageOf(QStringLiteral("MonthChart")), lastDayPage);
    }

    // The chart's bars come from the day rows: one per day in scope, worked
    // time to scale, overtime at the top, shortfall above, first day at the
    // start edge; Persian day numbers.
    void chartLayoutFromTheDays()
    {
        const ReportData data = EngineFixture::month(1, 7);
        const QRectF area(10, 20, 70, 40);
        const ChartLayout c = ReportChart::layout(data, {0, 1, 2, 3, 4, 5, 6}, area, true, true);
        QCOMPARE(c.bars.size(), 7);
        QVERIFY(area.contains(c.plot));
        // The longest day is 8:15: the axis ends at the next even hour past eight.
        QCOMPARE(c.topMinutes, 600.0);
        const double perMinute = c.plot.height() / 600;
        auto minutesOf = [](const ReportRecord &row, const char *h, const char *m) {
            return row.value(QString::fromLatin1(h)).toInt() * 60 + row.value(QString::fromLatin1(m)).toInt();
        };
        for (int i = 0; i < 7; ++i) {
            const ChartBar &b = c.bars.at(i);
            const ReportRecord &row = data.days.at(i).row;
            QCOMPARE(b.day, i);
            QCOMPARE(b.label, ReportExpr::toPersianDigits(QString::number(i + 1)));
            QVERIFY(qAbs(b.bar.height() - minutesOf(row, "KarkardHour", "KarkardMinute") * perMinute) < 1e-9);
            QVERIFY(qAbs(b.bar.bottom() - c.plot.bottom()) < 1e-9);
            QVERIFY(qAbs(b.overtimePart.height() - minutesOf(row, "EzafekarHour", "EzafeKarMinute") * perMinute) < 1e-9);
            QVERIFY(qAbs(b.shortfallPart.height() - minutesOf(row, "KasriKarHour", "KasriKarMinute") * perMinute) < 1e-9);
            if (!b.shortfallPart.isEmpty())
                QVERIFY(qAbs(b.shortfallPart.bottom() - b.bar.top()) < 1e-9);
            QVERIFY(qAbs(b.standardY - (c.plot.bottom() - minutesOf(row, "StandardHour", "StandardMinute") * perMinute)) < 1e-9);
            if (i > 0) // right to left: each day left of the one before
                QVERIFY(b.bar.right() < c.bars.at(i - 1).bar.left());
        }
        QVERIFY(c.bars.first().bar.right() <= c.plot.right());
        QVERIFY(c.bars.first().bar.right() > c.plot.right() - c.plot.width() / 7);
        // Day 4 is a Friday off: no bar, no standard time.
        QCOMPARE(c.bars.at(3).bar.height(), 0.0);
        QCOMPARE(c.bars.at(3).standard, 0.0);
        // Day 1 has overtime (8:05), day 5 a shortfall (7:50).
        QVERIFY(c.bars.at(0).overtimePart.height() > 0 && c.bars.at(4).shortfallPart.height() > 0);

        // In a template: a chart in the summary draws every day, one in the day band its own day.
        const ReportTemplate t = TemplateIO::parse(
            smallTemplate(QStringLiteral("<band type=\"day\" height=\"8\"><chart name=\"DayBar\" x=\"0\" y=\"0\" w=\"20\" h=\"8\"/></band>"
                                         "<band type=\"summary\" height=\"30\"><chart name=\"Month\" x=\"0\" y=\"0\" w=\"80\" h=\"30\"/></band>")),
            QStringLiteral("small"));
        const QList<RenderedPage> pages = ReportEngine(t, data).render();
        QList<QList<int>> dayCharts, monthCharts;
        for (const RenderedPage &page : pages)
            for (const RenderedItem &r : page.items)
                (r.item->name == QLatin1String("Month") ? monthCharts : dayCharts) << r.days;
        QCOMPARE(dayCharts.size(), 7);
        QCOMPARE(dayCharts.at(2), QList<int>{2});
        QCOMPARE(monthCharts, (QList<QList<int>>{{0, 1, 2, 3, 4, 5, 6}}));
    }

    // Persian digits print in a face whose shaping keeps their Persian forms
    // and whose glyphs belong to them alone; Noto Naskh Arabic is not one.
    void persianDigitFaces_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("fits");
        QTest::newRow("Naskh: Urdu four and seven, six shared") << QStringLiteral("Noto Naskh Arabic") << false;
        QTest::newRow("Sans") << QStringLiteral("Noto Sans Arabic") << true;
        QTest::newRow("Sans UI") << QStringLiteral("Noto Sans Arabic UI") << true;
    }
    void persianDigitFaces()
    {
        QFETCH(QString, family);
        QFETCH(bool, fits);
        QFont font;
        font.setFamilies({family});
        QCOMPARE(QFontInfo(font).family(), family);
        QCOMPARE(ReportText::fitsPersianDigits(font), fits);
        QVERIFY(ReportText::fitsPersianDigits(ReportText::digitFont(font)));
    }

    void pdfToAFolderThatDoesNotExistFails()
    {
        const ReportTemplate t = TemplateIO::read(defaultTemplatePath());
        const ReportData data;
        QString error;
        QVERIFY(!ReportEngine(t, data).writePdf(QStringLiteral("/nonexistent/dir/x.pdf"), &error));
        QVERIFY(error.contains(QStringLiteral("/nonexistent/dir/x.pdf")));
    }
};

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestEngine test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_engine.moc"
