/*
 * Shows a modal search-and-pick dialog over the caller's query and hands back the key of the
 * confirmed row. pick() builds a TfmSearchInDataSet, runs it through runModal, reads the key and
 * re-runs the query. The dialog loads the query's rows into a PickListModel and shows them through
 * a PickFilterProxy in a DbGrid. Each change of a search text, check box or the or/and choice
 * rebuilds the filter, and a title click sorts the proxy; around both, the current row is kept by
 * its source row, or by its key on a paged list. Calls go in this order: setDataSet, setKeyField,
 * optionally locateStart, FormShow, then the modal run; the two search fields stay empty until
 * FormShow sets them.
 */
#include "searchindataset.h"
#include "dbgrid.h"
#include "dialogs/picklistmodel.h"
#include "common/ui/showformmodal.h"
#include "zvqdbnavigator.h"
#include "zvqsdbg.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace {
// Sets the object name and returns the same pointer, so each widget is created and named in one
// expression.
template <class T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

TWSpeedButton *flatButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = named(new TWSpeedButton(caption, parent), name);
    b->useFormLook();
    return b;
}

// What a pick is of, named by the key column the caller hands back; the
// dialog's title says it, so the user knows which list is open.
QString pickedThing(const QString &keyField)
{
    static const QHash<QString, QString> things{
        {QStringLiteral("projectdetailid"), QStringLiteral("پروژه")},
        {QStringLiteral("activitypartid"), QStringLiteral("عنوان تخصيص")},
        {QStringLiteral("idpass"), QStringLiteral("پرسنل")},
        {QStringLiteral("month"), QStringLiteral("ماه")},
        {QStringLiteral("yearmonth"), QStringLiteral("ماه")},
        {QStringLiteral("timesheetmsid"), QStringLiteral("روز")},
    };
    // The table's keys are lower case and the lookup lowers keyField, so "IDPass" finds "idpass".
    // An unknown key gives an empty string, and pick() then keeps the dialog's default title.
    return things.value(keyField.toLower());
}

// Persian titles of columns that some queries declare without one, so no
// list shows a bare column name.
QString knownColumnTitle(const QString &name)
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("personalid"), QStringLiteral("شماره پرسنلي")},
        {QStringLiteral("username"), QStringLiteral("نام کاربري")},
        {QStringLiteral("personname"), QStringLiteral("نام پرسنلي")},
    };
    // Empty for any name not in the table.
    return titles.value(name.toLower());
}

// A field's own displayLabel wins. Only a field without one is looked up in the known-title table,
// and a field that is in neither falls back to field.title().
QString columnTitle(const PersistentField &field)
{
    if (field.displayLabel.isEmpty()) {
        const QString known = knownColumnTitle(field.name);
        if (!known.isEmpty())
            return known;
    }
    return field.title();
}

// The light yellow of the search texts (16515071 as a BGR value).
const QColor kSearchTextColor(255, 255, 251);

// startValue is null for PickFromDataSet. Returns true only when the user confirmed with mrOk and
// the key read is not null; value is written only on confirmation.
bool pick(PersistentQuery &query, const QString &keyField, QVariant &value, const QVariant *startValue)
{
    // Both are set inside the try and read after it, so they are declared outside it.
    bool confirmed = false;
    QVariant picked;
    // A paged query comes back with the caller's own search and order, so
    // running it again reads one page, not the whole list.
    const PageRequest callerSearch = query.search();
    const auto reopen = [&query, &callerSearch] {
        if (query.isPaged())
            query.setSearch(callerSearch);
        query.reopen();
    };
    try {
        // The unique_ptr deletes the form on every way out, including a throw.
        auto form = std::make_unique<TfmSearchInDataSet>();
        form->setDataSet(&query);
        // An empty query throws here, before anything is shown.
        if (form->fieldCount() == 0)
            throw QueryError(QStringLiteral("There is not Feilds"));
        // A key the query lacks is the caller's mistake: say so before the user chooses.
        query.fieldByName(keyField);
        form->setKeyField(keyField);
        const QString thing = pickedThing(keyField);
        if (!thing.isEmpty())
            form->setWindowTitle(QStringLiteral("جستجو و انتخاب %1").arg(thing));
        // Only PickFromDataSetAt passes a start value.
        if (startValue)
            form->locateStart(keyField, *startValue);
        form->FormShow();
        // Only mrOk confirms. The key is read while the form's rows are still loaded, before
        // closePickList clears them.
        confirmed = runModal(form.get()) == mrOk;
        if (confirmed)
            picked = form->currentValue(keyField);
        form->closePickList();
    } catch (...) {
        // The caller's query is open again on every way out; the first failure is the one reported.
        try {
            // A failure to reopen is swallowed so that the bare throw below rethrows the original
            // exception, not this one.
            reopen();
        } catch (...) {
        }
        throw;
    }
    // Runs on the normal path too, so a cancelled pick also leaves the query re-run.
    reopen();
    // On cancel, value keeps what the caller had.
    if (!confirmed)
        return false;
    // A confirmed row with a null key writes null into value and returns false.
    value = picked;
    return !picked.isNull();
}
} // namespace

bool PickFromDataSet(PersistentQuery &query, const QString &keyField, QVariant &value)
{
    return pick(query, keyField, value, nullptr);
}

bool PickFromDataSetAt(PersistentQuery &query, const QString &keyField, QVariant &value, const QVariant &startValue)
{
    return pick(query, keyField, value, &startValue);
}

// Builds the widgets, their layouts and the wiring. The search and menu handlers rely on the
// member pointers created here.
TfmSearchInDataSet::TfmSearchInDataSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmSearchInDataSet"));
    setWindowTitle(QStringLiteral("جستجو"));
    setLayoutDirection(Qt::RightToLeft);
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    setFont(f);
    resize(550, 442);

    // m_rows holds the loaded rows and cdsSearch filters and sorts them. The grid shows the proxy,
    // so grid rows are proxy rows; currentSourceRow maps them back.
    m_rows = named(new PickListModel(this), "cdsSearchRows");
    cdsSearch = named(new PickFilterProxy(this), "cdsSearch");
    cdsSearch->setSourceModel(m_rows);

    acPopupFieldMenu = named(new QAction(this), "acPopupFieldMenu");
    acPopupFieldMenu2 = named(new QAction(this), "acPopupFieldMenu2");
    acDoSearch = named(new QAction(QStringLiteral("جستجو"), this), "acDoSearch");
    acDoSearch2 = named(new QAction(QStringLiteral("جستجو"), this), "acDoSearch2");
    acSetDbGride = named(new QAction(QStringLiteral("نمايش فيلدها"), this), "acSetDbGride");

    // ---- search panel
    Panel2 = named(new QFrame(this), "Panel2");
    auto *sl = new QVBoxLayout(Panel2);
    sl->setContentsMargins(4, 4, 4, 4);
    // Builds one search row and assigns the created widgets to the members passed by reference.
    // Row 1 and row 2 differ only in their object names.
    auto searchRow = [&](TWSpeedButton *&field, TWSpeedButton *&caption, QLineEdit *&edit, QCheckBox *&anywhere,
                         QLabel *&anywhereLabel, QCheckBox *&whole, QLabel *&wholeLabel, int row) {
        const bool first = row == 1;
        field = flatButton(QStringLiteral("▼"), first ? "sbSearchField1" : "sbSearchField2", Panel2);
        field->setFixedSize(21, 21);
        // The caption starts as the action's text; setSearchField later replaces it with the
        // chosen field's title.
        caption = flatButton(acDoSearch->text(), first ? "sbSearch1" : "sbSearch2", Panel2);
        QPalette p = caption->palette();
        p.setColor(QPalette::ButtonText, Qt::blue);
        caption->setPalette(p);
        caption->setFixedSize(110, 21);
        edit = named(new QLineEdit(Panel2), first ? "edSearchStr1" : "edSearchStr2");
        QPalette ep = edit->palette();
        ep.setColor(QPalette::Base, kSearchTextColor);
        edit->setPalette(ep);
        anywhere = named(new QCheckBox(Panel2), first ? "cbxSearchField1" : "cbxSearchField2");
        anywhere->setChecked(true);
        anywhereLabel = named(new QLabel(QStringLiteral("جستجو از وسط"), Panel2), first ? "Label3" : "Label4");
        whole = named(new QCheckBox(Panel2), first ? "cbxOnlySearchField1" : "cbxOnlySearchField2");
        wholeLabel = named(new QLabel(QStringLiteral("برابر باشد با"), Panel2), first ? "Label5" : "Label6");
        anywhereLabel->setBuddy(anywhere);
        wholeLabel->setBuddy(whole);
        // Clicks on these labels are turned into clicks on their buddy check boxes in eventFilter.
        anywhereLabel->installEventFilter(this);
        wholeLabel->installEventFilter(this);
        auto *l = new QHBoxLayout;
        l->addWidget(field);
        l->addWidget(caption);
        l->addWidget(edit, 1);
        l->addSpacing(8);
        l->addWidget(anywhere);
        l->addWidget(anywhereLabel);
        l->addSpacing(8);
        l->addWidget(whole);
        l->addWidget(wholeLabel);
        sl->addLayout(l);
    };
    searchRow(sbSearchField1, sbSearch1, edSearchStr1, cbxSearchField1, Label3, cbxOnlySearchField1, Label5, 1);
    rgOr = named(new QRadioButton(Panel2), "rgOr");
    Label1 = named(new QLabel(QStringLiteral("يا"), Panel2), "Label1");
    rgAnd = named(new QRadioButton(Panel2), "rgAnd");
    Label2 = named(new QLabel(QStringLiteral("و"), Panel2), "Label2");
    Label1->setBuddy(rgOr);
    Label2->setBuddy(rgAnd);
    Label1->installEventFilter(this);
    Label2->installEventFilter(this);
    rgGroup = new QButtonGroup(this);
    // The ids are 0 for or and 1 for and. acDoSearchExecute reads rgOr directly, not the ids.
    rgGroup->addButton(rgOr, 0);
    rgGroup->addButton(rgAnd, 1);
    // Checked before the idToggled connection further down, so no search runs while the form is
    // being built.
    rgAnd->setChecked(true);
    auto *ol = new QHBoxLayout;
    ol->addSpacing(140);
    ol->addWidget(rgOr);
    ol->addWidget(Label1);
    ol->addSpacing(12);
    ol->addWidget(rgAnd);
    ol->addWidget(Label2);
    ol->addStretch();
    sl->addLayout(ol);
    searchRow(sbSearchField2, sbSearch2, edSearchStr2, cbxSearchField2, Label4, cbxOnlySearchField2, Label6, 2);

    // ---- grid
    dbgSearch = named(new DbGrid(this), "dbgSearch");
    dbgSearch->setDataModel(cdsSearch);
    pmSearch = named(new QMenu(this), "pmSearch");
    pmSearch->addAction(acSetDbGride);
    // The context menu offers only the grid settings action, placed at the click point mapped from
    // viewport coordinates.
    dbgSearch->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(dbgSearch, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { pmSearch->popup(dbgSearch->viewport()->mapToGlobal(pos)); });
    sgSearch = named(new TZVQSetDBGride(this), "sgSearch");
    sgSearch->setDbGrid(dbgSearch);
    sgSearch->setCaption(QStringLiteral("جستجو"));

    // ---- bottom panel
    Panel1 = named(new QFrame(this), "Panel1");
    WSpeedButton1 = flatButton(QStringLiteral("تاييد"), "WSpeedButton1", Panel1);
    // Enter confirms through this default button and Esc cancels through the next; their modal
    // results end runModal.
    WSpeedButton1->setDefault(true);
    WSpeedButton1->setModalResult(mrOk);
    WSpeedButton2 = flatButton(QStringLiteral("انصراف"), "WSpeedButton2", Panel1);
    WSpeedButton2->setCancel(true);
    WSpeedButton2->setModalResult(mrCancel);
    ZVQDBNavigator1 = named(new TZVQDBNavigator(Panel1), "ZVQDBNavigator1");
    ZVQDBNavigator1->setGrid(dbgSearch);
    auto *bl = new QHBoxLayout(Panel1);
    bl->setContentsMargins(4, 4, 4, 4);
    bl->addWidget(WSpeedButton1);
    bl->addWidget(WSpeedButton2);
    bl->addStretch();
    bl->addWidget(ZVQDBNavigator1);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(Panel2);
    main->addWidget(dbgSearch, 1);
    main->addWidget(Panel1);

    // ---- field menus, drawn in the form's colour, the chosen item blue and bold
    pmnSearchField1 = named(new QMenu(this), "pmnSearchField1");
    pmnSearchField2 = named(new QMenu(this), "pmnSearchField2");
    // The menu background is the window colour read once at construction; a later palette change
    // does not reach it.
    const QString menuStyle = QStringLiteral("QMenu { background: %1; } "
                                             "QMenu::item { padding: 2px 12px 2px 12px; background: %1; } "
                                             "QMenu::item:selected { color: blue; font-weight: bold; }")
                                  .arg(palette().color(QPalette::Window).name());
    for (QMenu *m : {pmnSearchField1, pmnSearchField2}) {
        m->setLayoutDirection(Qt::RightToLeft);
        m->setStyleSheet(menuStyle);
    }

    // ---- wiring
    connect(sbSearchField1, &TWSpeedButton::clicked, acPopupFieldMenu, &QAction::trigger);
    connect(sbSearchField2, &TWSpeedButton::clicked, acPopupFieldMenu2, &QAction::trigger);
    connect(sbSearch1, &TWSpeedButton::clicked, acDoSearch, &QAction::trigger);
    connect(sbSearch2, &TWSpeedButton::clicked, acDoSearch2, &QAction::trigger);
    connect(acPopupFieldMenu, &QAction::triggered, this, &TfmSearchInDataSet::acPopupFieldMenuExecute);
    connect(acPopupFieldMenu2, &QAction::triggered, this, &TfmSearchInDataSet::acPopupFieldMenu2Execute);
    connect(acDoSearch, &QAction::triggered, this, &TfmSearchInDataSet::acDoSearchExecute);
    // Both search actions run the same search, and it always applies both search rows.
    connect(acDoSearch2, &QAction::triggered, this, &TfmSearchInDataSet::acDoSearchExecute);
    connect(acSetDbGride, &QAction::triggered, this, &TfmSearchInDataSet::acSetDbGrideExecute);
    for (QLineEdit *e : {edSearchStr1, edSearchStr2}) {
        // Filtering follows every keystroke.
        connect(e, &QLineEdit::textChanged, this, &TfmSearchInDataSet::acDoSearchExecute);
        e->installEventFilter(this);
    }
    for (QCheckBox *c : {cbxSearchField1, cbxOnlySearchField1, cbxSearchField2, cbxOnlySearchField2})
        connect(c, &QCheckBox::toggled, this, &TfmSearchInDataSet::acDoSearchExecute);
    // idToggled fires for the button turned off and for the one turned on; only the second runs
    // the search, so one switch gives one search.
    connect(rgGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            acDoSearchExecute();
    });
    connect(dbgSearch, &DbGrid::titleClicked, this, &TfmSearchInDataSet::dbgSearchTitleBtnClick);
    connect(dbgSearch, &QAbstractItemView::doubleClicked, this, &TfmSearchInDataSet::dbgSearchDblClick);
    connect(ZVQDBNavigator1, &TZVQDBNavigator::refreshRequested, this, &TfmSearchInDataSet::refreshPickList);
}

TfmSearchInDataSet::~TfmSearchInDataSet() = default;

// query must not be null. Rows are loaded before row 0 is made current, and the field menus come
// from the query's own field list.
void TfmSearchInDataSet::setDataSet(PersistentQuery *query)
{
    m_query = query;
    if (!m_query->isOpen())
        m_query->open();
    loadRows();
    dbgSearch->setCurrentDataRow(0);
    buildFieldMenus();
}

// A paged query is handed over as a pointer and loaded through loadPaged; any other query goes
// through load.
void TfmSearchInDataSet::loadRows()
{
    if (m_query->isPaged())
        m_rows->loadPaged(m_query);
    else
        m_rows->load(*m_query);
}

// With no query set this gives 0, so pick() throws for it.
int TfmSearchInDataSet::fieldCount() const { return m_query ? m_query->fieldCount() : 0; }

void TfmSearchInDataSet::closePickList() { m_rows->clear(); }

// position counts visible fields only, matching FormShow, which also skips hidden fields. With
// fields A (visible), B (hidden) and C (visible), the menu items are A at 0 and C at 1, and the
// grid columns are A and C.
void TfmSearchInDataSet::buildFieldMenus()
{
    pmnSearchField1->clear();
    pmnSearchField2->clear();
    int position = 0;
    for (const PersistentField &f : m_query->fields()) {
        if (!f.visible)
            continue;
        QAction *a1 = pmnSearchField1->addAction(columnTitle(f));
        QAction *a2 = pmnSearchField2->addAction(columnTitle(f));
        connect(a1, &QAction::triggered, this, [this, position] { MenuItem1Click(position); });
        connect(a2, &QAction::triggered, this, [this, position] { MenuItem2Click(position); });
        ++position;
    }
    // MenuItemMeasureItem: half the width of the caption button.
    pmnSearchField1->setMinimumWidth(sbSearch1->width() / 2);
    pmnSearchField2->setMinimumWidth(sbSearch1->width() / 2);
}

// An unknown field gives column -1, which skips the loop. When there is no match, found stays 0,
// the first source row; keepCurrent then maps it to the filtered list.
void TfmSearchInDataSet::locateStart(const QString &fieldName, const QVariant &value)
{
    const int column = m_rows->fieldIndex(fieldName);
    int found = 0;
    for (int r = 0; column >= 0 && r < m_rows->rowCount(); ++r) {
        if (PersistentQuery::sameValue(m_rows->value(r, column), value)) {
            found = r;
            break;
        }
    }
    keepCurrent(found);
}

// Builds a column list of its own from the visible fields, so the grid keeps these columns even if
// the fields change later.
void TfmSearchInDataSet::FormShow()
{
    // Titles and widths as on the caller's forms; the caller's hidden fields are not listed.
    QList<GridColumn> columns;
    const QList<PersistentField> &fields = m_rows->fields();
    for (int c = 0; c < fields.size(); ++c) {
        if (!fields.at(c).visible)
            continue;
        GridColumn column = dbgSearch->defaultColumn(c);
        column.titleCaption = columnTitle(fields.at(c));
        // A displayWidth of 10 gives 60 pixels; a displayWidth of 0 gives 0, which DbGrid turns
        // into the field's default width.
        column.width = fields.at(c).displayWidth * 6;
        columns << column;
    }
    dbgSearch->setColumns(columns);
    if (!columns.isEmpty()) {
        setSearchField(1, 0);
        // The second search starts on the second column, or on the first when only one column is
        // listed.
        setSearchField(2, columns.size() > 1 ? 1 : 0);
    }
    // Typing filters at once: the first search text has the focus (Up or Down
    // goes on to the list).
    edSearchStr1->setFocus();
}

// Reads the grid's current column list. A position outside it is ignored, and a field missing from
// the rows shows its bare name as the caption.
void TfmSearchInDataSet::setSearchField(int which, int gridColumn)
{
    const QList<GridColumn> columns = dbgSearch->columns();
    if (gridColumn < 0 || gridColumn >= columns.size())
        return;
    const QString name = columns.at(gridColumn).fieldName;
    const int field = m_rows->fieldIndex(name);
    const QString label = field >= 0 ? columnTitle(m_rows->fields().at(field)) : name;
    if (which == 1) {
        m_searchField1 = name;
        sbSearch1->setText(label);
    } else {
        m_searchField2 = name;
        sbSearch2->setText(label);
    }
}

void TfmSearchInDataSet::MenuItem1Click(int position) { setSearchField(1, position); }

void TfmSearchInDataSet::MenuItem2Click(int position) { setSearchField(2, position); }

// Maps the grid's current row, a proxy row, to its row in m_rows.
int TfmSearchInDataSet::currentSourceRow() const { return cdsSearch->sourceRow(dbgSearch->currentDataRow()); }

// A source row that is filtered out, or -1, moves to the first listed row. With source row 5
// hidden and three rows shown, row 0 becomes current; with none shown, no row is current.
void TfmSearchInDataSet::keepCurrent(int sourceRow)
{
    const int row = cdsSearch->proxyRow(sourceRow);
    dbgSearch->setCurrentDataRow(row >= 0 ? row : (cdsSearch->rowCount() > 0 ? 0 : -1));
}

// Null unless the list is paged and holds the key field, so a list that is not paged keeps its
// current row by source row instead.
QVariant TfmSearchInDataSet::currentKey() const
{
    if (!m_rows->isPaged() || m_keyField.isEmpty() || m_rows->fieldIndex(m_keyField) < 0)
        return {};
    return currentValue(m_keyField);
}

void TfmSearchInDataSet::keepCurrent(int sourceRow, const QVariant &key)
{
    // A paged list is read afresh by a new search or order: its rows are found
    // again by their key among those read, not by their place.
    if (m_rows->isPaged()) {
        if (!key.isNull())
            locateStart(m_keyField, key);
        else
            keepCurrent(-1);
        return;
    }
    keepCurrent(sourceRow);
}

// All controls are read afresh each time. The current row and key are taken before setFilter,
// because the new filter changes which proxy row shows which source row.
void TfmSearchInDataSet::acDoSearchExecute()
{
    SearchFilter f;
    f.first.text = edSearchStr1->text();
    f.first.anywhere = cbxSearchField1->isChecked();
    f.first.wholeValue = cbxOnlySearchField1->isChecked();
    f.first.column = m_rows->fieldIndex(m_searchField1);
    f.second.text = edSearchStr2->text();
    f.second.anywhere = cbxSearchField2->isChecked();
    f.second.wholeValue = cbxOnlySearchField2->isChecked();
    f.second.column = m_rows->fieldIndex(m_searchField2);
    f.useOr = rgOr->isChecked();
    const int current = currentSourceRow();
    const QVariant key = currentKey();
    cdsSearch->setFilter(f);
    keepCurrent(current, key);
}

// A grid column whose field is missing is ignored; as with searching, the current row is kept
// across the sort.
void TfmSearchInDataSet::dbgSearchTitleBtnClick(int gridColumn)
{
    const int column = dbgSearch->dataColumn(gridColumn);
    if (column < 0)
        return;
    const int current = currentSourceRow();
    const QVariant key = currentKey();
    cdsSearch->sortByColumn(column);
    keepCurrent(current, key);
}

// A double click confirms like the OK button.
void TfmSearchInDataSet::dbgSearchDblClick() { done(mrOk); }

void TfmSearchInDataSet::acPopupFieldMenuExecute()
{
    // The menu opens under the button's bottom corner on the reading side: bottom right in a
    // right-to-left dialog.
    const QPoint below = isRightToLeft() ? sbSearchField1->rect().bottomRight() : sbSearchField1->rect().bottomLeft();
    pmnSearchField1->popup(sbSearchField1->mapToGlobal(below));
}

void TfmSearchInDataSet::acPopupFieldMenu2Execute()
{
    const QPoint below = isRightToLeft() ? sbSearchField2->rect().bottomRight() : sbSearchField2->rect().bottomLeft();
    pmnSearchField2->popup(sbSearchField2->mapToGlobal(below));
}

// Runs the grid settings dialog bound to dbgSearch in the constructor.
void TfmSearchInDataSet::acSetDbGrideExecute() { sgSearch->Execute(); }

// The key is read before the query is re-run. A key field set but missing from the rows makes
// currentValue throw here.
void TfmSearchInDataSet::refreshPickList()
{
    if (!m_query)
        return;
    const QVariant key = m_keyField.isEmpty() ? QVariant() : currentValue(m_keyField);
    m_query->reopen();
    loadRows(); // the filter and the sort order stay (a paged query holds them)
    // With no key or a null key, the list goes to its first listed row.
    if (!m_keyField.isEmpty() && !key.isNull())
        locateStart(m_keyField, key);
    else
        keepCurrent(-1);
}

// Throws QueryError for a field the rows lack; otherwise it reads the current source row.
QVariant TfmSearchInDataSet::currentValue(const QString &fieldName) const
{
    const int column = m_rows->fieldIndex(fieldName);
    if (column < 0)
        throw QueryError(QStringLiteral("Field '%1' not found").arg(fieldName));
    return m_rows->value(currentSourceRow(), column);
}

// The keypad modifier is masked out, so arrow keys on the number pad count as plain Up and Down.
bool TfmSearchInDataSet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == edSearchStr1 || watched == edSearchStr2)) {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && mods == Qt::NoModifier) {
            // Later keys go to the grid, which makes Up and Down move from the search text into
            // the list.
            dbgSearch->setFocus();
            return false; // the edit still gets the key
        }
        // Alt+Down opens the field menu of the search text it was pressed in; the key is consumed.
        if (key->key() == Qt::Key_Down && mods == Qt::AltModifier) {
            (watched == edSearchStr1 ? acPopupFieldMenu : acPopupFieldMenu2)->trigger();
            return true;
        }
    }
    // A click on an option's label works its box.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *label = qobject_cast<QLabel *>(watched)) {
            // A disabled buddy lets the release pass on unchanged.
            if (auto *button = qobject_cast<QAbstractButton *>(label->buddy()); button && button->isEnabled()) {
                button->click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
