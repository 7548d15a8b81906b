// The report designer offscreen: a field dragged onto a band, arrows and the
// mouse on the 1 mm grid, undo and redo, save and reload, save refusing an
// unknown field, closing without saving; and the print preview.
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
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {
QString defaultTemplatePath() { return QStringLiteral(DORV_SOURCE_DIR "/reports/Default Reports/RepTimeSheet.rtm"); }

QByteArray bytesOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the default template in a folder of the test's own.
struct Fixture {
    QTemporaryDir dir;
    QString file;
    ReportData data = EngineFixture::month(3, 10);
    Fixture()
    {
        file = dir.filePath(QStringLiteral("RepTimeSheet.rtm"));
        QFile::copy(defaultTemplatePath(), file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }
    std::unique_ptr<TfrmReportDesigner> open()
    {
        auto d = std::make_unique<TfrmReportDesigner>(nullptr, file, TemplateIO::read(file), data);
        d->show();
        return d;
    }
};

// Drags a tree field onto the canvas at a scene point, as a drop would deliver it.
bool dropField(TfrmReportDesigner &d, const QString &expression, const QPointF &scene)
{
    auto *tree = d.findChild<DesignerFieldTree *>(QStringLiteral("FieldTree"));
    QTreeWidgetItem *item = tree->findExpression(expression);
    if (!item)
        return false;
    std::unique_ptr<QMimeData> mime(tree->mimeData({item}));
    QWidget *viewport = d.canvas()->viewport();
    const QPoint at = d.canvas()->mapFromScene(scene);
    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    if (!move.isAccepted())
        return false;
    QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return drop.isAccepted();
}
}

class TestDesigner : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        DorvApplication::setupLook();
    }

    void dragFieldOntoBandThenUndoRedo()
    {
        Fixture f;
        auto d = f.open();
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
        QCOMPARE(added.geometry.height(), 5.0);
        QCOMPARE(d->selection(), (DesignerSelection{day, before}));
        QVERIFY(d->isModified());
        // Outside the page nothing is dropped.
        QVERIFY(!dropField(*d, QStringLiteral("plMaster.Tozihat"), QPointF(band.right() + 30, band.top())));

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
        d->canvas()->setFocus();
        // Right to left: Left moves away from the right edge (x grows), Down moves down.
        QTest::keyClick(d->canvas(), Qt::Key_Left);
        QTest::keyClick(d->canvas(), Qt::Key_Left);
        QTest::keyClick(d->canvas(), Qt::Key_Down);
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start.translated(2, 1));
        QTest::keyClick(d->canvas(), Qt::Key_Right);
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start.translated(1, 1));
        // Shift widens towards the left and grows downwards.
        QTest::keyClick(d->canvas(), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(d->canvas(), Qt::Key_Down, Qt::ShiftModifier);
        const QRectF grown = d->editedTemplate().bands.at(title).items.at(0).geometry;
        QCOMPARE(grown, QRectF(start.x() + 1, start.y() + 1, start.width() + 1, start.height() + 1));
        // The moves on one item are one undo step, the resizes another.
        QCOMPARE(d->undoStack()->count(), 2);
        d->undoStack()->undo();
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start.translated(1, 1));
        d->undoStack()->undo();
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start);
        d->undoStack()->redo();
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).geometry, start.translated(1, 1));
        Messages::Script answers;
        answers.answers = {true};
        d->done(QDialog::Rejected);
    }

    void mouseDragMovesOnTheGrid()
    {
        Fixture f;
        auto d = f.open();
        d->resize(1400, 900);
        const int header = d->bandIndex(BandKind::PageHeader);
        const QRectF r = d->itemSceneRect(header, 1);
        d->canvas()->centerOn(r.center());
        QWidget *viewport = d->canvas()->viewport();
        const QPoint from = d->canvas()->mapFromScene(r.center());
        // 10.3 mm to the left and 0.9 mm down: 10 mm and 1 mm on the grid.
        const QPoint to = from + QPoint(qRound(-10.3 * TfrmReportDesigner::kScale), qRound(0.9 * TfrmReportDesigner::kScale));
        const QRectF g = d->editedTemplate().bands.at(header).items.at(1).geometry;
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
        QCOMPARE(d->selection(), (DesignerSelection{header, 1}));
        QCOMPARE(d->editedTemplate().bands.at(header).items.at(1).geometry, g.translated(10, 1));
        d->undoStack()->undo();
        QCOMPARE(d->editedTemplate().bands.at(header).items.at(1).geometry, g);
        QCOMPARE(d->itemSceneRect(header, 1), r);

        // A click on a band's strip selects the band; its height is set in the panel.
        const int title = d->bandIndex(BandKind::Title);
        const QRectF titleBand = d->bandSceneRect(title);
        d->canvas()->centerOn(titleBand.center());
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier,
                          d->canvas()->mapFromScene(QPointF(titleBand.right() - 60, titleBand.top() - 5)));
        QCOMPARE(d->selection(), (DesignerSelection{title, -1}));
        auto *height = d->findChild<QDoubleSpinBox *>(QStringLiteral("pBandHeight"));
        QVERIFY(height->isEnabled());
        height->setValue(20);
        emit height->editingFinished();
        QCOMPARE(d->editedTemplate().bands.at(title).height, 20.0);
        QCOMPARE(d->bandSceneRect(header).top(), titleBand.bottom() + 5 * TfrmReportDesigner::kScale + 5 * TfrmReportDesigner::kScale);
        d->undoStack()->undo();
        QCOMPARE(d->editedTemplate().bands.at(title).height, 15.0);
    }

    void pageSetup()
    {
        Fixture f;
        auto d = f.open();
        auto *landscape = d->findChild<QCheckBox *>(QStringLiteral("pLandscape"));
        auto *right = d->findChild<QDoubleSpinBox *>(QStringLiteral("pMarginRight"));
        const double width = d->bandSceneRect(0).width();
        landscape->setChecked(true);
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
        QCOMPARE(d->editedTemplate().margins.top(), 100.0);
        bottom->setValue(100);
        emit bottom->editingFinished();
        QCOMPARE(d->editedTemplate().margins.bottom(), 10.0);
        QCOMPARE(bottom->value(), 10.0);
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
        d->addField(day, QStringLiteral("{plMaster.EdariHour}"), QPointF(50, 0));
        d->select({day, 0});
        QTest::keyClick(d->canvas(), Qt::Key_Down);
        // A line and a box from the toolbar, in the band that is selected.
        const int summary = d->bandIndex(BandKind::Summary);
        d->select({summary, -1});
        d->findChild<QAction *>(QStringLiteral("acAddLine"))->trigger();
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
        ReportPrinting::setFileNamePrompt([&](QWidget *, const QString &, const QString &, const QString &) { return offered; });
        d->select({d->bandIndex(BandKind::Title), -1});
        QVERIFY(d->addImage());
        const ReportItem image = d->editedTemplate().bands.at(d->bandIndex(BandKind::Title)).items.last();
        QCOMPARE(image.kind, ItemKind::Image);
        QCOMPARE(image.geometry.size(), QSizeF(30, 15)); // the band's 15 mm, in the image's proportions
        QCOMPARE(QImage::fromData(image.image).size(), QSize(40, 20));
        offered = f.file; // a template, not an image
        {
            Messages::Script script;
            QVERIFY(!d->addImage());
            QCOMPARE(script.shown.size(), 1);
        }
        ReportPrinting::setFileNamePrompt({});
        QVERIFY(d->save());
        QVERIFY(!d->isModified());
        const ReportTemplate reloaded = TemplateIO::read(f.file);
        QVERIFY(reloaded == d->savedForm());
        QCOMPARE(reloaded.band(BandKind::Day)->items.last().text, QStringLiteral("{plMaster.EdariHour}"));
        QCOMPARE(reloaded.band(BandKind::Summary)->items.at(reloaded.band(BandKind::Summary)->items.size() - 2).kind, ItemKind::Line);
        QCOMPARE(reloaded.band(BandKind::Title)->items.last().image, image.image);
        // Absent bands stay absent in the file.
        QVERIFY(!reloaded.band(BandKind::DayFooter));
        // Save as: another file, the first left as saved.
        const QByteArray saved = bytesOf(f.file);
        ReportPrinting::setFileNamePrompt([&](QWidget *, const QString &, const QString &, const QString &) {
            return f.dir.filePath(QStringLiteral("Other.rtm"));
        });
        d->nudge(0, 1, false);
        QVERIFY(d->saveAs());
        ReportPrinting::setFileNamePrompt({});
        QCOMPARE(bytesOf(f.file), saved);
        QVERIFY(TemplateIO::read(f.dir.filePath(QStringLiteral("Other.rtm"))) == d->savedForm());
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
        text->setText(QStringLiteral("{plMaster.Salary}"));
        emit text->editingFinished();
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).text, QStringLiteral("{plMaster.Salary}"));
        // Other properties of the panel land on the item, one undo step each.
        auto *fill = d->findChild<QComboBox *>(QStringLiteral("pFill"));
        fill->setCurrentIndex(fill->findData(QStringLiteral("#d9d9d9")));
        emit fill->activated(fill->currentIndex());
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).fill, QColor(QStringLiteral("#d9d9d9")));
        auto *digits = d->findChild<QComboBox *>(QStringLiteral("pDigits"));
        digits->setCurrentIndex(1);
        emit digits->activated(1);
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).digits, ItemDigits::Latin);
        QCOMPARE(d->editedTemplate().bands.at(title).items.at(0).bold, true); // untouched
        QCOMPARE(d->undoStack()->count(), 3);
        // The live preview says what is wrong instead of drawing.
        d->previewImage();
        auto *error = d->findChild<QLabel *>(QStringLiteral("PreviewError"));
        QVERIFY(error->text().contains(QStringLiteral("plMaster.Salary")));
        Messages::Script script;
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
            d->done(QDialog::Rejected);
            QVERIFY(script.shown.isEmpty()); // nothing changed: no question
            QVERIFY(!d->isVisible());
        }
        {
            Messages::Script script; // answers No
            auto d = f.open();
            d->nudge(0, 1, false);
            d->select({d->bandIndex(BandKind::Title), 0});
            d->nudge(0, 1, false);
            d->done(QDialog::Rejected);
            QCOMPARE(script.shown.size(), 1);
            QCOMPARE(script.shown.first().defaultButton, Messages::Default::No);
            QVERIFY(d->isVisible());
            script.answers = {true};
            d->done(QDialog::Rejected);
            QVERIFY(!d->isVisible());
        }
        QCOMPARE(bytesOf(f.file), original);
        // Its window preferences live in the user's configuration folder.
        QVERIFY(TfrmReportDesigner::preferencesFile().startsWith(
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)));
        QVERIFY(QFile::exists(TfrmReportDesigner::preferencesFile()));
    }

    void designAndPreviewLoadTheLookedUpTemplate()
    {
        QTemporaryDir program;
        ReportFolders::setProgramFolderForTesting(program.path());
        const ReportData data = EngineFixture::month(3, 31);
        // No template anywhere: the error names the file, and no window opens.
        int opened = 0;
        {
            ModalScript s([&](QDialog *) { return ++opened, 0; });
            QVERIFY_THROWS_EXCEPTION(TemplateError, ReportPrinting::design(nullptr, data));
            QVERIFY_THROWS_EXCEPTION(TemplateError, ReportPrinting::preview(nullptr, data));
        }
        QCOMPARE(opened, 0);

        QDir(program.path()).mkpath(QStringLiteral("Default Reports"));
        QVERIFY(QFile::copy(defaultTemplatePath(), program.filePath(QStringLiteral("Default Reports/RepTimeSheet.rtm"))));
        QString designedFile;
        {
            ModalScript s([&](QDialog *dialog) {
                designedFile = static_cast<TfrmReportDesigner *>(dialog)->fileName();
                return 0;
            });
            ReportPrinting::design(nullptr, data);
        }
        QCOMPARE(QDir::cleanPath(designedFile), QDir::cleanPath(program.filePath(QStringLiteral("Default Reports/RepTimeSheet.rtm"))));

        int pages = 0;
        const QString pdf = program.filePath(QStringLiteral("saved.pdf"));
        {
            ReportPrinting::setFileNamePrompt([&](QWidget *, const QString &, const QString &, const QString &) { return pdf; });
            ModalScript s([&](QDialog *dialog) {
                auto *preview = dialog->findChild<QPrintPreviewWidget *>();
                preview->updatePreview();
                pages = preview->pageCount();
                dialog->findChild<QAction *>(QStringLiteral("acSavePdf"))->trigger();
                return 0;
            });
            ReportPrinting::preview(nullptr, data);
            ReportPrinting::setFileNamePrompt({});
        }
        QCOMPARE(pages, 3);
        QVERIFY(bytesOf(pdf).startsWith("%PDF"));
        ReportFolders::setProgramFolderForTesting(QString());
    }
};

QTEST_MAIN(TestDesigner)
#include "tst_designer.moc"
