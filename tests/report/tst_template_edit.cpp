// The designer's edits on a template, driven without a window: each one is one
// step that undo takes back whole and redo puts back, sizes stay positive and
// band heights within what a template file takes.
#include "report/templateedit.h"

#include <QUndoStack>
#include <QtTest>

namespace {

// A title band with a heading and a day band with a date and a code field.
ReportTemplate smallTemplate()
{
    // Only two bands are filled in here. TemplateDocument adds the other kinds, so band positions
    // in the document are looked up by kind, never taken from this list.
    ReportTemplate t;
    t.margins = QMarginsF(10, 10, 10, 10);
    // Builds an item from its name, text and rectangle in millimetres, with every other field left
    // at its default, so equality checks compare only what the tests set.
    auto item = [](const char *name, const char *text, QRectF g) {
        ReportItem it;
        it.name = QString::fromLatin1(name);
        it.text = QString::fromUtf8(text);
        it.geometry = g;
        return it;
    };
    ReportBand title;
    title.kind = BandKind::Title;
    title.height = 10;
    title.items << item("Heading", "گزارش", QRectF(0, 0, 100, 8));
    ReportBand day;
    day.kind = BandKind::Day;
    day.height = 6;
    // Date1 and Code1 sit side by side, each 20 mm wide, at x 0 and x 20; later slots rely on
    // these exact rectangles.
    day.items << item("Date1", "{plMaster.Date}", QRectF(0, 0, 20, 5)) << item("Code1", "{plMaster.PersonalCode}", QRectF(20, 0, 20, 5));
    t.bands << title << day;
    return t;
}

// The band's item names in order, space-separated.
QString names(const ReportBand &band)
{
    QStringList out;
    for (const ReportItem &it : band.items)
        out << it.name;
    return out.join(QLatin1Char(' '));
}

}

// Every slot builds its own TemplateDocument from smallTemplate(), so no undo history or edit
// carries over from one slot to another.
class TemplateEditTest : public QObject {
    Q_OBJECT
private:
    // The index is recomputed from the current template on each call rather than cached, so it
    // follows the kind wherever the document placed that band.
    int title(const TemplateDocument &d) const { return TemplateEdit::bandIndex(d.current(), BandKind::Title); }
    int day(const TemplateDocument &d) const { return TemplateEdit::bandIndex(d.current(), BandKind::Day); }
    const ReportItem &at(const TemplateDocument &d, TemplatePlace p) const { return d.current().bands.at(p.band).items.at(p.item); }

private slots:
    void everyBandKindIsEditedAndOnlyUsedOnesAreSaved()
    {
        TemplateDocument d(smallTemplate());
        // The document holds one band per kind, whatever the source template lists, and the day
        // band keeps its two items.
        QCOMPARE(d.current().bands.size(), kBandKindCount);
        QCOMPARE(d.current().bands.at(day(d)).items.size(), 2);
        // Bands the document added only to fill out the kinds are dropped again when the saved
        // form is built, giving back exactly the two-band source. The deletion slot shows that a
        // band emptied of items but keeping its height is still saved.
        QCOMPARE(TemplateEdit::savedForm(d.current()), smallTemplate());
    }

    void addingIsOneStepUndoneAndRedone()
    {
        TemplateDocument d(smallTemplate());
        const int footer = TemplateEdit::bandIndex(d.current(), BandKind::PageFooter);
        // An empty band grows to take what is added; names never repeat.
        const TemplatePlace field = d.addField(footer, QStringLiteral("{page}"), QPointF(500.4, -3));
        // The first item of the empty footer lands at index 0, and the footer is given 6 mm of
        // height to hold the 5 mm high field.
        QCOMPARE(field, (TemplatePlace{footer, 0}));
        QCOMPARE(d.current().bands.at(footer).height, 6.0);
        // x is pulled back from 500.4 to 165, so the 25 mm wide field ends at 190 mm, and y is
        // raised from -3 to 0.
        QCOMPARE(at(d, field).geometry, QRectF(190 - 25, 0, 25, 5)); // kept on the page
        const TemplatePlace chart = d.addItem(day(d), ItemKind::Chart);
        QCOMPARE(at(d, chart).name, QStringLiteral("Chart1"));
        // Adding a chart raises the day band from 6 to 30 mm, in the same step.
        QCOMPARE(d.current().bands.at(day(d)).height, 30.0);
        const TemplatePlace text = d.addItem(day(d), ItemKind::Text);
        // Names are counted per item kind: the day band already has Date1 and Code1, yet the first
        // text is Text1, just as the chart was Chart1.
        QCOMPARE(at(d, text).name, QStringLiteral("Text1"));
        // Three additions make three undo steps.
        QCOMPARE(d.undoStack()->count(), 3);

        const ReportTemplate added = d.current();
        // Two undos take back the text and the chart, and the band height returns to 6 mm with
        // them. A band's growth is therefore part of the step that caused it.
        d.undoStack()->undo();
        d.undoStack()->undo();
        QCOMPARE(names(d.current().bands.at(day(d))), QStringLiteral("Date1 Code1"));
        QCOMPARE(d.current().bands.at(day(d)).height, 6.0);
        d.undoStack()->undo();
        // After the third undo, the document equals the source with every band filled in, not the
        // source itself, since the document holds every kind.
        QCOMPARE(d.current(), TemplateEdit::withEveryBand(smallTemplate()));
        for (int i = 0; i < 3; ++i)
            d.undoStack()->redo();
        // Redoing the three steps rebuilds the template exactly, including names and band heights.
        QCOMPARE(d.current(), added);
    }

    void resizeKeepsAPositiveSize_data()
    {
        QTest::addColumn<QRectF>("asked");
        QTest::addColumn<QRectF>("kept");
        // A resize never changes the position. Width and height are each raised to at least 1 mm,
        // so zero and negative sizes become 1 by 1 rather than flipping the rectangle, and a 0.2
        // mm width becomes 1.
        QTest::newRow("larger") << QRectF(3, 1, 30, 4) << QRectF(3, 1, 30, 4);
        QTest::newRow("zero") << QRectF(3, 1, 0, 0) << QRectF(3, 1, 1, 1);
        QTest::newRow("negative") << QRectF(3, 1, -12, -2) << QRectF(3, 1, 1, 1);
        QTest::newRow("thin") << QRectF(0, 0, 0.2, 7) << QRectF(0, 0, 1, 7);
    }
    void resizeKeepsAPositiveSize()
    {
        QFETCH(QRectF, asked);
        QFETCH(QRectF, kept);
        TemplateDocument d(smallTemplate());
        // Index 1 of the day band is Code1, at 20, 0, 20 by 5.
        const TemplatePlace code{day(d), 1};
        d.resize(code, asked);
        QCOMPARE(at(d, code).geometry, kept);
        // Each row's resize is one step, and undoing it restores the exact starting rectangle.
        d.undoStack()->undo();
        QCOMPARE(at(d, code).geometry, QRectF(20, 0, 20, 5));
    }

    void arrowStepsMergeAndKeepTheGrid()
    {
        TemplateDocument d(smallTemplate());
        // Both day items are nudged together; the last argument of nudge chooses a resize instead
        // of a move.
        const QList<TemplatePlace> both{{day(d), 0}, {day(d), 1}};
        // Trace for Code1 (20, 0, 20 by 5): the move by 1,0 gives x 21, and the move by 1,2 gives
        // 22, 2. The resize by -30,-30 then shrinks 20 by 5 to 1 by 1, keeping the position at 22,
        // 2. Date1 ends the same way at 2, 2.
        d.nudge(both, 1, 0, false);
        d.nudge(both, 1, 2, false);
        d.nudge(both, -30, -30, true); // shrinking stops at 1 mm
        // The two moves merge into one undo step and the resize is a step of its own, so only two
        // entries are counted.
        QCOMPARE(d.undoStack()->count(), 2);
        QCOMPARE(at(d, both.at(1)).geometry, QRectF(22, 2, 1, 1));
        QCOMPARE(at(d, both.at(0)).geometry, QRectF(2, 2, 1, 1));
        // Undoing the resize alone restores Code1's size at its moved position, 22, 2.
        d.undoStack()->undo();
        QCOMPARE(at(d, both.at(1)).geometry, QRectF(22, 2, 20, 5));
        d.undoStack()->undo();
        QCOMPARE(d.current(), TemplateEdit::withEveryBand(smallTemplate()));
    }

    void movingIntoAnotherBandCarriesTheItem()
    {
        TemplateDocument d(smallTemplate());
        // The date goes to the title 12 mm down (the title grows), the code stays and moves.
        const QList<TemplatePlace> after =
            d.move({{{day(d), 0}, title(d), QRectF(5, 12, 20, 5)}, {{day(d), 1}, day(d), QRectF(40, 1, 20, 5)}},
                   {{day(d), 0}, {day(d), 1}});
        // The returned places are Code1, now first in the day band since Date1 left it, and Date1,
        // appended after Heading in the title.
        QCOMPARE(after, (QList<TemplatePlace>{{day(d), 0}, {title(d), 1}}));
        QCOMPARE(names(d.current().bands.at(title(d))), QStringLiteral("Heading Date1"));
        QCOMPARE(at(d, after.at(1)).geometry, QRectF(5, 12, 20, 5));
        // The title band grows from 10 to 17 mm: Date1's top at 12 plus its height of 5.
        QCOMPARE(d.current().bands.at(title(d)).height, 17.0);
        QCOMPARE(at(d, after.at(0)).name, QStringLiteral("Code1"));
        QCOMPARE(at(d, after.at(0)).geometry, QRectF(40, 1, 20, 5));
        // Moving items across bands and within a band in one call is a single step.
        QCOMPARE(d.undoStack()->count(), 1);
        d.undoStack()->undo();
        QCOMPARE(d.current(), TemplateEdit::withEveryBand(smallTemplate()));
    }

    void deletingSeveralItemsIsOneStep()
    {
        TemplateDocument d(smallTemplate());
        // In any order: later indices are removed first.
        d.remove({{day(d), 0}, {title(d), 0}, {day(d), 1}});
        // All three items go in one call, leaving both bands empty; one undo brings all three back
        // to their places.
        QVERIFY(d.current().bands.at(day(d)).items.isEmpty());
        QVERIFY(d.current().bands.at(title(d)).items.isEmpty());
        d.undoStack()->undo();
        QCOMPARE(d.current(), TemplateEdit::withEveryBand(smallTemplate()));
        d.undoStack()->redo();
        QCOMPARE(TemplateEdit::savedForm(d.current()).bands.size(), 2); // the bands keep their heights
    }

    void pasteShiftsACopyOverItsOriginal()
    {
        TemplateDocument d(smallTemplate());
        // The places are given out of order, yet the clip lists the items in band order, Date1
        // before Code1, in its first band.
        const ReportTemplate clip = TemplateEdit::copy(d.current(), {{day(d), 1}, {day(d), 0}});
        QCOMPARE(names(clip.bands.value(0)), QStringLiteral("Date1 Code1"));
        // Into its own band: shifted 2 mm each way, renamed, the band grown to hold it.
        QList<TemplatePlace> pasted = d.paste(clip, -1);
        // Pasting with -1 goes to the band the items came from, and the copies are appended after
        // the two originals, at indices 2 and 3.
        QCOMPARE(pasted, (QList<TemplatePlace>{{day(d), 2}, {day(d), 3}}));
        QCOMPARE(at(d, pasted.at(0)).name, QStringLiteral("Date2"));
        // Date1 at 0, 0 is shifted to 2, 2 and renamed Date2. The band grows from 6 to 7 mm: 2
        // plus Date2's height of 5.
        QCOMPARE(at(d, pasted.at(0)).geometry, QRectF(2, 2, 20, 5));
        QCOMPARE(d.current().bands.at(day(d)).height, 7.0);
        // Again: past the first copy too.
        pasted = d.paste(clip, -1);
        // The second paste is shifted again, to 4, 4 from Date1's 0, 0 and to 24, 4 from Code1's
        // 20, 0, so it does not lie over the first copy; names continue at 3.
        QCOMPARE(at(d, pasted.at(1)).geometry, QRectF(24, 4, 20, 5));
        QCOMPARE(at(d, pasted.at(1)).name, QStringLiteral("Code3"));
        // Into the selected band, where nothing covers it.
        pasted = d.paste(clip, title(d));
        // Pasted into the title band, the copy keeps its original 0, 0 with no shift.
        QCOMPARE(pasted.first().band, title(d));
        QCOMPARE(at(d, pasted.first()).geometry, QRectF(0, 0, 20, 5));
        QCOMPARE(d.undoStack()->count(), 3);
        for (int i = 0; i < 3; ++i)
            d.undoStack()->undo();
        QCOMPARE(d.current(), TemplateEdit::withEveryBand(smallTemplate()));
        // An empty clipboard template is no step.
        QVERIFY(d.paste(ReportTemplate(), -1).isEmpty());
        // Nothing is pushed for an empty clip, so the stack index stays at 0 after the three
        // undos.
        QCOMPARE(d.undoStack()->index(), 0);
    }

    void bandHeightStaysWithinTheFileBounds_data()
    {
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("kept");
        QTest::newRow("taller") << 14.0 << 14.0;
        // Zero is a valid height for a closed band. Negative values become 0, and anything above
        // kMaxBandHeight is cut to it.
        QTest::newRow("closed") << 0.0 << 0.0;
        QTest::newRow("negative") << -5.0 << 0.0;
        QTest::newRow("beyond the file's bound") << 5000.0 << TemplateEdit::kMaxBandHeight;
    }
    void bandHeightStaysWithinTheFileBounds()
    {
        QFETCH(double, asked);
        QFETCH(double, kept);
        TemplateDocument d(smallTemplate());
        // Each height change is one undo step, and undoing it returns the source's 6 mm.
        d.setBandHeight(day(d), asked);
        QCOMPARE(d.current().bands.at(day(d)).height, kept);
        QCOMPARE(d.undoStack()->count(), 1);
        d.undoStack()->undo();
        QCOMPARE(d.current().bands.at(day(d)).height, 6.0);
        // The same height again is no step.
        d.setBandHeight(day(d), 6);
        // Setting the height the band already has pushes nothing, so the index stays at 0 instead
        // of moving to 1.
        QCOMPARE(d.undoStack()->index(), 0);
    }

    void everyStepIsAnnounced()
    {
        TemplateDocument d(smallTemplate());
        QSignalSpy spy(&d, &TemplateDocument::changed);
        d.setBandHeight(day(d), 9);
        d.undoStack()->undo();
        d.undoStack()->redo();
        // changed fires once for the edit, once for the undo and once for the redo: three signals
        // for three steps.
        QCOMPARE(spy.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TemplateEditTest)
#include "tst_template_edit.moc"
