// Templates from outside: whatever would crash, hang or exhaust a print is
// refused when the file is read, naming the file, the line and the reason;
// a template at every limit still loads and prints.
#include "tst_engine_fixture.h"

#include "report/engine.h"
#include "report/engineexpr.h"
#include "report/template.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kHead = "<?xml version=\"1.0\"?>\n<report version=\"1\" digits=\"latin\">\n";

// One band on line 3 with the given items, one per line from line 4.
QByteArray oneBand(const QByteArray &type, const QList<QByteArray> &items, const QByteArray &height = "10")
{
    // The height text goes into the attribute as given, which lets a row pass a value such as nan.
    QByteArray xml = kHead + "<band type=\"" + type + "\" height=\"" + height + "\">\n";
    for (const QByteArray &item : items)
        xml += item + '\n';
    return xml + "</band>\n</report>\n";
}

QByteArray text(const QByteArray &body, const QByteArray &attributes = {})
{
    // Every text item has the same 20 by 5 mm rectangle at the origin. Extra attributes go in
    // before the closing bracket and must bring their own leading space.
    return "<text x=\"0\" y=\"0\" w=\"20\" h=\"5\"" + attributes + ">" + body + "</text>";
}

// The raw bytes are base64-encoded as the element body, whether or not they form a picture.
QByteArray image(const QByteArray &bytes) { return "<image x=\"0\" y=\"0\" w=\"20\" h=\"5\">" + bytes.toBase64() + "</image>"; }

// Builds a solid-coloured PNG of the given size, encoded in memory; only its dimensions and
// validity matter to the rows.
QByteArray png(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

QByteArray nested(const char *function, int depth)
{
    // Wraps 1 in depth calls of the named function, inside braces: nested("nz", 2) gives
    // {nz(nz(1))}. Each level adds four characters, so the length is 4 × depth + 3.
    return "{" + QByteArray(function).append('(').repeated(depth) + "1" + QByteArray(depth, ')') + "}";
}

}

class TestTemplateLimits : public QObject {
    Q_OBJECT

private slots:
    void refusedAtLoad_data()
    {
        // Each row gives the template bytes, the line the error must name, and a piece of text its
        // detail must contain.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("detail");

        // Expressions: recursion depth, and aggregates that walk their rows once per row.
        // 10,000 levels need more text than an item may hold; 900 fit.
        QTest::newRow("expression nested 10,000 deep") << oneBand("title", {text(nested("nz", 10000))}) << 4
                                                       << QStringLiteral("longer than 4000 characters");
        // 900 levels are 3603 characters, under the 4000-character limit, so the depth check is
        // what refuses them. 10,000 levels are 40,003 characters and are refused by the length
        // check instead.
        QTest::newRow("nested 900 deep") << oneBand("title", {text(nested("nz", 900))}) << 4 << QStringLiteral("nested more than 32 deep");
        // 33 levels are refused like 900: the limit is passed by one.
        QTest::newRow("33 levels") << oneBand("title", {text(nested("nz", 33))}) << 4 << QStringLiteral("nested more than 32 deep");
        // An aggregate inside another is refused, however deep the nesting goes.
        QTest::newRow("sum of sums") << oneBand("summary", {text("{sum(sum(sum(sum(plMaster.StartHour))))}")}) << 4
                                     << QStringLiteral("sum cannot hold sum, same or count");
        QTest::newRow("count inside a sum")
            << oneBand("summary", {text("x"), text("{sum(if(count(ppBDEPipeline1), plMaster.StartHour, 0))}")}) << 5
            << QStringLiteral("sum cannot hold");
        QTest::newRow("same inside a same") << oneBand("pageHeader", {text("{same(if(same(plMaster.Year), plMaster.Month, 0))}")})
                                            << 4 << QStringLiteral("same cannot hold");

        // Sizes: text, items, names, the file.
        QTest::newRow("text of a million characters") << oneBand("day", {text(QByteArray(1000000, 'x'))}) << 4
                                                      << QStringLiteral("longer than 4000 characters");
        // 30 texts of 3500 characters each are every one under 4000 alone. After five texts the
        // total is 17,500, and the sixth brings it to 21,000, so the error lands on the sixth
        // text's line, 4 + 5.
        QList<QByteArray> longTexts;
        for (int i = 0; i < 30; ++i)
            longTexts << text(QByteArray(3500, 'x'));
        // The sixth text brings the total past 20,000.
        QTest::newRow("texts together") << oneBand("summary", longTexts) << 4 + 5
                                        << QStringLiteral("texts together are longer than 20000");
        QList<QByteArray> items;
        for (int i = 0; i < 20000; ++i)
            items << "<line x=\"0\" y=\"0\" w=\"1\" h=\"0\"/>";
        QTest::newRow("20,000 items") << oneBand("day", items) << 4 + 500 << QStringLiteral("more than 500 items");
        // A name of 300 characters, over the 256 allowed.
        QTest::newRow("long name") << oneBand("title", {text("x", " name=\"" + QByteArray(300, 'n') + "\"")}) << 4
                                   << QStringLiteral("name is longer than 256");
        QTest::newRow("file over 8 MB") << kHead + "<!--" + QByteArray(8 * 1024 * 1024, ' ') + "-->\n</report>\n" << 0
                                        << QStringLiteral("larger than 8 MB");

        // Numbers: only finite ones.
        QTest::newRow("nan height") << oneBand("day", {text("x")}, "nan") << 3 << QStringLiteral("height=\"nan\"");
        QTest::newRow("infinite position") << oneBand("day", {text("x"), "<text x=\"-inf\" y=\"0\" w=\"9\" h=\"5\">y</text>"})
                                           << 5 << QStringLiteral("x=\"-inf\"");
        QTest::newRow("NaN page width") << kHead + "<page width=\"NaN\" height=\"200\"/>\n</report>" << 3
                                        << QStringLiteral("width=\"NaN\"");

        // Embedded images: damaged, not a picture, too large.
        QTest::newRow("image not base64") << oneBand("title", {"<image x=\"0\" y=\"0\" w=\"20\" h=\"5\">iVBOR*w0KGgo=</image>"}) << 4
                                          << QStringLiteral("not base64");
        // Valid base64 whose bytes are no picture.
        QTest::newRow("image that is no picture") << oneBand("title", {image("a letter, not a picture")}) << 4
                                                  << QStringLiteral("cannot be read");
        // A valid PNG cut off after its first 60 bytes.
        QTest::newRow("truncated image") << oneBand("title", {image(png(40, 40).left(60))}) << 4 << QStringLiteral("cannot be read");
        // One byte over 1 MB, all zeros, refused for its size.
        QTest::newRow("image over 1 MB") << oneBand("title", {image(QByteArray(1024 * 1024 + 1, '\0'))}) << 4
                                         << QStringLiteral("larger than 1024 KB");
        QTest::newRow("image 5000 pixels wide") << oneBand("title", {text("x"), image(png(5000, 2))}) << 5
                                                << QStringLiteral("5000 x 2 pixels, more than 4096");
        QTest::newRow("images together") << oneBand("title", {image(png(3000, 3000)), image(png(3000, 3000))}) << 5
                                         << QStringLiteral("more than 16 million pixels");

        // No document type: its entities could read other files or grow without end.
        QTest::newRow("DTD") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE report [\n<!ENTITY a \"aaaaaaaa\">\n]>\n"
                                           "<report version=\"1\"><band type=\"title\"><text>&a;</text></band></report>")
                             << 4 << QStringLiteral("<!DOCTYPE>");
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE report [<!ENTITY secret SYSTEM \"file:///etc/passwd\">]>\n"
                          "<report version=\"1\"><band type=\"title\"><text>&secret;</text></band></report>")
            << 2 << QStringLiteral("<!DOCTYPE>");
        // Without a document type, an entity reference cannot resolve, and the detail names it.
        QTest::newRow("undeclared entity") << oneBand("title", {text("&secret;")}) << 4 << QStringLiteral("secret");
    }
    void refusedAtLoad()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, line);
        QFETCH(QString, detail);
        // The file is written fresh for every row, in a temporary folder, under the template name
        // the program uses.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("RepTimeSheet.rtm"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(xml);
        f.close();
        try {
            // read must throw for every row; if it returns, the row fails.
            TemplateIO::read(file);
            QFAIL("the template was accepted");
        } catch (const TemplateError &e) {
            QCOMPARE(e.file(), file);
            // The line must match exactly, with 0 for file-level errors.
            QCOMPARE(e.line(), line);
            // On failure, the message shows only the first 300 characters of the detail.
            QVERIFY2(e.detail().contains(detail), qPrintable(e.detail().left(300)));
            QVERIFY(e.message().contains(file));
            // A message quotes what it must, not a megabyte of the file.
            QVERIFY2(e.message().size() < 1000, qPrintable(e.message().left(300)));
        }
    }

    // The largest template the limits allow loads and prints: nothing a
    // real template holds comes near them.
    void templateAtEveryLimitPrints()
    {
        using namespace TemplateLimits;
        // The template is built to sit exactly at each limit, in one summary band, so that every
        // check is met but none is passed.
        QList<QByteArray> items;
        // The single 1 that nested puts in the middle is replaced by one more call, so the
        // expression holds kMaxDepth nested calls.
        const QByteArray deep = nested("nz", ReportExpr::kMaxDepth - 1).replace("1", "hm(plMaster.KarkardHour, 5)");
        // The first text is padded with x to exactly kTextLength characters and carries a name of
        // exactly kNameLength.
        items << text(deep + QByteArray(kTextLength - deep.size(), 'x'), " name=\"" + QByteArray(kNameLength, 'n') + "\"");
        // A square picture at the largest side allowed.
        items << image(png(kImageSide, kImageSide));
        // One of each aggregate kind, count, same and sum, none inside another.
        const QByteArray aggregates = "{count(plMaster)} {same(plMaster.Year)} {sum(if(plMaster.MEstehghaghi, 1, 0))}";
        items << text(aggregates);
        // The remaining budget, kTotalTextLength minus the first text and the aggregates, is
        // filled with texts of y of at most kTextLength each, the last holding whatever is left.
        // All texts together are then exactly kTotalTextLength long.
        for (int rest = kTotalTextLength - kTextLength - int(aggregates.size()); rest > 0; rest -= kTextLength)
            items << text(QByteArray(qMin(rest, kTextLength), 'y'));
        // Line items pad the band to exactly kItems.
        while (items.size() < kItems)
            items << "<line x=\"0\" y=\"0\" w=\"1\" h=\"0\"/>";
        // parse works on bytes; its second argument is the name used in any error.
        const ReportTemplate t = TemplateIO::parse(oneBand("summary", items), QStringLiteral("memory"));
        QCOMPARE(t.bands.first().items.size(), kItems);
        const ReportData month = EngineFixture::month(3, 31);
        const QList<RenderedPage> pages = ReportEngine(t, month).render();
        // The first printed item is the deep expression's result followed by the x padding, which
        // shows the full depth evaluates.
        QVERIFY(pages.last().items.first().text.startsWith(QStringLiteral("8:05xxx")));
        // The third item is the aggregates text, printed as three values separated by spaces.
        QCOMPARE(pages.last().items.at(2).text, QStringLiteral("31 1402 1"));
    }

    // The designer saves through the same checks, so it never writes a
    // template that the next print would refuse.
    void saveRefusesWhatLoadRefuses()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("RepTimeSheet.rtm"));
        // Parsed with the target path as its name, then saved once, so the file holds a valid
        // one-item template.
        ReportTemplate t = TemplateIO::parse(oneBand("summary", {text("{count(plMaster)}")}), file);
        TemplateIO::save(t, file);
        ReportItem big;
        big.kind = ItemKind::Image;
        // One pixel wider than kImageSide, which loading would refuse.
        big.image = png(TemplateLimits::kImageSide + 1, 1);
        t.bands.first().items << big;
        // save runs the same checks as read and throws instead of writing.
        QVERIFY_THROWS_EXCEPTION(TemplateError, TemplateIO::save(t, file));
        // The refused save left the file as the first save wrote it.
        QCOMPARE(TemplateIO::read(file).bands.first().items.size(), 1);
    }
};

int main(int argc, char **argv)
{
    // A main of its own instead of the test macro, because pictures and printing need a
    // QGuiApplication. The platform is set to offscreen only when none was chosen, so the tests
    // run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestTemplateLimits test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_template_limits.moc"
