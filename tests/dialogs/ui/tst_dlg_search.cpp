// The search-and-pick dialog: the filter rule, what is listed, the start row,
// the ways to confirm and to cancel, and the caller's query after each of them.
#include "data/persistentquery.h"
#include "dialogs/picklistmodel.h"
#include "dialogs/ui/dbgrid.h"
#include "dialogs/ui/searchindataset.h"
#include "dialogs/ui/zvqdbnavigator.h"
#include "dialogs/ui/zvqsdbg.h"
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Titles of the two visible fields. Tests compare grid headers, field-menu entries and caption
// buttons against them.
const QString kTitleCode = QStringLiteral("کد");
const QString kTitleName = QStringLiteral("نام");

// ID and Secret are hidden, Code and Name listed.
PersistentQuery peopleQuery(QList<QVariantList> *rows = nullptr)
{
    // Codes differ in case and in where "ab" falls, row 5 has a null code, and "Ali" and "Reza"
    // each appear in two names. The list is static so the pointer the loader captures stays valid
    // after this function returns.
    static QList<QVariantList> defaults{
        {1, QStringLiteral("ab"), QStringLiteral("Ali"), QStringLiteral("s1")},
        {2, QStringLiteral("xaby"), QStringLiteral("Reza"), QStringLiteral("s2")},
        {3, QStringLiteral("Ab"), QStringLiteral("Sara"), QStringLiteral("s3")},
        {4, QStringLiteral("abc"), QStringLiteral("Ali Reza"), QStringLiteral("s4")},
        {5, QVariant(), QStringLiteral("ab"), QStringLiteral("s5")},
    };
    // A caller's list is read again at each open, so rows added between opens show after a refresh
    // (navigatorMovesAndRefreshes).
    QList<QVariantList> *source = rows ? rows : &defaults;
    PersistentQuery q([source] {
        return PersistentQuery::Result{
            {QStringLiteral("id"), QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("secret")}, *source};
    });
    // Each field gives a name, a title, a width in characters and, for ID and Secret, false so
    // they are hidden. Widths 10 and 20 become 60 and 120 pixels in the grid.
    q.setFields({{QStringLiteral("ID"), {}, 5, false},
                 {QStringLiteral("Code"), kTitleCode, 10},
                 {QStringLiteral("Name"), kTitleName, 20},
                 {QStringLiteral("Secret"), QStringLiteral("S"), 10, false}});
    return q;
}

// The keys of the rows the list shows, in list order.
QList<int> shownKeys(TfmSearchInDataSet *dlg)
{
    // Each listed row is mapped back to its source row and its ID is read there, so keys come out
    // in list order, after any sort or filter.
    QList<int> keys;
    const int id = dlg->pickList()->fieldIndex(QStringLiteral("ID"));
    for (int r = 0; r < dlg->filteredList()->rowCount(); ++r)
        keys << dlg->pickList()->value(dlg->filteredList()->sourceRow(r), id).toInt();
    return keys;
}

// Hidden columns are skipped, so ID and Secret never appear.
QStringList gridTitles(DbGrid *grid)
{
    QStringList titles;
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (!grid->isColumnHidden(c))
            titles << grid->model()->headerData(c, Qt::Horizontal).toString();
    }
    return titles;
}

// Action texts in menu order.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    return texts;
}

// Reads ID of the current row; a null ID gives 0 through toInt.
int currentKey(TfmSearchInDataSet *dlg) { return dlg->currentValue(QStringLiteral("ID")).toInt(); }

// Owns the dialog and the query it shows. The query is a member, so the address handed to
// setDataSet stays fixed while the fixture lives.
struct Dialog {
    std::unique_ptr<TfmSearchInDataSet> dlg{new TfmSearchInDataSet};
    PersistentQuery query;
    explicit Dialog(PersistentQuery q) : query(std::move(q))
    {
        dlg->setDataSet(&query);
        dlg->FormShow();
    }
    template <class T> T *child(const char *name) const { return dlg->findChild<T *>(QString::fromLatin1(name)); }
};

// Only warns when the window is not exposed, so the checks that follow still run and report.
void showAndWait(QDialog *dlg)
{
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg))
        qWarning("dialog not exposed");
}
} // namespace

class TestSearchDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    // Per row: the text and options for each search field, And or Or, and the keys expected in
    // list order.
    void filterRule_data()
    {
        QTest::addColumn<QString>("text1");
        QTest::addColumn<bool>("anywhere1");
        QTest::addColumn<bool>("whole1");
        QTest::addColumn<QString>("text2");
        QTest::addColumn<bool>("anywhere2");
        QTest::addColumn<bool>("useOr");
        QTest::addColumn<QList<int>>("keys");
        const QString none;
        // Empty texts pass all five rows.
        QTest::newRow("empty texts") << none << true << false << none << true << false << QList<int>{1, 2, 3, 4, 5};
        // "ab" anywhere in Code, case kept: ab, xaby and abc give 1, 2 and 4, and "Ab" (row 3) is
        // left out.
        QTest::newRow("anywhere, case-sensitive") << u"ab"_s << true << false << none << true << false
                                                  << QList<int>{1, 2, 4};
        QTest::newRow("capital only matches capital") << u"Ab"_s << true << false << none << true << false
                                                      << QList<int>{3};
        // Only codes starting with "ab": ab (1) and abc (4).
        QTest::newRow("at the start") << u"ab"_s << false << false << none << true << false << QList<int>{1, 4};
        // With whole value checked, only the code exactly "ab" (row 1) passes, even with anywhere
        // on.
        QTest::newRow("whole value wins over anywhere") << u"ab"_s << true << true << none << true << false
                                                        << QList<int>{1};
        // The trailing space is kept, so no code matches.
        QTest::newRow("no trimming") << u"ab "_s << true << false << none << true << false << QList<int>{};
        // Row 5's null code is read as empty text, so "a" skips it without error; "Ab" is left out
        // by case.
        QTest::newRow("null reads as empty text") << u"a"_s << true << false << none << true << false
                                                  << QList<int>{1, 2, 4};
        // And: Code holds "ab" and Name holds "Ali", giving Ali (1) and Ali Reza (4).
        QTest::newRow("and: both must match") << u"ab"_s << true << false << u"Ali"_s << true << false
                                              << QList<int>{1, 4};
        QTest::newRow("and: first matches nothing") << u"zz"_s << true << false << u"Ali"_s << true << false
                                                    << QList<int>{};
        // An empty first text passes every row under And, so Name holding "Reza" decides: 2 and 4.
        QTest::newRow("and: first empty, second decides") << none << true << false << u"Reza"_s << true << false
                                                          << QList<int>{2, 4};
        // Name starting with "Ali": 1 and 4.
        QTest::newRow("second at the start") << none << true << false << u"Ali"_s << false << false
                                             << QList<int>{1, 4};
        // Or: Code holds "Ab" (3) or Name holds "Reza" (2, 4).
        QTest::newRow("or: either matches") << u"Ab"_s << true << false << u"Reza"_s << true << true
                                            << QList<int>{2, 3, 4};
        // Under Or an empty first text counts as a match, so every row passes whatever the second
        // text is.
        QTest::newRow("or: first empty lets every row through") << none << true << false << u"zzz"_s << true << true
                                                                << QList<int>{1, 2, 3, 4, 5};
        // Under Or an empty second text passes nothing, so the result rests on "zz", which matches
        // no code.
        QTest::newRow("or: second empty imposes nothing") << u"zz"_s << true << false << none << true << true
                                                          << QList<int>{};
    }
    void filterRule()
    {
        QFETCH(QString, text1);
        QFETCH(bool, anywhere1);
        QFETCH(bool, whole1);
        QFETCH(QString, text2);
        QFETCH(bool, anywhere2);
        QFETCH(bool, useOr);
        QFETCH(QList<int>, keys);
        Dialog d(peopleQuery());
        // The first two visible fields, Code and Name, are the default search fields.
        QCOMPARE(d.dlg->searchField1(), u"Code"_s);
        QCOMPARE(d.dlg->searchField2(), u"Name"_s);
        // Every box and text is set the way a user would; each change filters again.
        d.child<QCheckBox>("cbxSearchField1")->setChecked(anywhere1);
        d.child<QCheckBox>("cbxOnlySearchField1")->setChecked(whole1);
        d.child<QCheckBox>("cbxSearchField2")->setChecked(anywhere2);
        // click rather than setChecked, so the And/Or change reaches the dialog as a user's would.
        d.child<QRadioButton>(useOr ? "rgOr" : "rgAnd")->click();
        d.child<QLineEdit>("edSearchStr1")->setText(text1);
        d.child<QLineEdit>("edSearchStr2")->setText(text2);
        QCOMPARE(shownKeys(d.dlg.get()), keys);
        // Going back to empty texts shows every row again.
        d.child<QLineEdit>("edSearchStr1")->clear();
        d.child<QLineEdit>("edSearchStr2")->clear();
        QCOMPARE(shownKeys(d.dlg.get()).size(), 5);
    }

    // A Persian keyboard types ی and ک, stored names may hold the Arabic ي and
    // ك, a zero-width non-joiner or Persian digits: the search sees one letter.
    void persianFormsAreOneLetter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QList<int>>("keys");
        QTest::newRow("Persian yeh finds Arabic yeh") << u"مری"_s << false << QList<int>{1};
        QTest::newRow("Arabic yeh finds Persian yeh") << u"علي"_s << false << QList<int>{3};
        QTest::newRow("keheh finds Arabic kaf") << u"کریمی"_s << false << QList<int>{2};
        QTest::newRow("whole value across forms") << u"مریم"_s << true << QList<int>{1};
        QTest::newRow("non-joiner ignored in the value") << u"میخواهم"_s << false << QList<int>{4};
        QTest::newRow("non-joiner ignored in the text") << u"می‌خ"_s << false << QList<int>{4};
        QTest::newRow("Persian digits") << u"۱۴۰۲"_s << false << QList<int>{5};
        QTest::newRow("Arabic-Indic digits") << u"١٤٠٢"_s << false << QList<int>{5};
        QTest::newRow("other letters still differ") << u"مرین"_s << false << QList<int>{};
    }
    void persianFormsAreOneLetter()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(QList<int>, keys);
        // Codes spelled with Arabic letter forms, a zero-width non-joiner and Latin digits. The
        // Name and Secret values are filler.
        static QList<QVariantList> rows{
            {1, u"مريم"_s, u"a"_s, u"s"_s},                          // مريم, Arabic yeh
            {2, u"كريمي"_s, u"b"_s, u"s"_s},                    // كريمي, Arabic kaf and yeh
            {3, u"علی"_s, u"c"_s, u"s"_s},                                // علی, Persian yeh
            {4, u"می‌خواهم"_s, u"d"_s, u"s"_s}, // می‌خواهم
            {5, u"P1402"_s, u"e"_s, u"s"_s},
        };
        Dialog d(peopleQuery(&rows));
        // The whole-value row checks that both sides are normalised before whole values are
        // compared.
        d.child<QCheckBox>("cbxOnlySearchField1")->setChecked(whole);
        d.child<QLineEdit>("edSearchStr1")->setText(text);
        QCOMPARE(shownKeys(d.dlg.get()), keys);
    }

    void optionsStartAsDesigned()
    {
        Dialog d(peopleQuery());
        showAndWait(d.dlg.get());
        // Defaults: anywhere on for both texts, whole value off for both, And selected.
        QVERIFY(d.child<QCheckBox>("cbxSearchField1")->isChecked());
        QVERIFY(d.child<QCheckBox>("cbxSearchField2")->isChecked());
        QVERIFY(!d.child<QCheckBox>("cbxOnlySearchField1")->isChecked());
        QVERIFY(!d.child<QCheckBox>("cbxOnlySearchField2")->isChecked());
        QVERIFY(d.child<QRadioButton>("rgAnd")->isChecked());
        // The caption buttons keep the form look of every flat button; only their text is blue.
        for (const char *name : {"sbSearch1", "sbSearch2"}) {
            auto *b = d.child<TWSpeedButton>(name);
            QVERIFY(b->border());
            QCOMPARE(b->captionColor(), QColor(Qt::blue));
        }
        // A click on an option's label works its box and filters again.
        d.child<QLineEdit>("edSearchStr1")->setText(u"ab"_s);
        // Label5 belongs to the first field's whole-value box; clicking it checks the box and
        // narrows "ab" to row 1.
        QTest::mouseClick(d.child<QWidget>("Label5"), Qt::LeftButton);
        QVERIFY(d.child<QCheckBox>("cbxOnlySearchField1")->isChecked());
        QCOMPARE(shownKeys(d.dlg.get()), QList<int>{1});
    }

    void hiddenFieldsAreNotListed()
    {
        Dialog d(peopleQuery());
        // Hidden ID and Secret appear in neither the grid nor either field menu.
        QCOMPARE(gridTitles(d.dlg->grid()), (QStringList{kTitleCode, kTitleName}));
        QCOMPARE(menuTexts(d.child<QMenu>("pmnSearchField1")), (QStringList{kTitleCode, kTitleName}));
        QCOMPARE(menuTexts(d.child<QMenu>("pmnSearchField2")), (QStringList{kTitleCode, kTitleName}));
        QCOMPARE(d.child<TWSpeedButton>("sbSearch1")->text(), kTitleCode);
        QCOMPARE(d.child<TWSpeedButton>("sbSearch2")->text(), kTitleName);
        // Widths as the caller's fields give them, six pixels a character.
        QCOMPARE(d.dlg->grid()->columnWidth(0), 60);
        QCOMPARE(d.dlg->grid()->columnWidth(1), 120);
        // A hidden field can still be returned as the key.
        d.dlg->grid()->setCurrentDataRow(2);
        QCOMPARE(currentKey(d.dlg.get()), 3);
    }

    void oneVisibleColumnServesBothSearchFields()
    {
        PersistentQuery q = peopleQuery();
        QList<PersistentField> fields = q.fields();
        // Hiding Code leaves Name as the only visible field.
        fields[1].visible = false; // Code
        q.setFields(fields);
        Dialog d(std::move(q));
        QCOMPARE(gridTitles(d.dlg->grid()), QStringList{kTitleName});
        // Both search fields fall back to the single visible field.
        QCOMPARE(d.dlg->searchField1(), u"Name"_s);
        QCOMPARE(d.dlg->searchField2(), u"Name"_s);
        QCOMPARE(d.child<TWSpeedButton>("sbSearch2")->text(), kTitleName);
        d.child<QLineEdit>("edSearchStr2")->setText(u"Reza"_s);
        // "Reza" in Name: keys 2 and 4.
        QCOMPARE(shownKeys(d.dlg.get()), (QList<int>{2, 4}));
    }

    void fieldMenusChooseGridColumns()
    {
        Dialog d(peopleQuery());
        // "Ali" in Code matches nothing.
        d.child<QLineEdit>("edSearchStr1")->setText(u"Ali"_s);
        QCOMPARE(shownKeys(d.dlg.get()), QList<int>{});
        // Action 1 is Name, the second entry in menu order.
        d.child<QMenu>("pmnSearchField1")->actions().at(1)->trigger();
        QCOMPARE(d.dlg->searchField1(), u"Name"_s);
        QCOMPARE(d.child<TWSpeedButton>("sbSearch1")->text(), kTitleName);
        // Choosing a field does not filter by itself; the caption button does.
        QCOMPARE(shownKeys(d.dlg.get()), QList<int>{});
        d.child<TWSpeedButton>("sbSearch1")->click();
        QCOMPARE(shownKeys(d.dlg.get()), (QList<int>{1, 4}));
    }

    void titleClickSortsAscending()
    {
        Dialog d(peopleQuery());
        // Data row 1 holds key 2; the check after sorting shows the current row follows the key,
        // not the row index.
        d.dlg->grid()->setCurrentDataRow(1); // key 2
        // A second click on the same title keeps ascending order. The names sort as ab, Ali, Ali
        // Reza, Reza, Sara, so lowercase "ab" comes before "Ali".
        for (int click = 0; click < 2; ++click) {
            emit d.dlg->grid()->horizontalHeader()->sectionClicked(1); // Name
            QCOMPARE(shownKeys(d.dlg.get()), (QList<int>{5, 1, 4, 2, 3}));
        }
        QCOMPARE(currentKey(d.dlg.get()), 2);
        // Code order: null (5), ab (1), Ab (3), abc (4), xaby (2).
        emit d.dlg->grid()->horizontalHeader()->sectionClicked(0); // Code: the null first
        QCOMPARE(shownKeys(d.dlg.get()), (QList<int>{5, 1, 3, 4, 2}));
        // Filtering keeps the order.
        d.child<QLineEdit>("edSearchStr1")->setText(u"ab"_s);
        QCOMPARE(shownKeys(d.dlg.get()), (QList<int>{1, 4, 2}));
    }

    void keysOfTheSearchTexts()
    {
        Dialog d(peopleQuery());
        showAndWait(d.dlg.get());
        // The first search text has the focus when the dialog opens.
        QCOMPARE(d.dlg->focusWidget(), d.child<QLineEdit>("edSearchStr1"));
        auto *edit = d.child<QLineEdit>("edSearchStr2");
        edit->setFocus();
        // Alt+Down in the second text opens that field's menu.
        QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(d.child<QMenu>("pmnSearchField2")->isVisible());
        d.child<QMenu>("pmnSearchField2")->hide();
        // Plain Down moves the focus from the text to the grid.
        QTest::keyClick(edit, Qt::Key_Down);
        QCOMPARE(d.dlg->focusWidget(), d.dlg->grid());
    }

    // Opened through the entry operation: the title names what is picked, the
    // first key typed filters the list, Enter confirms the row left; a column
    // declared without a title shows a Persian one.
    void firstKeystrokeFilters_data()
    {
        // The window title expected for each key-field name; any other key gets the plain search
        // title.
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QString>("title");
        QTest::newRow("project") << u"ProjectDetailID"_s << u"جستجو و انتخاب پروژه"_s;
        QTest::newRow("title") << u"ActivityPartID"_s << u"جستجو و انتخاب عنوان تخصيص"_s;
        QTest::newRow("person") << u"IDPass"_s << u"جستجو و انتخاب پرسنل"_s;
        QTest::newRow("month") << u"Month"_s << u"جستجو و انتخاب ماه"_s;
        QTest::newRow("day") << u"TimeSheetMsID"_s << u"جستجو و انتخاب روز"_s;
        QTest::newRow("other") << u"ID"_s << u"جستجو"_s;
    }
    void firstKeystrokeFilters()
    {
        QFETCH(QString, keyField);
        QFETCH(QString, title);
        // Codes "ab" and "cd", so the typed "c" leaves only row 2.
        QList<QVariantList> rows{{1, u"ab"_s, u"Ali"_s, u"x"_s}, {2, u"cd"_s, u"Reza"_s, u"y"_s}};
        // The loader names its first column after the key field, so the same rows serve every key
        // field.
        PersistentQuery q([&rows, keyField] {
            return PersistentQuery::Result{{keyField, u"code"_s, u"name"_s, u"personalid"_s}, rows};
        });
        // PersonalID has no title of its own; the grid shows a default title for it, checked
        // below.
        q.setFields({{keyField, {}, 5, false},
                     {u"Code"_s, kTitleCode, 10},
                     {u"Name"_s, kTitleName, 20},
                     {u"PersonalID"_s, {}, 10}});
        QString seenTitle;
        QStringList titles;
        QList<int> afterKey;
        ModalScript script([&](QDialog *d) {
            auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
            showAndWait(dlg);
            dlg->activateWindow();
            if (!QTest::qWaitForWindowActive(dlg))
                qWarning("dialog not active");
            seenTitle = dlg->windowTitle();
            titles = gridTitles(dlg->grid());
            // The key goes to whatever has focus, which is the first search text, so "c" filters
            // Code at once.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C);
            for (int r = 0; r < dlg->filteredList()->rowCount(); ++r)
                afterKey << dlg->pickList()->value(dlg->filteredList()->sourceRow(r), 0).toInt();
            // Enter confirms the one row left, key 2.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return dlg->result();
        });
        QVariant value;
        QVERIFY(PickFromDataSet(q, keyField, value));
        QCOMPARE(seenTitle, title);
        QCOMPARE(titles, (QStringList{kTitleCode, kTitleName, u"شماره پرسنلي"_s}));
        QCOMPARE(afterKey, QList<int>{2});
        QCOMPARE(value.toInt(), 2);
    }

    void navigatorMovesAndRefreshes()
    {
        QList<QVariantList> rows{{1, u"a"_s, u"A"_s, u"s"_s}, {2, u"b"_s, u"B"_s, u"s"_s}};
        Dialog d(peopleQuery(&rows));
        d.dlg->setKeyField(u"ID"_s);
        auto *nav = d.child<TZVQDBNavigator>("ZVQDBNavigator1");
        // On the first row the First button is disabled.
        QVERIFY(!nav->button(TZVQDBNavigator::nbFirst)->isEnabled());
        nav->click(TZVQDBNavigator::nbLast);
        QCOMPARE(currentKey(d.dlg.get()), 2);
        QVERIFY(!nav->button(TZVQDBNavigator::nbNext)->isEnabled());
        nav->click(TZVQDBNavigator::nbPrior);
        QCOMPARE(currentKey(d.dlg.get()), 1);
        // Refresh reads the caller's query again and stays on the same row.
        rows.prepend({7, u"c"_s, u"C"_s, u"s"_s});
        nav->click(TZVQDBNavigator::nbRefresh);
        QCOMPARE(shownKeys(d.dlg.get()), (QList<int>{7, 1, 2}));
        QCOMPARE(currentKey(d.dlg.get()), 1);
    }

    void columnSettingsFromThePopup()
    {
        Dialog d(peopleQuery());
        QString caption;
        // Records the caption of whatever modal dialog opens and cancels it.
        ModalScript script([&](QDialog *settings) {
            caption = settings->windowTitle();
            return int(mrCancel);
        });
        // The first popup action opens the column settings dialog.
        d.child<QMenu>("pmSearch")->actions().at(0)->trigger();
        QCOMPARE(caption, u"جستجو"_s);
    }

    // ---- the entry operations

    void startRow_data()
    {
        QTest::addColumn<QVariant>("start");
        QTest::addColumn<int>("expected");
        // The start value is matched against the key: int 4, text "3" for key 3, and a missing or
        // null value starts on the first row, key 1.
        QTest::newRow("found") << QVariant(4) << 4;
        QTest::newRow("found as text") << QVariant(u"3"_s) << 3;
        QTest::newRow("not found: first row") << QVariant(99) << 1;
        QTest::newRow("null: first row") << QVariant() << 1;
    }
    void startRow()
    {
        QFETCH(QVariant, start);
        QFETCH(int, expected);
        PersistentQuery q = peopleQuery();
        q.open();
        int shownOn = -1;
        ModalScript script([&](QDialog *dlg) {
            // The current key is read as the dialog opens, then the dialog is accepted at once.
            shownOn = currentKey(qobject_cast<TfmSearchInDataSet *>(dlg));
            return int(mrOk);
        });
        QVariant value;
        QVERIFY(PickFromDataSetAt(q, u"ID"_s, value, start));
        QCOMPARE(shownOn, expected);
        QCOMPARE(value.toInt(), expected);
    }

    void confirm_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK button") << u"ok"_s;
        QTest::newRow("Enter") << u"enter"_s;
        QTest::newRow("Enter in the search text") << u"enter in text"_s;
        QTest::newRow("double click") << u"double click"_s;
    }
    void confirm()
    {
        QFETCH(QString, how);
        PersistentQuery q = peopleQuery();
        q.open();
        // The pick must open the caller's query exactly once more and leave it open.
        const int opened = q.openCount();
        ModalScript script([&](QDialog *d) {
            auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
            showAndWait(dlg);
            // Data row 1 of the filtered list is key 2.
            dlg->findChild<QLineEdit *>(u"edSearchStr1"_s)->setText(u"ab"_s); // keys 1, 2, 4
            DbGrid *grid = dlg->grid();
            grid->setCurrentDataRow(1);
            if (how == u"ok")
                dlg->findChild<TWSpeedButton *>(u"WSpeedButton1"_s)->click();
            else if (how == u"enter")
                QTest::keyClick(grid, Qt::Key_Return);
            else if (how == u"enter in text")
                QTest::keyClick(dlg->findChild<QLineEdit *>(u"edSearchStr1"_s), Qt::Key_Return);
            else {
                // As the window system sends it: a click, then the double click.
                const QPoint at = grid->visualRect(grid->model()->index(2, 0)).center();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            }
            return dlg->result();
        });
        QVariant value = u"before"_s;
        QVERIFY(PickFromDataSet(q, u"ID"_s, value));
        QCOMPARE(value.toInt(), how == u"double click" ? 4 : 2);
        QVERIFY(q.isOpen());
        QCOMPARE(q.openCount(), opened + 1);
    }

    void cancel_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << u"cancel"_s;
        QTest::newRow("Esc") << u"esc"_s;
        QTest::newRow("closing the window") << u"close"_s;
    }
    void cancel()
    {
        QFETCH(QString, how);
        PersistentQuery q = peopleQuery();
        q.open();
        const int opened = q.openCount();
        ModalScript script([&](QDialog *d) {
            auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
            showAndWait(dlg);
            dlg->grid()->setCurrentDataRow(2);
            // A row is made current before cancelling, to show that it is not returned.
            if (how == u"cancel")
                dlg->findChild<TWSpeedButton *>(u"WSpeedButton2"_s)->click();
            else if (how == u"esc")
                QTest::keyClick(dlg->grid(), Qt::Key_Escape);
            else
                dlg->close();
            return dlg->result();
        });
        QVariant value = u"before"_s;
        QVERIFY(!PickFromDataSet(q, u"ID"_s, value));
        // Cancelling leaves the caller's value untouched.
        QCOMPARE(value, QVariant(u"before"_s));
        QVERIFY(q.isOpen());
        QCOMPARE(q.openCount(), opened + 1);
    }

    void nullKeyIsNoChoice_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("row with a null key") << QString();
        QTest::newRow("no row left by the filter") << u"zzz"_s;
    }
    void nullKeyIsNoChoice()
    {
        QFETCH(QString, filter);
        // A single row whose ID is null.
        QList<QVariantList> rows{{QVariant(), u"a"_s, u"A"_s, u"s"_s}};
        PersistentQuery q = peopleQuery(&rows);
        q.open();
        ModalScript script([&](QDialog *d) {
            // An empty filter leaves the null-key row current and "zzz" leaves no row; either way
            // OK is returned.
            d->findChild<QLineEdit *>(u"edSearchStr1"_s)->setText(filter);
            return int(mrOk);
        });
        QVariant value = 5;
        // Confirming a null key returns false and nulls the value rather than leaving 5.
        QVERIFY(!PickFromDataSet(q, u"ID"_s, value));
        QVERIFY(value.isNull());
        QVERIFY(q.isOpen());
    }

    void refusedQueries_data()
    {
        QTest::addColumn<bool>("noFields");
        QTest::addColumn<QString>("message");
        QTest::newRow("no fields") << true << u"There is not Feilds"_s;
        QTest::newRow("unknown key field") << false << u"Field 'Nope' not found"_s;
    }
    void refusedQueries()
    {
        QFETCH(bool, noFields);
        QFETCH(QString, message);
        // No fields at all, or a key name that is not among the fields.
        PersistentQuery q = noFields ? PersistentQuery([] { return PersistentQuery::Result{}; }) : peopleQuery();
        q.open();
        const int opened = q.openCount();
        bool shown = false;
        ModalScript script([&](QDialog *) {
            shown = true;
            return int(mrOk);
        });
        QVariant value = 1;
        // PickFromDataSet throws QueryError before any dialog opens.
        try {
            PickFromDataSet(q, noFields ? u"ID"_s : u"Nope"_s, value);
            QFAIL("no error raised");
        } catch (const QueryError &e) {
            QCOMPARE(e.message(), message);
        }
        // No dialog was shown, the value is kept, and the query was still opened once more and
        // left open.
        QVERIFY(!shown);
        QCOMPARE(value.toInt(), 1);
        QVERIFY(q.isOpen());
        QCOMPARE(q.openCount(), opened + 1);
    }
};

QTEST_MAIN(TestSearchDialog)
#include "tst_dlg_search.moc"
