// The report designer offscreen: a field dragged onto a band, arrows and the
// mouse on the 1 mm grid, items dragged into another band, several items
// selected, moved, copied, pasted and deleted, a band's height from its lower
// edge, the template's font and digits, undo and redo, paging the live
// preview, save and reload, save refusing an unknown field, closing without
// saving; and the print preview.
#include "../tst_engine_fixture.h"

#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "report/reportfolders.h"
#include "report/template.h"
#include "report/ui/designer.h"
#include "report/ui/preview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

namespace {
// The path lies inside the source tree, from the DORV_SOURCE_DIR macro the build defines; the
// fixture copies the file rather than editing it in place.
QString defaultTemplatePath() { return QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"); }

// Returns an empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the default template in a folder of the test's own.
struct Fixture {
    // Removes the copied template and any files saved beside it when the fixture goes out of
    // scope.
    QTemporaryDir dir;
    QString file;
    // A test may replace the data before calling open(), since open() passes it to the designer.
    ReportData data = EngineFixture::month(3, 10);
    Fixture()
    {
        file = dir.filePath(QStringLiteral("RepTimeSheet.rtm"));
        QFile::copy(defaultTemplatePath(), file);
        // Owner read and write are set so that saving can overwrite the copy, whatever permissions
        // the source file had.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    std::unique_ptr<TfrmReportDesigner> open()
    {
        // The template is read from the file on every call, so a designer opened after a save
        // starts from the saved bytes.
        auto d = std::make_unique<TfrmReportDesigner>(nullptr, file, TemplateIO::read(file), data);
        d->show();
        return d;
    }
};

// Drags a tree field onto the canvas at a scene point, as a drop would deliver it.
bool dropField(TfrmReportDesigner &d, const QString &expression, const QPointF &scene)
{
    // The field tree is found by object name. The payload comes from the tree's own mimeData, so
    // it is what a real drag from the tree would carry.
    auto *tree = d.findChild<DesignerFieldTree *>(QStringLiteral("FieldTree"));
    QTreeWidgetItem *item = tree->findExpression(expression);
    if (!item)
        return false;
    // No QDrag takes the payload, so the test owns and frees it.
    std::unique_ptr<QMimeData> mime(tree->mimeData({item}));
    QWidget *viewport = d.canvas()->viewport();
    const QPoint at = d.canvas()->mapFromScene(scene);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // The move event decides whether the point may take a drop; if the move is refused, the
    // function returns false without sending the drop.
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    // True only when the canvas accepted the drop.
    return drop.isAccepted();
}

// A press, one move and a release on the canvas, between two scene points.
void dragOnCanvas(TfrmReportDesigner &d, const QPointF &fromScene, const QPointF &toScene,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Centring on the midpoint puts both points inside the visible viewport whenever the distance
    // between them fits in it.
    d.canvas()->centerOn((fromScene + toScene) / 2);
    QWidget *viewport = d.canvas()->viewport();
    const QPoint from = d.canvas()->mapFromScene(fromScene);
    const QPoint to = d.canvas()->mapFromScene(toScene);
    QTest::mousePress(viewport, Qt::LeftButton, modifiers, from);
    // Two steps, so a rubber band passes the drag distance before it reaches its end.
    for (const QPoint &at : {(from + to) / 2, to}) {
        // Moves are built as raw events with the left button held and no button changing, which is
        // the form the canvas sees while dragging.
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, modifiers, to);
}

void clickOnCanvas(TfrmReportDesigner &d, const QPointF &scene, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The view is centred first, so the point is visible in the viewport before the click.
    d.canvas()->centerOn(scene);
    QTest::mouseClick(d.canvas()->viewport(), Qt::LeftButton, modifiers, d.canvas()->mapFromScene(scene));
}

// A small template of three texts in a tall day band, the rest empty.
QString writeThreeItems(const QString &folder)
{
    // A and B share a row at y 2, 10 and 40 mm from the right edge; C lies lower, at y 10 and 100
    // mm in. The 20 mm band holds all three.
    ReportTemplate t;
    ReportBand day;
    day.kind = BandKind::Day;
    day.height = 20;
    for (const auto &[name, g] : {std::pair{"A", QRectF(10, 2, 20, 5)}, std::pair{"B", QRectF(40, 2, 20, 5)},
                                  std::pair{"C", QRectF(100, 10, 20, 5)}}) {
        ReportItem item;
        item.name = QString::fromLatin1(name);
        item.text = QStringLiteral("متن ") + item.name;
        item.geometry = g;
        day.items << item;
    }
    t.bands << day;
    const QString file = folder + QStringLiteral("/Three.rtm");
    TemplateIO::save(t, file);
    return file;
}

// Converts millimetres in a band to scene coordinates. x is measured leftwards from the band's
// right edge, as the page runs right to left, and y downwards from its top; kScale is scene units
// per millimetre.
QPointF mmInBand(const TfrmReportDesigner &d, int band, double xMm, double yMm)
{
    const QRectF r = d.bandSceneRect(band);
    return {r.right() - xMm * TfrmReportDesigner::kScale, r.top() + yMm * TfrmReportDesigner::kScale};
}
}

// Each slot opens its own designer on a fresh copy. Slots that close a modified designer script
// the answer first, so no real question box blocks the run.
class TestDesigner : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Test mode sends the designer's preferences to a test configuration folder, away from the
        // user's own.
        QStandardPaths::setTestModeEnabled(true);
        DorvApplication::setupLook();
    }

    void dragFieldOntoBandThenUndoRedo()
    {
        Fixture f;
        auto d = f.open();
        // Band indices come from the designer by kind, not from their order in the file.
        const int day = d->bandIndex(BandKind::Day);
        const int before = int(d->editedTemplate().bands.at(day).items.size());
        // 100.2 mm from the right edge, 0.6 mm down: snapped to 100 mm and 1 mm.
        const QRectF band = d->bandSceneRect(day);
        QVERIFY(dropField(*d, QStringLiteral("plMaster.Tozihat"),
                          QPointF(band.right() - 100.2 * TfrmReportDesigner::kScale, band.top() + 0.6 * TfrmReportDesigner::kScale)));
        QCOMPARE(d->editedTemplate().bands.at(day).items.size(), before + 1);
        const ReportItem added = d->editedTemplate().bands.at(day).items.last();
        QCOMPARE(added.text, QStringLiteral("{plMaster.Tozihat}"));
        QCOMPARE(added.geometry.topLeft(), QPointF(100, 1));
        // A dropped field gets a height of 5 mm.
        QCOMPARE(added.geometry.height(), 5.0);
        // The new item, appended at index before, becomes the selection.
        QCOMPARE(d->selection(), (DesignerSelection{day, before}));
        QVERIFY(d->isModified());
        // Outside the page nothing is dropped.
        QVERIFY(!dropField(*d, QStringLiteral("plMaster.Tozihat"), QPointF(band.right() + 30, band.top())));

        // Undoing back to the opened state clears the modified flag, so the flag follows the undo
        // stack rather than counting every edit ever made.
        d->undoStack()->undo();
        QCOMPARE(d->editedTemplate().bands.at(day).items.size(), before);
        QVERIFY(!d->isModified());
        d->undoStack()->redo();
        QCOMPARE(d->editedTemplate().bands.at(day).items.last(), added);

        // A field dropped on an empty band's strip makes the band tall enough.
        const int footer = d->bandIndex(BandKind::DayFooter);
        QCOMPARE(d->editedTemplate().bands.at(footer).height, 0.0);
        const QRectF footerBand = d->bandSceneRect(footer);
        QVERIFY(dropField(*d, QStringLiteral("ppBDEPipeline3.sumHour"), QPointF(footerBand.right() - 10, footerBand.top() - 3)));
        // The band takes 6 mm to hold the 5 mm field.
        QCOMPARE(d->editedTemplate().bands.at(footer).height, 6.0);
        QCOMPARE(d->editedTemplate().bands.at(footer).items.size(), 1);
    }

    void arrowsMoveAndResizeOnTheGrid()
    {
        Fixture f;
        auto d = f.open();
        const int title = d->bandIndex(BandKind::Title);
        d->select({title, 0});
        const QRectF start = d->editedTemplate().bands.at(title).items.at(0).geometry;
        // Focus goes to the canvas so the key clicks reach it.
        d->canvas()->setFocus();
        // Right to left: Left moves away from the right edge (x grows), Down moves down.
        QTest::keyClick(d->canvas(), Qt::Key_Left);
        QTest::keyClick(d->canvas(), Qt::Key_Left);
        QTest::keyClick(d->canvas(), Qt::Key_Down);
        // Two Left presses and one Down: 2 mm further from the right edge and 1 mm down.
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start.translated(2, 1));
        QTest::keyClick(d->canvas(), Qt::Key_Right);
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start.translated(1, 1));
        // Shift widens towards the left and grows downwards.
        QTest::keyClick(d->canvas(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(d->canvas(), Qt::Key_Down, Qt::ShiftModifier);
        const QRectF grown = d->editedTemplate().bands.at(title).items.at(0).geometry;
        // Shift resizes instead of moving: width and height each grow by 1 mm, while the position
        // stays at the moved 1, 1 offset.
        QCOMPARE(grown, QRectF(start.x() + 1, start.y() + 1, start.width() + 1, start.height() + 1));
        // The moves on one item are one undo step, the resizes another.
        QCOMPARE(d->undoStack()->count(), 2);
        d->undoStack()->undo();
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start.translated(1, 1));
        d->undoStack()->undo();
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start);
        // Redo puts back the whole merged run of moves, 1, 1 from the start.
        d->undoStack()->redo();
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start.translated(1, 1));
        // The template is modified, so closing asks; the scripted yes lets done() close without a
        // real message box.
        Messages::Script answers;
        answers.answers = {true};
        d->done(QDialog::Rejected);
    }

    void mouseDragMovesOnTheGrid()
    {
        Fixture f;
        auto d = f.open();
        // A large window, so the header item and its target both show in the viewport.
        d->resize(1400, 900);
        const int header = d->bandIndex(BandKind::PageHeader);
        // The scene rectangle of the second page-header item, kept to check that undo redraws the
        // item where it was.
        const QRectF r = d->itemSceneRect(header, 1);
        d->canvas()->centerOn(r.center());
        QWidget *viewport = d->canvas()->viewport();
        const QPoint from = d->canvas()->mapFromScene(r.center());
        // 10.3 mm to the left and 0.9 mm down: 10 mm and 1 mm on the grid.
        const QPoint to = from + QPoint(qRound(-10.3 * TfrmReportDesigner::kScale), qRound(0.9 * TfrmReportDesigner::kScale));
        const QRectF g = d->editedTemplate().bands.at(header).items.at(1).geometry;
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        // One move from the press point to the target is enough for an item drag.
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(d->selection(), (DesignerSelection{header, 1}));
        // Moving left on screen makes x larger in the template, since x is measured from the right
        // edge.
        QCOMPARE(d->editedTemplate().bands.at(header).items.at(1).geometry, g.translated(10, 1));
        d->undoStack()->undo();
        QCOMPARE(d->editedTemplate().bands.at(header).items.at(1).geometry, g);
        // Undo restores the scene item as well as the template.
        QCOMPARE(d->itemSceneRect(header, 1), r);

        // A click on a band's strip selects the band; its height is set in the panel.
        const int title = d->bandIndex(BandKind::Title);
        const QRectF titleBand = d->bandSceneRect(title);
        d->canvas()->centerOn(titleBand.center());
        // A point 60 scene units in from the title's right edge and 5 above its top lies on the
        // band's strip, not on any item.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                          d->canvas()->mapFromScene(QPointF(titleBand.right() - 60, titleBand.top() - 5)));
        // Item index -1 means the band itself is selected, which enables the height field.
        QCOMPARE(d->selection(), (DesignerSelection{title, -1}));
        auto *height = d->findChild<QDoubleSpinBox *>(QStringLiteral("pBandHeight"));
        QVERIFY(height->isEnabled());
        height->setValue(20);
        // setValue alone does not apply the value; the panel takes it on editingFinished, emitted
        // here as a spin box does when it loses focus.
        emit height->editingFinished();
        QCOMPARE(d->editedTemplate().bands.at(title).height, 20.0);
        // The title band grew from 13 mm to 20; the page header's strip is 5 mm.
        QCOMPARE(d->bandSceneRect(header).top(), titleBand.bottom() + 7 * TfrmReportDesigner::kScale + 5 * TfrmReportDesigner::kScale);
        d->undoStack()->undo();
        // Undo restores the title's 13 mm.
        QCOMPARE(d->editedTemplate().bands.at(title).height, 13.0);
    }

    void dragItemIntoAnotherBand()
    {
        Fixture f;
        auto d = f.open();
        d->resize(1400, 900);
        const ReportTemplate original = d->editedTemplate();
        const int day = d->bandIndex(BandKind::Day);
        const int alloc = d->bandIndex(BandKind::Allocation);
        const ReportItem moved = original.bands.at(day).items.at(0);
        // Down by exactly the distance between the two bands' tops: same place, next band.
        const QRectF r = d->itemSceneRect(day, 0);
        // The distance between the two bands' tops in scene units, so the item keeps its offset
        // within the band.
        const double down = d->bandSceneRect(alloc).top() - d->bandSceneRect(day).top();
        dragOnCanvas(*d, r.center(), r.center() + QPointF(0, down));
        const ReportTemplate &t = d->editedTemplate();
        QCOMPARE(t.bands.at(day).items.size(), original.bands.at(day).items.size() - 1);
        QCOMPARE(t.bands.at(alloc).items.size(), original.bands.at(alloc).items.size() + 1);
        // The moved item equals the original, with the same name and rectangle, and is now last in
        // the allocation band.
        QVERIFY(t.bands.at(alloc).items.last() == moved);
        QCOMPARE(d->selection(), (DesignerSelection{alloc, int(t.bands.at(alloc).items.size()) - 1}));
        // The move across bands is one step.
        QCOMPARE(d->undoStack()->count(), 1);

        // Onto the strip of an empty band: at its top, and the band grows to hold it.
        const int footer = d->bandIndex(BandKind::DayFooter);
        const int last = int(t.bands.at(alloc).items.size()) - 1;
        const QRectF a = d->itemSceneRect(alloc, last);
        // Grabbed 3 scene units inside its top-left corner, so the press hits the item.
        const QPointF grab = a.topLeft() + QPointF(3, 3);
        // The grab point ends 7 scene units above the footer's top, on its strip, so the item goes
        // to the empty footer.
        dragOnCanvas(*d, grab, grab + QPointF(0, d->bandSceneRect(footer).top() - 10 - a.top()));
        QCOMPARE(d->editedTemplate().bands.at(footer).items.size(), 1);
        // Dropped on the strip, the item keeps its x and goes to y 0, and the footer becomes
        // exactly as tall as the item.
        QCOMPARE(d->editedTemplate().bands.at(footer).items.at(0).geometry, moved.geometry.translated(0, -moved.geometry.y()));
        QCOMPARE(d->editedTemplate().bands.at(footer).height, moved.geometry.height());

        // Two undos take back both moves: the flag is clear and the item's scene rectangle is back
        // where it started.
        d->undoStack()->undo();
        d->undoStack()->undo();
        QVERIFY(d->editedTemplate() == original);
        QVERIFY(!d->isModified());
        QCOMPARE(d->itemSceneRect(day, 0), r);
        d->undoStack()->redo();
        QVERIFY(d->editedTemplate().bands.at(alloc).items.last() == moved);
    }

    void severalItemsSelectedMovedCopiedDeleted()
    {
        QTemporaryDir dir;
        const QString file = writeThreeItems(dir.path());
        const ReportData data = EngineFixture::month(1, 3);
        // Built directly rather than through Fixture, on the three-item template with its own
        // data.
        TfrmReportDesigner d(nullptr, file, TemplateIO::read(file), data);
        d.resize(1400, 900);
        d.show();
        d.activateWindow(); // the copy and paste keys need an active window
        QVERIFY(QTest::qWaitForWindowActive(&d));
        const int day = d.bandIndex(BandKind::Day);
        const ReportTemplate original = d.editedTemplate();
        // Returns a day item's rectangle by index, read from the current template at each call.
        auto geometry = [&](int i) { return d.editedTemplate().bands.at(day).items.at(i).geometry; };

        // A rubber band over empty paper touching A and B (not C); Ctrl+click adds C, then takes B off.
        dragOnCanvas(d, mmInBand(d, day, 5, 0.5), mmInBand(d, day, 65, 8));
        QCOMPARE(d.selectedItems(), (QList<DesignerSelection>{{day, 0}, {day, 1}}));
        clickOnCanvas(d, d.itemSceneRect(day, 2).center(), Qt::ControlModifier);
        QCOMPARE(d.selectedItems().size(), 3);
        QCOMPARE(d.selection(), (DesignerSelection{day, 2})); // the panel shows the one just added
        clickOnCanvas(d, d.itemSceneRect(day, 1).center(), Qt::ControlModifier);
        // Ctrl+click on B, which is already selected, takes it off, leaving A and C.
        QCOMPARE(d.selectedItems(), (QList<DesignerSelection>{{day, 0}, {day, 2}}));

        // Arrows move the whole selection, one undo step for the run.
        d.canvas()->setFocus();
        QTest::keyClick(d.canvas(), Qt::Key_Down);
        QTest::keyClick(d.canvas(), Qt::Key_Left);
        // Down and Left move A and C by 1 mm each way while B stays put; the run is one undo step.
        QCOMPARE(geometry(0), original.bands.at(day).items.at(0).geometry.translated(1, 1));
        QCOMPARE(geometry(1), original.bands.at(day).items.at(1).geometry);
        QCOMPARE(geometry(2), original.bands.at(day).items.at(2).geometry.translated(1, 1));
        QCOMPARE(d.undoStack()->count(), 1);

        // The mouse drags the group: both move by the same 5 mm.
        const QRectF c = d.itemSceneRect(day, 2);
        // Dragging C, one of the selected items, moves the whole selection, so A also gains 5 mm
        // downwards.
        dragOnCanvas(d, c.center(), c.center() + QPointF(0, 5 * TfrmReportDesigner::kScale));
        QCOMPARE(geometry(0), original.bands.at(day).items.at(0).geometry.translated(1, 6));
        QCOMPARE(geometry(2), original.bands.at(day).items.at(2).geometry.translated(1, 6));
        QCOMPARE(d.selectedItems().size(), 2);

        // Copy and paste (the keys, on the canvas): new names, shifted off the originals, selected.
        QTest::keyClick(d.canvas(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(d.canvas(), Qt::Key_V, Qt::ControlModifier);
        // Ctrl+C and Ctrl+V on the canvas paste copies of A and C into their own band at indices 3
        // and 4, shifted 2 mm in x and y from where A and C now are.
        QCOMPARE(d.editedTemplate().bands.at(day).items.size(), 5);
        QCOMPARE(d.selectedItems(), (QList<DesignerSelection>{{day, 3}, {day, 4}}));
        const ReportItem copyOfA = d.editedTemplate().bands.at(day).items.at(3);
        QCOMPARE(copyOfA.text, QStringLiteral("متن A"));
        QCOMPARE(copyOfA.geometry, geometry(0).translated(2, 2));
        QSet<QString> names;
        for (const ReportItem &it : d.editedTemplate().bands.at(day).items)
            names.insert(it.name);
        // Five distinct names among five items: the copies were renamed.
        QCOMPARE(names.size(), 5);
        // Pasting into another band that is selected; it grows to take them.
        const int title = d.bandIndex(BandKind::Title);
        // The title band, selected with item index -1, takes the paste.
        d.select({title, -1});
        QVERIFY(d.paste());
        QCOMPARE(d.editedTemplate().bands.at(title).items.size(), 2);
        // The title is now at least as tall as the bottom of the copy of A, in millimetres.
        QVERIFY(d.editedTemplate().bands.at(title).height >= copyOfA.geometry.bottom());

        // Delete takes the whole selection in one step.
        d.setSelectedItems({{day, 0}, {day, 3}, {day, 4}});
        // A and both copies are selected; Delete removes all three in one step, and B, the first
        // item left, moves to index 0.
        QTest::keyClick(d.canvas(), Qt::Key_Delete);
        QCOMPARE(d.editedTemplate().bands.at(day).items.size(), 2);
        QCOMPARE(d.editedTemplate().bands.at(day).items.at(0).name, QStringLiteral("B"));
        QVERIFY(d.selectedItems().isEmpty());
        d.undoStack()->undo();
        QCOMPARE(d.editedTemplate().bands.at(day).items.size(), 5);
        // Undoing every step brings back the template as it was opened.
        while (d.undoStack()->canUndo())
            d.undoStack()->undo();
        QVERIFY(d.editedTemplate() == original);
        Messages::Script answers;
        answers.answers = {true};
        // One redo makes the designer modified again, so closing asks and the scripted yes
        // answers.
        d.undoStack()->redo();
        d.done(QDialog::Rejected);
    }

    void bandHeightFromItsLowerEdge_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("dragMm");
        QTest::addColumn<double>("height");
        // The title starts at 13 mm. Dragging 7.3 mm down gives 20.3, kept as 20; dragging 4.8 mm
        // up gives 8.2, kept as 8. The empty footer opens to 4 mm from a 4.2 mm drag, and a column
        // header dragged 30 mm up stops at 0.
        QTest::newRow("taller") << int(BandKind::Title) << 7.3 << 20.0;
        QTest::newRow("shorter") << int(BandKind::Title) << -4.8 << 8.0;
        QTest::newRow("empty band opened") << int(BandKind::DayFooter) << 4.2 << 4.0;
        QTest::newRow("not below nothing") << int(BandKind::ColumnHeader) << -30.0 << 0.0;
    }

    void bandHeightFromItsLowerEdge()
    {
        QFETCH(int, kind);
        QFETCH(double, dragMm);
        QFETCH(double, height);
        Fixture f;
        auto d = f.open();
        d->resize(1400, 900);
        const int band = d->bandIndex(BandKind(kind));
        // The band right after this one in the designer's order, whose top must follow the change.
        const int next = band + 1;
        const double before = d->editedTemplate().bands.at(band).height;
        const double nextTop = d->bandSceneRect(next).top();
        const QRectF r = d->bandSceneRect(band);
        // Pressed 1 scene unit below the band's bottom, on its lower edge, and 40 units in from
        // its left.
        const QPointF edge(r.left() + 40, r.bottom() + 1);
        dragOnCanvas(*d, edge, edge + QPointF(0, dragMm * TfrmReportDesigner::kScale));
        QCOMPARE(d->editedTemplate().bands.at(band).height, height);
        // Dragging the edge selects the band itself, with item index -1.
        QCOMPARE(d->selection(), (DesignerSelection{band, -1}));
        // The bands below follow.
        QCOMPARE(d->bandSceneRect(next).top(), nextTop + (height - before) * TfrmReportDesigner::kScale);
        d->undoStack()->undo();
        QCOMPARE(d->editedTemplate().bands.at(band).height, before);
        QVERIFY(!d->isModified());
    }

    void templateFontAndDigits()
    {
        Fixture f;
        auto d = f.open();
        auto *size = d->findChild<QDoubleSpinBox *>(QStringLiteral("pBaseFontSize"));
        auto *digits = d->findChild<QComboBox *>(QStringLiteral("pBaseDigits"));
        auto *font = d->findChild<QComboBox *>(QStringLiteral("pBaseFont"));
        QCOMPARE(size->value(), d->editedTemplate().fontSize);
        // Kept to check that the live preview redraws after the changes.
        const QImage before = d->previewImage();
        size->setValue(11);
        emit size->editingFinished();
        digits->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, which is the signal the panel acts on, so the
        // signal is sent by hand.
        emit digits->activated(1);
        font->setCurrentIndex(font->findData(QStringLiteral("Noto Sans Arabic")));
        emit font->activated(font->currentIndex());
        QCOMPARE(d->editedTemplate().fontSize, 11.0);
        // Digits index 1 is Latin, so persianDigits turns off.
        QVERIFY(!d->editedTemplate().persianDigits);
        QCOMPARE(d->editedTemplate().fontFamily, QStringLiteral("Noto Sans Arabic"));
        // Size, digits and font are three separate undo steps.
        QCOMPARE(d->undoStack()->count(), 3);
        QVERIFY(d->previewImage() != before);
        // An item without a size of its own shows the template's.
        const int day = d->bandIndex(BandKind::Day);
        // Ends at the last day item with a size of 0 or less, meaning no size of its own.
        int plain = -1;
        for (int i = 0; i < d->editedTemplate().bands.at(day).items.size(); ++i)
            if (d->editedTemplate().bands.at(day).items.at(i).fontSize <= 0)
                plain = i;
        QVERIFY(plain >= 0);
        d->select({day, plain});
        // The panel shows the template's new 11 for that item.
        QCOMPARE(d->findChild<QDoubleSpinBox *>(QStringLiteral("pFontSize"))->value(), 11.0);
        // The save writes all three settings, and they read back unchanged.
        QVERIFY(d->save());
        const ReportTemplate reloaded = TemplateIO::read(f.file);
        QCOMPARE(reloaded.fontSize, 11.0);
        QVERIFY(!reloaded.persianDigits);
        QCOMPARE(reloaded.fontFamily, QStringLiteral("Noto Sans Arabic"));
        d->undoStack()->undo();
        d->undoStack()->undo();
        d->undoStack()->undo();
        // After three undos, the panel shows the opened template's 9 and Persian digits again: the
        // panel follows undo.
        QCOMPARE(size->value(), 9.0);
        QCOMPARE(digits->currentIndex(), 0);
        Messages::Script answers;
        answers.answers = {true};
        d->done(QDialog::Rejected);
    }

    // What the designer shows is Persian; the identifiers stay in the file
    // and show as tooltips. The title names the template's file, not its folder.
    void persianCaptionsIdentifiersAsTooltips()
    {
        Fixture f;
        auto d = f.open();
        // After the separator, the title holds only the file name, not its folder.
        QCOMPARE(d->windowTitle(), QStringLiteral("طراحی گزارش - RepTimeSheet.rtm"));
        auto *tree = d->findChild<DesignerFieldTree *>(QStringLiteral("FieldTree"));
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("روزهای ماه"));
        // The tooltip carries the source identifiers used in the file.
        QCOMPARE(tree->topLevelItem(0)->toolTip(0), QStringLiteral("plMaster (plCashDaryaft)"));
        QTreeWidgetItem *worked = tree->findExpression(QStringLiteral("plMaster.KarkardHour"));
        QCOMPARE(worked->text(0), QStringLiteral("ساعت کارکرد"));
        QCOMPARE(worked->toolTip(0), QStringLiteral("plMaster.KarkardHour"));
        QTreeWidgetItem *hours = tree->findExpression(QStringLiteral("ppProjectHours.TitleHour"));
        QVERIFY(hours);
        // The field's parent is its source, with its own Persian caption.
        QCOMPARE(hours->parent()->text(0), QStringLiteral("ساعات پروژه‌ها"));
        // No Latin letters on a source's or field's caption.
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            // Every top-level caption and every child caption is checked for Latin letters;
            // tooltips are not checked.
            QVERIFY2(!tree->topLevelItem(i)->text(0).contains(latin), qPrintable(tree->topLevelItem(i)->text(0)));
            for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                QVERIFY2(!tree->topLevelItem(i)->child(j)->text(0).contains(latin),
                         qPrintable(tree->topLevelItem(i)->child(j)->text(0)));
        }
        // Band strips: Persian caption and height; the band's name and source in the tooltip.
        QStringList strips, tips;
        // Band strip captions are found as simple text items in the scene, and each label's
        // tooltip is read from its parent item.
        for (QGraphicsItem *item : d->canvas()->scene()->items())
            if (auto *label = dynamic_cast<QGraphicsSimpleTextItem *>(item)) {
                strips << label->text();
                tips << label->parentItem()->toolTip();
            }
        // The strip shows the band's caption and its height in Persian digits, with the Persian
        // decimal separator for 4.5 mm.
        QVERIFY2(strips.contains(QStringLiteral("روز  (۶ میلی‌متر)")), qPrintable(strips.join(QLatin1Char('|'))));
        QVERIFY2(strips.contains(QStringLiteral("ساعات پروژه‌ها  (۴٫۵ میلی‌متر)")), qPrintable(strips.join(QLatin1Char('|'))));
        // The tooltip gives the band's file name and its sources.
        QVERIFY(tips.contains(QStringLiteral("day (plMaster, plCashDaryaft)")));
        for (const QString &strip : std::as_const(strips))
            QVERIFY2(!strip.contains(latin), qPrintable(strip));
    }

    // Cut takes the selection to the clipboard and out of the band in one
    // step; paste brings it back. A chart item is added from the toolbar.
    void cutPasteAndAChart()
    {
        Fixture f;
        auto d = f.open();
        const int day = d->bandIndex(BandKind::Day);
        const ReportItem first = d->editedTemplate().bands.at(day).items.at(0);
        const int count = int(d->editedTemplate().bands.at(day).items.size());
        d->select({day, 0});
        auto *cut = d->findChild<QAction *>(QStringLiteral("acCut"));
        // Cut is bound to the platform's standard cut keys.
        QCOMPARE(cut->shortcut(), QKeySequence(QKeySequence::Cut));
        cut->trigger();
        QCOMPARE(d->editedTemplate().bands.at(day).items.size(), count - 1);
        // With item 0 gone, the next item moves up, so a different name sits at index 0.
        QVERIFY(d->editedTemplate().bands.at(day).items.at(0).name != first.name);
        d->select({day, -1});
        QVERIFY(d->paste());
        const ReportItem back = d->editedTemplate().bands.at(day).items.last();
        QCOMPARE(back.text, first.text);
        // Pasted back into the same band, it keeps the rectangle it had before the cut.
        QCOMPARE(back.geometry, first.geometry);

        const int summary = d->bandIndex(BandKind::Summary);
        d->select({summary, -1});
        // The chart goes into the band selected with index -1 and is appended last.
        d->findChild<QAction *>(QStringLiteral("acAddChart"))->trigger();
        const ReportItem chart = d->editedTemplate().bands.at(summary).items.last();
        QCOMPARE(chart.kind, ItemKind::Chart);
        QVERIFY(chart.geometry.width() > 0 && chart.geometry.height() > 0);
        // It is drawn in the live preview and saved as a chart element.
        QVERIFY(!d->previewImage().isNull());
        // The saved form, written as XML, holds a chart element with that name.
        QVERIFY(TemplateIO::write(d->savedForm()).contains("<chart name=\"" + chart.name.toUtf8() + "\""));
        Messages::Script answers;
        answers.answers = {true};
        d->done(QDialog::Rejected);
    }

    // The window fits the screen it opens on, frame and panel included.
    void fitsTheScreen()
    {
        Fixture f;
        auto d = f.open();
        const QRect available = d->screen()->availableGeometry();
        // The window leaves at least 24 pixels of width and 48 of height of the screen's available
        // area, for the frame.
        QVERIFY(d->width() <= available.width() - 24 && d->height() <= available.height() - 48);
        // The preferred size is capped at 1280 by 860.
        QVERIFY(d->fittingSize().width() <= 1280 && d->fittingSize().height() <= 860);
    }

    void previewPagesForwardAndBack()
    {
        Fixture f;
        // Set before open(), since open() hands the data to the designer; with this data the
        // preview has three pages.
        f.data = EngineFixture::month(3, 31);
        auto d = f.open();
        auto *prev = d->findChild<QToolButton *>(QStringLiteral("PreviewPrev"));
        auto *next = d->findChild<QToolButton *>(QStringLiteral("PreviewNext"));
        auto *label = d->findChild<QLabel *>(QStringLiteral("PreviewPageLabel"));
        const QImage first = d->previewImage();
        QCOMPARE(d->previewPageCount(), 3);
        QCOMPARE(d->previewPage(), 0);
        // On the first page, Previous is disabled and Next is enabled.
        QVERIFY(!prev->isEnabled());
        QVERIFY(next->isEnabled());
        QCOMPARE(label->text(), QStringLiteral("صفحهٔ ۱ از ۳"));
        next->click();
        QCOMPARE(d->previewPage(), 1);
        QVERIFY(d->previewImage() != first);
        next->click();
        // Next is disabled on the last page, and the label counts in Persian digits.
        QVERIFY(!next->isEnabled());
        QCOMPARE(label->text(), QStringLiteral("صفحهٔ ۳ از ۳"));
        // An edit redraws the page being looked at.
        const QImage third = d->previewImage();
        d->select({d->bandIndex(BandKind::PageFooter), 0});
        // Moves the selected page footer item 1 mm down. The preview stays on the third page
        // (index 2) and redraws it.
        d->nudge(0, 1, false);
        QCOMPARE(d->previewPage(), 2);
        QVERIFY(d->previewImage() != third);
        prev->click();
        prev->click();
        QCOMPARE(d->previewPage(), 0);
        QVERIFY(!prev->isEnabled());
        Messages::Script answers;
        answers.answers = {true};
        d->done(QDialog::Rejected);
    }

    void pageSetup()
    {
        Fixture f;
        auto d = f.open();
        auto *landscape = d->findChild<QCheckBox *>(QStringLiteral("pLandscape"));
        auto *right = d->findChild<QDoubleSpinBox *>(QStringLiteral("pMarginRight"));
        // Band widths follow the printable page width.
        const double width = d->bandSceneRect(0).width();
        landscape->setChecked(true);
        // The check box applies at once, without any editingFinished.
        QVERIFY(d->editedTemplate().landscape);
        QCOMPARE(d->bandSceneRect(0).width(), width + 87 * TfrmReportDesigner::kScale); // 297 - 210 mm
        right->setValue(20);
        emit right->editingFinished();
        QCOMPARE(d->editedTemplate().margins.right(), 20.0);
        // Margins that leave no page (landscape A4 is 210 mm high) are not taken.
        auto *top = d->findChild<QDoubleSpinBox *>(QStringLiteral("pMarginTop"));
        auto *bottom = d->findChild<QDoubleSpinBox *>(QStringLiteral("pMarginBottom"));
        top->setValue(100);
        emit top->editingFinished();
        // A top margin of 100 mm is taken.
        QCOMPARE(d->editedTemplate().margins.top(), 100.0);
        bottom->setValue(100);
        emit bottom->editingFinished();
        // Adding a 100 mm bottom margin to the 100 mm top is refused: the template keeps 10 mm,
        // and the spin box is set back to that value.
        QCOMPARE(d->editedTemplate().margins.bottom(), 10.0);
        QCOMPARE(bottom->value(), 10.0);
        // Three undos take back the top margin, the right margin and landscape; the refused bottom
        // margin pushed no step.
        d->undoStack()->undo();
        d->undoStack()->undo();
        d->undoStack()->undo();
        QVERIFY(!d->editedTemplate().landscape);
        QVERIFY(!d->isModified());
    }

    void saveAndReloadEqual()
    {
        Fixture f;
        auto d = f.open();
        const int day = d->bandIndex(BandKind::Day);
        // A field added directly, at 50, 0 in the day band.
        d->addField(day, QStringLiteral("{plMaster.EdariHour}"), QPointF(50, 0));
        d->select({day, 0});
        QTest::keyClick(d->canvas(), Qt::Key_Down);
        // A line and a box from the toolbar, in the band that is selected.
        const int summary = d->bandIndex(BandKind::Summary);
        d->select({summary, -1});
        d->findChild<QAction *>(QStringLiteral("acAddLine"))->trigger();
        // The band is selected again because adding the line selected the new line, as the check
        // below shows for the rect.
        d->select({summary, -1});
        d->findChild<QAction *>(QStringLiteral("acAddRect"))->trigger();
        QCOMPARE(d->editedTemplate().bands.at(summary).items.last().kind, ItemKind::Rect);
        QCOMPARE(d->selection(), (DesignerSelection{summary, int(d->editedTemplate().bands.at(summary).items.size()) - 1}));
        // A logo from a file, kept inside the template; a file that is no image is refused.
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        const QString logoFile = f.dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(logo.save(logoFile));
        QString offered = logoFile;
        // The file dialog is replaced by a function that returns offered, captured by reference,
        // so changing offered later changes the answer.
        ReportPrinting::setFileNamePrompt([&](QWidget *, const QString &, const QString &, const QString &) { return offered; });
        d->select({d->bandIndex(BandKind::Title), -1});
        QVERIFY(d->addImage());
        const ReportItem image = d->editedTemplate().bands.at(d->bandIndex(BandKind::Title)).items.last();
        QCOMPARE(image.kind, ItemKind::Image);
        QCOMPARE(image.geometry.size(), QSizeF(26, 13)); // the band's 13 mm, in the image's proportions
        // The image is stored in the template as the file's encoded bytes and decodes to the
        // original 40 by 20.
        QCOMPARE(QImage::fromData(image.image).size(), QSize(40, 20));
        offered = f.file; // a template, not an image
        {
            // The script collects the messages shown in this block only; the refused file shows
            // exactly one.
            Messages::Script script;
            QVERIFY(!d->addImage());
            QCOMPARE(script.shown.size(), 1);
        }
        // An empty function puts the normal file dialog back.
        ReportPrinting::setFileNamePrompt({});
        QVERIFY(d->save());
        // A save clears the modified flag.
        QVERIFY(!d->isModified());
        const ReportTemplate reloaded = TemplateIO::read(f.file);
        QVERIFY(reloaded == d->savedForm());
        QCOMPARE(reloaded.band(BandKind::Day)->items.last().text, QStringLiteral("{plMaster.EdariHour}"));
        // The line is second to last in the summary, since the rect was added after it.
        QCOMPARE(reloaded.band(BandKind::Summary)->items.at(reloaded.band(BandKind::Summary)->items.size() - 2).kind, ItemKind::Line);
        QCOMPARE(reloaded.band(BandKind::Title)->items.last().image, image.image);
        // Absent bands stay absent in the file.
        QVERIFY(!reloaded.band(BandKind::DayFooter));
        // Save as: another file, the first left as saved.
        const QByteArray saved = bytesOf(f.file);
        ReportPrinting::setFileNamePrompt([&](QWidget *, const QString &, const QString &, const QString &) {
            return f.dir.filePath(QStringLiteral("Other.rtm"));
        });
        // A change made after the save, so the save-as has something the first file lacks.
        d->nudge(0, 1, false);
        QVERIFY(d->saveAs());
        ReportPrinting::setFileNamePrompt({});
        // The first file keeps the bytes of the earlier save.
        QCOMPARE(bytesOf(f.file), saved);
        QVERIFY(TemplateIO::read(f.dir.filePath(QStringLiteral("Other.rtm"))) == d->savedForm());
        // The designer now works on the new file.
        QCOMPARE(d->fileName(), f.dir.filePath(QStringLiteral("Other.rtm")));
    }

    void saveRefusesUnknownField()
    {
        Fixture f;
        const QByteArray original = bytesOf(f.file);
        auto d = f.open();
        const int title = d->bandIndex(BandKind::Title);
        d->select({title, 0});
        auto *text = d->findChild<QLineEdit *>(QStringLiteral("pText"));
        // plMaster.Salary is not a field the data offers, yet the panel still takes it into the
        // template.
        text->setText(QStringLiteral("{plMaster.Salary}"));
        emit text->editingFinished();
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).text, QStringLiteral("{plMaster.Salary}"));
        // Other properties of the panel land on the item, one undo step each.
        auto *fill = d->findChild<QComboBox *>(QStringLiteral("pFill"));
        // The fill entry is found by its colour name in the combo box's data.
        fill->setCurrentIndex(fill->findData(QStringLiteral("#d9d9d9")));
        emit fill->activated(fill->currentIndex());
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).fill, QColor(QStringLiteral("#d9d9d9")));
        auto *digits = d->findChild<QComboBox *>(QStringLiteral("pDigits"));
        digits->setCurrentIndex(1);
        emit digits->activated(1);
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).digits, ItemDigits::Latin);
        // Bold was already on in the default template and stays on.
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).bold, true); // untouched
        QCOMPARE(d->undoStack()->count(), 3);
        // The live preview says what is wrong instead of drawing.
        d->previewImage();
        // The preview image asked for just above fills this label with the error instead of
        // drawing.
        auto *error = d->findChild<QLabel *>(QStringLiteral("PreviewError"));
        QVERIFY(error->text().contains(QStringLiteral("plMaster.Salary")));
        Messages::Script script;
        // save refuses: it shows one message naming the field and the file, leaves the bytes as
        // copied, and keeps the modified flag.
        QVERIFY(!d->save());
        QCOMPARE(script.shown.size(), 1);
        QVERIFY(script.lastText().contains(QStringLiteral("plMaster.Salary")));
        QVERIFY(script.lastText().contains(f.file));
        QCOMPARE(bytesOf(f.file), original);
        QVERIFY(d->isModified());
    }

    void closingWithoutSavingLeavesTheFile()
    {
        Fixture f;
        const QByteArray original = bytesOf(f.file);
        {
            Messages::Script script;
            auto d = f.open();
            QVERIFY(!d->previewImage().isNull());
            // With no edits, closing asks nothing and the window hides.
            d->done(QDialog::Rejected);
            QVERIFY(script.shown.isEmpty()); // nothing changed: no question
            QVERIFY(!d->isVisible());
        }
        {
            Messages::Script script; // answers No
            auto d = f.open();
            // The edits make the template modified, so closing asks.
            d->nudge(0, 1, false);
            d->select({d->bandIndex(BandKind::Title), 0});
            d->nudge(0, 1, false);
            d->done(QDialog::Rejected);
            QCOMPARE(script.shown.size(), 1);
            // The question defaults to No, and with No the window stays open.
            QCOMPARE(script.shown.first().defaultButton, Messages::Default::No);
            QVERIFY(d->isVisible());
            // With yes scripted, the second close goes through without saving.
            script.answers = {true};
            d->done(QDialog::Rejected);
            QVERIFY(!d->isVisible());
        }
        QCOMPARE(bytesOf(f.file), original);
        // Its window preferences live in the user's configuration folder.
        QVERIFY(TfrmReportDesigner::preferencesFile().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
        // The preferences file exists after the designers have closed, inside the test
        // configuration folder set up in initTestCase.
        QVERIFY(QFile::exists(TfrmReportDesigner::preferencesFile()));
    }

    void designAndPreviewLoadTheLookedUpTemplate()
    {
        QTemporaryDir program;
        // Points the lookup at an empty temporary folder, where no template exists.
        ReportFolders::setProgramFolderForTesting(program.path());
        const ReportData data = EngineFixture::month(3, 31);
        // No template anywhere: the error names the file, and no window opens.
        int opened = 0;
        {
            // ModalScript stands in for showing a dialog: the callback counts dialogs and, through
            // the comma operator, returns 0 as their result.
            ModalScript s([&](QDialog *) { return ++opened, 0; });
            QVERIFY_THROWS_EXCEPTION(TemplateError, ReportPrinting::design(nullptr, data));
            QVERIFY_THROWS_EXCEPTION(TemplateError, ReportPrinting::preview(nullptr, data));
        }
        // Both calls threw before any dialog was shown.
        QCOMPARE(opened, 0);

        QDir(program.path()).mkpath(QStringLiteral("Default Reports"));
        // A copy of the default template in the program's Default Reports folder, where the lookup
        // falls back.
        QVERIFY(QFile::copy(defaultTemplatePath(), program.filePath(QStringLiteral("Default Reports/RepTimeSheet.rtm"))));
        QString designedFile;
        {
            ModalScript s([&](QDialog *dialog) {
                // The dialog design() shows is the designer, and its file name tells which
                // template the lookup found.
                designedFile = static_cast<TfrmReportDesigner *>(dialog)->fileName();
                return 0;
            });
            ReportPrinting::design(nullptr, data);
        }
        QCOMPARE(QDir::cleanPath(designedFile), QDir::cleanPath(program.filePath(QStringLiteral("Default Reports/RepTimeSheet.rtm"))));

        int pages = 0;
        const QString pdf = program.filePath(QStringLiteral("saved.pdf"));
        {
            QFile earlier(pdf); // saved before: replaced whole, through a temporary file
            // Non-PDF content, so the check below can tell that the file was replaced.
            QVERIFY(earlier.open(QIODevice::WriteOnly) && earlier.write("an earlier report") > 0);
        }
        QString suggested;
        QSize size;
        QPrintPreviewWidget::ZoomMode zoom = QPrintPreviewWidget::CustomZoom;
        Messages::Script messages;
        {
            ReportPrinting::setFileNamePrompt([&](QWidget *, const QString &, const QString &offered, const QString &) {
                suggested = offered;
                // The prompt records the name it is offered and answers with the pdf path.
                return pdf;
            });
            ModalScript s([&](QDialog *dialog) {
                auto *preview = dialog->findChild<QPrintPreviewWidget *>();
                // Forces the preview to render, so pageCount is current.
                preview->updatePreview();
                pages = preview->pageCount();
                size = dialog->size();
                zoom = preview->zoomMode();
                // Saving to PDF is triggered from inside the modal dialog, as a user would do it.
                dialog->findChild<QAction *>(QStringLiteral("acSavePdf"))->trigger();
                return 0;
            });
            ReportPrinting::preview(nullptr, data, QStringLiteral("کارکرد-m.ahmadi-1402-01.pdf"));
            ReportPrinting::setFileNamePrompt({});
        }
        QCOMPARE(pages, 3);
        // Most of the screen, the page at its width.
        QCOMPARE(size, ReportPrinting::previewSize(nullptr));
        // The dialog's size is what previewSize gives, and the page is zoomed to its width.
        QCOMPARE(zoom, QPrintPreviewWidget::FitToWidth);
        // The offered name is the one passed to preview().
        QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("کارکرد-m.ahmadi-1402-01.pdf"));
        // One message is shown, naming the saved file.
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY2(messages.lastText().contains(pdf), qPrintable(messages.lastText()));
        QVERIFY(bytesOf(pdf).startsWith("%PDF"));
        // Only saved.pdf matches, hidden files included, so no temporary file is left beside it.
        QCOMPARE(QDir(program.path()).entryList({QStringLiteral("saved.pdf*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("saved.pdf")});
        // Clears the override, since this class has no cleanup slot to do it.
        ReportFolders::setProgramFolderForTesting(QString());
    }
};

// QTEST_MAIN creates a QApplication, which the designer's widgets need.
QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
