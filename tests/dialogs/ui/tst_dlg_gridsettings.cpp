// The grid column settings dialog: nothing reaches the grid before OK, OK
// rebuilds the columns from the dialog, hidden columns can come back.
// Run with DORV_SHOT_DIR=<folder> to save a picture of the dialog there.
#include "data/persistentquery.h"
#include "dialogs/picklistmodel.h"
#include "dialogs/ui/colorbox.h"
#include "dialogs/ui/dbgrid.h"
#include "dialogs/ui/zvqsdbg.h"
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"

#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Fixture that loads a pick-list model from a fixed query and shows it in a DbGrid. cw is the
// character width the settings dialog uses to turn its width text into pixels: a width of 15 in
// the dialog comes back as cw * 15 + 4 pixels.
struct Grid {
    PickListModel rows;
    DbGrid grid;
    // Read from a fresh settings dialog, so the pixel widths below match what the dialog computes.
    int cw = TfmZVQSetDbGrid().charWidth();

    explicit Grid(bool withFields = true)
    {
        // With withFields false the loader returns an empty Result, so the grid has no columns at
        // all (see gridWithoutColumns).
        PersistentQuery q([withFields] {
            if (!withFields)
                return PersistentQuery::Result{};
            // Three fields, A, B and C, with two rows.
            return PersistentQuery::Result{{u"A"_s, u"B"_s, u"C"_s},
                                           {{1, u"x"_s, u"p"_s}, {2, u"y"_s, u"q"_s}}};
        });
        q.open();
        rows.load(q);
        grid.setDataModel(&rows);
        // Columns are read back after setDataModel and then given titles and widths. Each width is
        // an exact character step (cw * n + 4), so an unchanged dialog writes the same pixels
        // back.
        QList<GridColumn> cols = grid.columns();
        if (withFields) {
            cols[0].titleCaption = u"عنوان الف"_s;
            cols[0].width = cw * 10 + 4;
            cols[1].titleCaption = u"عنوان ب"_s;
            cols[1].width = cw * 12 + 4;
            cols[2].titleCaption = u"عنوان ج"_s;
            cols[2].width = cw * 8 + 4;
        }
        grid.setColumns(cols);
    }
    // Reads the header through the grid's model, so it reports what the grid shows, not what the
    // open dialog holds.
    QVariant title(int column, int role = Qt::DisplayRole) const
    {
        return grid.model()->headerData(column, Qt::Horizontal, role);
    }
    // Reads row 0 for a role such as font, background or alignment.
    QVariant cell(int column, int role) const { return grid.model()->index(0, column).data(role); }
};

// Looks a dialog widget up by object name; findChild gives nullptr when no widget has that name.
template <class T> T *child(QDialog *dlg, const char *name)
{
    return dlg->findChild<T *>(QString::fromLatin1(name));
}

// Presses a TWSpeedButton found by name, such as btnOk, btnCancel or a font button.
void click(QDialog *dlg, const char *button) { child<TWSpeedButton>(dlg, button)->click(); }

// Every kind of edit, on the second column.
void editSecondColumn(QDialog *dlg)
{
    // The row is selected first because the edits that follow go to whichever column is current.
    child<QListWidget>(dlg, "clbFields")->setCurrentRow(1);
    child<QLineEdit>(dlg, "edTitleCaption")->setText(u"تازه"_s);
    child<QComboBox>(dlg, "cbTitleAlignment")->setCurrentIndex(taCenter);
    auto *titleColor = child<ColorBox>(dlg, "ColorTitle");
    // The colour is chosen by its listed text; okAppliesEveryEdit expects it back as Qt::red.
    titleColor->setCurrentIndex(titleColor->findText(u"قرمز"_s));
    child<QComboBox>(dlg, "cbDataAlignment")->setCurrentIndex(taLeftJustify);
    auto *dataColor = child<ColorBox>(dlg, "ColorData");
    // Expected back as Qt::yellow in the data cells.
    dataColor->setCurrentIndex(dataColor->findText(u"زرد"_s));
    click(dlg, "WSpeedButton2"); // the data font, through the scripted font dialog
    // 15 characters, which becomes cw * 15 + 4 pixels after OK.
    child<QLineEdit>(dlg, "edWidth")->setText(u"15"_s);
    // Unchecking the third column's item hides grid column 2 once OK is pressed.
    child<QListWidget>(dlg, "clbFields")->item(2)->setCheckState(Qt::Unchecked);
}

// Drives the settings dialog with `run`; a font dialog opened meanwhile picks
// an installed face (the install script's Noto Sans Arabic UI) at 14 bold.
ModalRunner settingsRunner(std::function<void(QDialog *)> run)
{
    // One runner answers every modal dialog opened while it is installed. A QFontDialog is
    // accepted at once with the font set here; any other dialog goes to run, and its result()
    // becomes the modal outcome.
    return [run](QDialog *d) {
        if (auto *fonts = qobject_cast<QFontDialog *>(d)) {
            QFont f(u"Noto Sans Arabic UI"_s, 14);
            f.setBold(true);
            fonts->setCurrentFont(f);
            // Returning Accepted is what makes the settings dialog take the font just set.
            return int(QDialog::Accepted);
        }
        // run is expected to close the dialog through btnOk or btnCancel, so result() reflects
        // that button.
        run(d);
        return d->result();
    };
}
} // namespace

class TestGridSettings : public QObject {
    Q_OBJECT
private slots:
    // Applies the application look once, before any dialog in these tests is built.
    void initTestCase() { DorvApplication::setupLook(); }

    void cancelChangesNothing()
    {
        Grid g;
        const QList<GridColumn> before = g.grid.columns();
        // The script answers each Execute made while it is in scope. The grid-less Execute just
        // below expects false.
        ModalScript script(settingsRunner([](QDialog *dlg) {
            editSecondColumn(dlg);
            click(dlg, "btnCancel");
        }));
        QVERIFY(!TZVQSetDBGride(nullptr).Execute()); // no grid: nothing to show
        TZVQSetDBGride settings;
        settings.setDbGrid(&g.grid);
        QVERIFY(!settings.Execute());
        // Cancel after every kind of edit must leave the column list equal to the snapshot,
        // including the hidden state checked next.
        QCOMPARE(g.grid.columns(), before);
        QVERIFY(!g.grid.isColumnHidden(2));
    }

    void okAppliesEveryEdit()
    {
        Grid g;
        QString titleWhileOpen;
        // The title is read inside the script, while the dialog is still open, to prove edits are
        // not pushed to the grid live.
        ModalScript script(settingsRunner([&](QDialog *dlg) {
            editSecondColumn(dlg);
            titleWhileOpen = g.title(1).toString();
            click(dlg, "btnOk");
        }));
        TZVQSetDBGride settings;
        settings.setDbGrid(&g.grid);
        QVERIFY(settings.Execute());
        QCOMPARE(titleWhileOpen, u"عنوان ب"_s); // nothing changed before OK
        QCOMPARE(g.title(1).toString(), u"تازه"_s);
        QCOMPARE(g.title(1, Qt::TextAlignmentRole).value<Qt::Alignment>(), qtAlignment(taCenter));
        QCOMPARE(g.title(1, Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        QCOMPARE(g.cell(1, Qt::TextAlignmentRole).value<Qt::Alignment>(), qtAlignment(taLeftJustify));
        QCOMPARE(g.cell(1, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
        const QFont font = g.cell(1, Qt::FontRole).value<QFont>();
        QCOMPARE(font.pointSize(), 14);
        QVERIFY(font.bold());
        // 15 characters typed in edWidth: cw * 15 + 4 pixels.
        QCOMPARE(g.grid.columnWidth(1), g.cw * 15 + 4);
        QVERIFY(g.grid.isColumnHidden(2));
        // The other columns are as they were.
        QCOMPARE(g.title(0).toString(), u"عنوان الف"_s);
        // Column 0 keeps its cw * 10 + 4 width.
        QCOMPARE(g.grid.columnWidth(0), g.cw * 10 + 4);
    }

    // The font dialog starts on the face the column is drawn in (Tahoma is a
    // substitution here, not an installed family), and OK without a change
    // leaves the font as it was, not bold or italic.
    void fontDialogOpensOnTheColumnFont_data()
    {
        // Each row names the button that opens the font dialog, and whether the title font or the
        // data font is compared.
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("title");
        QTest::newRow("title font") << QByteArray("WSpeedButton1") << true;
        QTest::newRow("data font") << QByteArray("WSpeedButton2") << false;
    }
    void fontDialogOpensOnTheColumnFont()
    {
        QFETCH(QByteArray, button);
        QFETCH(bool, title);
        Grid g;
        const QList<GridColumn> before = g.grid.columns();
        // Column 0 is compared because the dialog opens with the first column current.
        const QFont columnFont = title ? before.at(0).titleFont : before.at(0).font;
        QFont offered;
        ModalScript script([&](QDialog *d) {
            if (auto *fonts = qobject_cast<QFontDialog *>(d)) {
                fonts->show(); // the lists settle as they would on screen
                offered = fonts->currentFont();
                // A picture is saved only for the title-font row, and only when the window is
                // actually exposed.
                if (const QString dir = qEnvironmentVariable("DORV_SHOT_DIR"); !dir.isEmpty() && title
                    && QTest::qWaitForWindowExposed(fonts))
                    fonts->grab().save(QDir(dir).filePath(u"font-dialog.png"_s));
                fonts->hide();
                return int(QDialog::Accepted);
            }
            click(d, button.constData());
            click(d, "btnOk");
            return d->result();
        });
        TZVQSetDBGride settings;
        settings.setDbGrid(&g.grid);
        QVERIFY(settings.Execute());
        // QFontInfo resolves the requested font to the face actually drawn, so a substituted
        // family is compared by what is used, not by the name asked for.
        const QFontInfo drawn(columnFont);
        QCOMPARE(offered.family(), drawn.family());
        QCOMPARE(offered.bold(), drawn.bold());
        QCOMPARE(offered.italic(), drawn.italic());
        QCOMPARE(offered.pointSize(), drawn.pointSize());
        // Accepting the font unchanged leaves every column as it was.
        QCOMPARE(g.grid.columns(), before);
    }

    void okWithoutChangesKeepsTheColumns()
    {
        Grid g;
        // A width between two character steps comes back at the lower step.
        QList<GridColumn> cols = g.grid.columns();
        // Example with cw = 7: 12 * 7 + 4 + 6 = 94 pixels. The dialog shows this as 12 characters
        // and writes back 88.
        cols[1].width = g.cw * 12 + 4 + g.cw - 1;
        g.grid.setColumns(cols);
        QList<GridColumn> expected = g.grid.columns();
        expected[1].width = g.cw * 12 + 4;
        ModalScript script(settingsRunner([](QDialog *dlg) {
            if (const QString dir = qEnvironmentVariable("DORV_SHOT_DIR"); !dir.isEmpty()) {
                dlg->show();
                if (QTest::qWaitForWindowExposed(dlg))
                    dlg->grab().save(QDir(dir).filePath(u"column-settings.png"_s));
            }
            // OK without touching any field.
            click(dlg, "btnOk");
        }));
        TZVQSetDBGride settings;
        settings.setDbGrid(&g.grid);
        QVERIFY(settings.Execute());
        // Everything except column 1's width comes back equal.
        QCOMPARE(g.grid.columns(), expected);
    }

    void hiddenColumnCanBeShownAgain()
    {
        Grid g;
        // The same settings object runs twice, so the second run starts from the grid the first
        // one left.
        TZVQSetDBGride settings;
        settings.setDbGrid(&g.grid);
        {
            // The inner scope ends the first script before the second one is installed.
            ModalScript script(settingsRunner([](QDialog *dlg) {
                child<QListWidget>(dlg, "clbFields")->item(0)->setCheckState(Qt::Unchecked);
                click(dlg, "btnOk");
            }));
            QVERIFY(settings.Execute());
        }
        QVERIFY(g.grid.isColumnHidden(0));
        // Hiding a column keeps its title.
        QCOMPARE(g.title(0).toString(), u"عنوان الف"_s);
        Qt::CheckState shownAs = Qt::Checked;
        {
            ModalScript script(settingsRunner([&](QDialog *dlg) {
                QListWidgetItem *item = child<QListWidget>(dlg, "clbFields")->item(0);
                // The check state is recorded as the dialog opens, before the item is checked
                // again.
                shownAs = item->checkState();
                item->setCheckState(Qt::Checked);
                click(dlg, "btnOk");
            }));
            QVERIFY(settings.Execute());
        }
        QCOMPARE(shownAs, Qt::Unchecked);
        QVERIFY(!g.grid.isColumnHidden(0));
        // The width held while the column was hidden comes back with it.
        QCOMPARE(g.grid.columnWidth(0), g.cw * 10 + 4);
    }

    void titleEditShowsInTheListAtOnce()
    {
        Grid g;
        ModalScript script(settingsRunner([](QDialog *dlg) {
            auto *list = child<QListWidget>(dlg, "clbFields");
            auto *caption = child<QLineEdit>(dlg, "edTitleCaption");
            // The caption is typed key by key, so the list item follows the edit's text changes as
            // they happen.
            list->setCurrentRow(2);
            caption->clear();
            QTest::keyClicks(caption, u"New"_s);
            QCOMPARE(list->item(2)->text(), u"New"_s);
            // Switching to another row and back shows the typed caption is kept for its column,
            // not just left in the edit.
            list->setCurrentRow(0);
            QCOMPARE(caption->text(), u"عنوان الف"_s);
            list->setCurrentRow(2);
            QCOMPARE(caption->text(), u"New"_s);
            click(dlg, "btnOk");
        }));
        TZVQSetDBGride settings;
        settings.setDbGrid(&g.grid);
        QVERIFY(settings.Execute());
        QCOMPARE(g.title(2).toString(), u"New"_s);
    }

    void widthThatIsNotANumberGivesTheDefault()
    {
        Grid g;
        ModalScript script(settingsRunner([](QDialog *dlg) {
            // A width text that is not a number.
            child<QLineEdit>(dlg, "edWidth")->setText(u"wide"_s);
            click(dlg, "btnOk");
        }));
        TZVQSetDBGride settings;
        settings.setDbGrid(&g.grid);
        QVERIFY(settings.Execute());
        // Column 0 is current when the dialog opens, so the bad width lands there and falls back
        // to the grid's defaultWidth for that column.
        QCOMPARE(g.grid.columnWidth(0), g.grid.defaultWidth(g.grid.columns().at(0)));
    }

    void gridWithoutColumns()
    {
        Grid g(false);
        int items = -1;
        ModalScript script(settingsRunner([&](QDialog *dlg) {
            // The list is counted while the dialog is open; a grid with no fields gives no items.
            items = child<QListWidget>(dlg, "clbFields")->count();
            click(dlg, "btnOk");
        }));
        TZVQSetDBGride settings;
        settings.setDbGrid(&g.grid);
        QVERIFY(settings.Execute());
        QCOMPARE(items, 0);
        // OK on an empty list leaves the grid with no columns.
        QVERIFY(g.grid.columns().isEmpty());
    }
};

QTEST_MAIN(TestGridSettings)
#include "tst_dlg_gridsettings.moc"
