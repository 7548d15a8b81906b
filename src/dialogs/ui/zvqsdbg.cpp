/*
 * Builds and runs a modal dialog that edits a working copy of a grid's column settings, and
 * defines the component that opens it over a DbGrid. Execute hands the grid's columns to
 * setColumns. That call converts each positive pixel width into characters of the dialog font and
 * fills the checkable list. Selecting a row loads that working column into the editors while
 * m_loading is set, and each editor's change handler writes back into the selected working column.
 * Only when the dialog ends with mrOk does resultColumns turn the working copies back into pixels
 * and visibility ticks, and Execute then gives them to the grid.
 */
#include "zvqsdbg.h"
#include "colorbox.h"
#include "common/ui/showformmodal.h"

#include <QAction>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>
#include <memory>

namespace {
// The width of the border and padding a column adds to its text, in pixels.
constexpr int kCellPadding = 4;
// Qt draws bold and italic faces from real fonts: there is no overhang to add.
constexpr int kOverhang = 0;

// Sets the Qt object name and hands the same pointer back, so a widget can be created, named and
// stored in one expression; the name is read as Latin-1.
template <class T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// The button's click triggers the given action, so the button and the action run the same handler;
// the caption is passed separately, which lets the OK and Cancel buttons copy their action's text.
TWSpeedButton *flatButton(const QString &caption, QAction *action, const char *name, QWidget *parent)
{
    auto *b = named(new TWSpeedButton(caption, parent), name);
    b->useFormLook();
    QObject::connect(b, &TWSpeedButton::clicked, action, &QAction::trigger);
    return b;
}
} // namespace

TfmZVQSetDbGrid::TfmZVQSetDbGrid(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmZVQSetDbGrid"));
    // The whole dialog is laid out right to left, which also mirrors the grid layouts below, so
    // label column 0 lands on the right.
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(489, 294);

    acTitleFontButtomClick = named(new QAction(QStringLiteral("..."), this), "acTitleFontButtomClick");
    acDataFontButtomClick = named(new QAction(QStringLiteral("..."), this), "acDataFontButtomClick");
    acOk = named(new QAction(QStringLiteral("تاييد"), this), "acOk");
    acCancel = named(new QAction(QStringLiteral("انصراف"), this), "acCancel");
    connect(acTitleFontButtomClick, &QAction::triggered, this, &TfmZVQSetDbGrid::acTitleFontButtomClickExecute);
    connect(acDataFontButtomClick, &QAction::triggered, this, &TfmZVQSetDbGrid::acDataFontButtomClickExecute);
    connect(acOk, &QAction::triggered, this, &TfmZVQSetDbGrid::acOkExecute);
    connect(acCancel, &QAction::triggered, this, &TfmZVQSetDbGrid::acCancelExecute);

    // The checkable list of columns: each item's tick is the column's visibility, read back only
    // in resultColumns, and its row is the index into m_work.
    clbFields = named(new QListWidget(this), "clbFields");

    const QStringList alignments{QStringLiteral("چپ"), QStringLiteral("راست"), QStringLiteral("وسط")};

    gbTitle = named(new QGroupBox(QStringLiteral(" تيتر "), this), "gbTitle");
    lblTitleCaption = named(new QLabel(QStringLiteral("رشته شناسايي :"), gbTitle), "lblTitleCaption");
    edTitleCaption = named(new QLineEdit(gbTitle), "edTitleCaption");
    lblTitleAlignment = named(new QLabel(QStringLiteral("محل قرارگيري :"), gbTitle), "lblTitleAlignment");
    cbTitleAlignment = named(new QComboBox(gbTitle), "cbTitleAlignment");
    lblTitleColor = named(new QLabel(QStringLiteral("پشت زمينه :"), gbTitle), "lblTitleColor");
    ColorTitle = named(new ColorBox(gbTitle), "ColorTitle");
    lblTitleFont = named(new QLabel(QStringLiteral("قلم :"), gbTitle), "lblTitleFont");
    edTitleFont = named(new QLineEdit(gbTitle), "edTitleFont");
    // Read-only: the font text changes only through showFont, and the edit's own font is what
    // edTitleFontChange stores.
    edTitleFont->setReadOnly(true);
    WSpeedButton1 = flatButton(QStringLiteral("..."), acTitleFontButtomClick, "WSpeedButton1", gbTitle);
    WSpeedButton1->setFixedSize(21, 21);
    auto *tl = new QGridLayout(gbTitle);
    tl->addWidget(lblTitleCaption, 0, 0);
    // Editors span columns 1 and 2 so they line up with the font edit plus its button in row 3.
    tl->addWidget(edTitleCaption, 0, 1, 1, 2);
    tl->addWidget(lblTitleAlignment, 1, 0);
    tl->addWidget(cbTitleAlignment, 1, 1, 1, 2);
    tl->addWidget(lblTitleColor, 2, 0);
    tl->addWidget(ColorTitle, 2, 1, 1, 2);
    tl->addWidget(lblTitleFont, 3, 0);
    tl->addWidget(edTitleFont, 3, 1);
    tl->addWidget(WSpeedButton1, 3, 2);

    gbData = named(new QGroupBox(QStringLiteral(" اطلاعات "), this), "gbData");
    lblDataAlignment = named(new QLabel(QStringLiteral("محل قرارگيري :"), gbData), "lblDataAlignment");
    cbDataAlignment = named(new QComboBox(gbData), "cbDataAlignment");
    lblDataColor = named(new QLabel(QStringLiteral("پشت زمينه :"), gbData), "lblDataColor");
    ColorData = named(new ColorBox(gbData), "ColorData");
    lblDataFont = named(new QLabel(QStringLiteral("قلم :"), gbData), "lblDataFont");
    edDataFont = named(new QLineEdit(gbData), "edDataFont");
    edDataFont->setReadOnly(true);
    WSpeedButton2 = flatButton(QStringLiteral("..."), acDataFontButtomClick, "WSpeedButton2", gbData);
    WSpeedButton2->setFixedSize(21, 21);
    auto *dl = new QGridLayout(gbData);
    dl->addWidget(lblDataAlignment, 0, 0);
    dl->addWidget(cbDataAlignment, 0, 1, 1, 2);
    dl->addWidget(lblDataColor, 1, 0);
    dl->addWidget(ColorData, 1, 1, 1, 2);
    dl->addWidget(lblDataFont, 2, 0);
    dl->addWidget(edDataFont, 2, 1);
    dl->addWidget(WSpeedButton2, 2, 2);

    // FormCreate: one entry per alignment value, in value order.
    cbTitleAlignment->addItems(alignments);
    cbDataAlignment->addItems(alignments);

    lblWidth = named(new QLabel(QStringLiteral("پهنا :"), this), "lblWidth");
    edWidth = named(new QLineEdit(this), "edWidth");
    lblWidthFix = named(new QLabel(QStringLiteral("کاراکتر"), this), "lblWidthFix");
    auto *wl = new QHBoxLayout;
    wl->addWidget(lblWidth);
    wl->addWidget(edWidth);
    wl->addWidget(lblWidthFix);
    wl->addStretch();

    btnOk = flatButton(acOk->text(), acOk, "btnOk", this);
    btnCancel = flatButton(acCancel->text(), acCancel, "btnCancel", this);
    auto *bl = new QHBoxLayout;
    bl->addStretch();
    bl->addWidget(btnOk);
    bl->addWidget(btnCancel);

    auto *right = new QVBoxLayout;
    right->addWidget(gbTitle);
    right->addWidget(gbData);
    right->addLayout(wl);
    right->addStretch();
    right->addLayout(bl);
    auto *main = new QHBoxLayout(this);
    // The field list takes one third of the width and the editors two thirds (stretch 1 against
    // 2).
    main->addWidget(clbFields, 1);
    main->addLayout(right, 2);

    // One font dialog serves both font buttons; chooseFont sets its current font before each run.
    FontDlg = named(new QFontDialog(this), "FontDlg");

    // The handlers still check m_loading because clbFieldsClick sets every editor, and each set
    // emits the change signal connected here.
    connect(clbFields, &QListWidget::currentRowChanged, this, &TfmZVQSetDbGrid::clbFieldsClick);
    connect(edTitleCaption, &QLineEdit::textChanged, this, &TfmZVQSetDbGrid::edTitleCaptionChange);
    connect(cbTitleAlignment, &QComboBox::currentIndexChanged, this, &TfmZVQSetDbGrid::cbTitleAlignmentChange);
    connect(ColorTitle, &ColorBox::colorChanged, this, &TfmZVQSetDbGrid::ColorTitleChange);
    connect(edTitleFont, &QLineEdit::textChanged, this, &TfmZVQSetDbGrid::edTitleFontChange);
    connect(cbDataAlignment, &QComboBox::currentIndexChanged, this, &TfmZVQSetDbGrid::cbDataAlignmentChange);
    connect(ColorData, &ColorBox::colorChanged, this, &TfmZVQSetDbGrid::ColorDataChange);
    connect(edDataFont, &QLineEdit::textChanged, this, &TfmZVQSetDbGrid::edDataFontChange);
    connect(edWidth, &QLineEdit::textChanged, this, &TfmZVQSetDbGrid::edWidthChange);
}

int TfmZVQSetDbGrid::charWidth() const
{
    // The advance of '0' in the dialog's font is the character unit; the floor of 1 keeps toChars
    // from dividing by zero.
    return std::max(1, QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')) - kOverhang);
}

// Integer division truncates: with a unit of 7, 74 pixels give (74 - 0 - 4) / 7 = 10 characters,
// and 80 pixels also give 76 / 7 = 10.
int TfmZVQSetDbGrid::toChars(int pixels, int charWidth) { return (pixels - kOverhang - kCellPadding) / charWidth; }

// The inverse of toChars up to truncation: 10 characters at a unit of 7 give 7 * 10 + 0 + 4 = 74
// pixels, so a column of 80 pixels comes back as 74 once the dialog is confirmed.
int TfmZVQSetDbGrid::toPixels(int chars, int charWidth) { return charWidth * chars + kOverhang + kCellPadding; }

void TfmZVQSetDbGrid::setColumns(const QList<GridColumn> &columns)
{
    const int cw = charWidth();
    // Clearing m_work invalidates any pointer selected() handed out; the list is rebuilt in the
    // same order as the items, so row i of clbFields is m_work[i].
    m_work.clear();
    clbFields->clear();
    for (const GridColumn &c : columns) {
        // A width of 0 or below is copied unchanged and stands for the grid's default width; only
        // positive pixel widths are converted.
        WorkingColumn w{c, c.width};
        if (c.width > 0)
            w.width = toChars(c.width, cw);
        m_work << w;
        auto *item = new QListWidgetItem(c.titleCaption, clbFields);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(c.visible ? Qt::Checked : Qt::Unchecked);
    }
    // With no columns nothing is selected, and clbFieldsClick then returns at once, leaving the
    // editors as they were.
    if (!m_work.isEmpty())
        clbFields->setCurrentRow(0);
    // The explicit call loads the editors for the current row; if the row change already did so,
    // the second load writes the same values again.
    clbFieldsClick();
}

QList<GridColumn> TfmZVQSetDbGrid::resultColumns() const
{
    const int cw = charWidth();
    QList<GridColumn> out;
    for (int i = 0; i < m_work.size(); ++i) {
        GridColumn c = m_work.at(i).column;
        // Visibility is read from the list ticks, not from the working column, so only the tick as
        // it stands at this call counts.
        c.visible = clbFields->item(i)->checkState() == Qt::Checked;
        // Character widths of 0 or below become 0 pixels, the default width.
        c.width = m_work.at(i).width > 0 ? toPixels(m_work.at(i).width, cw) : 0;
        out << c;
    }
    return out;
}

TfmZVQSetDbGrid::WorkingColumn *TfmZVQSetDbGrid::selected()
{
    // The pointer points into m_work and is valid only until setColumns clears it; with no current
    // row, -1 gives nullptr.
    const int row = clbFields->currentRow();
    return (row >= 0 && row < m_work.size()) ? &m_work[row] : nullptr;
}

QFont TfmZVQSetDbGrid::drawnFont(const QFont &font)
{
    // QFontInfo reports the family, style and size the font actually resolves to, after any
    // substitution.
    const QFontInfo info(font);
    // A font set in pixels has pointSize() -1, so the resolved point size from QFontInfo is taken
    // instead.
    QFont drawn(info.family(), font.pointSize() > 0 ? font.pointSize() : info.pointSize());
    drawn.setStyleName(info.styleName());
    drawn.setBold(info.bold());
    drawn.setItalic(info.italic());
    // Underline and strike-out are taken from the requested font as they stand.
    drawn.setUnderline(font.underline());
    drawn.setStrikeOut(font.strikeOut());
    return drawn;
}

void TfmZVQSetDbGrid::showFont(QLineEdit *edit, const QFont &font)
{
    // Every attribute counts as set: a grid's inherited font would otherwise
    // take the dialog's own size and the edit would show another font.
    QFont shown = font;
    shown.setResolveMask(QFont::AllPropertiesResolved);
    edit->setFont(shown);
    // The text is family and point size, for example "Tahoma, 8"; changing it emits textChanged,
    // which is how the font handlers learn of a new font.
    edit->setText(QStringLiteral("%1, %2").arg(font.family()).arg(font.pointSize()));
}

void TfmZVQSetDbGrid::clbFieldsClick()
{
    WorkingColumn *w = selected();
    if (!w)
        return;
    // m_loading stays true while the editors are filled, so their change signals neither write the
    // values straight back nor rename the list item.
    m_loading = true;
    const GridColumn &c = w->column;
    edTitleCaption->setText(c.titleCaption);
    // The stored alignment is used directly as the combo index, relying on the value order of the
    // alignment entries.
    cbTitleAlignment->setCurrentIndex(c.titleAlignment);
    ColorTitle->setSelectedColor(c.titleColor);
    showFont(edTitleFont, c.titleFont);
    cbDataAlignment->setCurrentIndex(c.alignment);
    ColorData->setSelectedColor(c.color);
    showFont(edDataFont, c.font);
    // The width is shown in characters, so a 0 shows as "0" and leaves the column at its default.
    edWidth->setText(QString::number(w->width));
    m_loading = false;
}

void TfmZVQSetDbGrid::edTitleCaptionChange()
{
    WorkingColumn *w = selected();
    if (m_loading || !w)
        return;
    w->column.titleCaption = edTitleCaption->text();
    // The list item follows the caption as it is typed; currentItem() belongs to the row
    // selected() found.
    clbFields->currentItem()->setText(edTitleCaption->text());
}

void TfmZVQSetDbGrid::cbTitleAlignmentChange()
{
    if (WorkingColumn *w = selected(); w && !m_loading)
        w->column.titleAlignment = cbTitleAlignment->currentIndex();
}

void TfmZVQSetDbGrid::ColorTitleChange()
{
    if (WorkingColumn *w = selected(); w && !m_loading)
        w->column.titleColor = ColorTitle->selectedColor();
}

void TfmZVQSetDbGrid::edTitleFontChange()
{
    if (WorkingColumn *w = selected(); w && !m_loading)
        w->column.titleFont = edTitleFont->font();
}

void TfmZVQSetDbGrid::cbDataAlignmentChange()
{
    if (WorkingColumn *w = selected(); w && !m_loading)
        w->column.alignment = cbDataAlignment->currentIndex();
}

void TfmZVQSetDbGrid::ColorDataChange()
{
    if (WorkingColumn *w = selected(); w && !m_loading)
        w->column.color = ColorData->selectedColor();
}

void TfmZVQSetDbGrid::edDataFontChange()
{
    if (WorkingColumn *w = selected(); w && !m_loading)
        w->column.font = edDataFont->font();
}

void TfmZVQSetDbGrid::edWidthChange()
{
    if (WorkingColumn *w = selected(); w && !m_loading) {
        bool ok = false;
        // An empty or non-numeric text gives 0; a negative number is kept here and becomes 0
        // pixels in resultColumns.
        const int chars = edWidth->text().toInt(&ok, 10);
        w->width = ok ? chars : 0; // not a number: the column's default width
    }
}

void TfmZVQSetDbGrid::chooseFont(QLineEdit *edit)
{
    // The dialog lists only installed faces: a family reached through a
    // substitution (Tahoma here) would make it start on another family and
    // style. It opens on the face that is really drawn, and OK without a change
    // keeps the column's font as it was.
    const QFont current = edit->font();
    // shown is the face the font dialog reports for an unchanged choice, so comparing
    // drawnFont(chosen) with it detects a real change.
    const QFont shown = drawnFont(current);
    FontDlg->setCurrentFont(shown);
    if (runModal(FontDlg) != QDialog::Accepted)
        return;
    const QFont chosen = FontDlg->currentFont();
    if (drawnFont(chosen) == shown)
        return;
    // Sets the edit's font and text; if the text differed, the matching change handler has already
    // run once.
    showFont(edit, chosen);
    // A change of style alone leaves the text as it was, so the font is taken here too.
    if (edit == edTitleFont)
        edTitleFontChange();
    else
        edDataFontChange();
}

void TfmZVQSetDbGrid::acTitleFontButtomClickExecute() { chooseFont(edTitleFont); }

void TfmZVQSetDbGrid::acDataFontButtomClickExecute() { chooseFont(edDataFont); }

void TfmZVQSetDbGrid::acOkExecute()
{
    // Reloads the editors from the selected working column under m_loading, so the working copies
    // are not changed by this call.
    clbFieldsClick();
    // Execute applies the columns only for mrOk.
    done(mrOk);
}

void TfmZVQSetDbGrid::acCancelExecute() { done(mrCancel); }

// ---------------------------------------------------------------- component

TZVQSetDBGride::TZVQSetDBGride(QObject *parent) : QObject(parent) {}

bool TZVQSetDBGride::Execute()
{
    // With no grid set, or once the grid was destroyed (the QPointer then reads null), nothing is
    // shown and false is returned.
    if (!m_grid)
        return false;
    // The dialog has no parent; the unique_ptr destroys it when Execute returns.
    auto dialog = std::make_unique<TfmZVQSetDbGrid>();
    dialog->setWindowTitle(m_caption);
    const QList<GridColumn> columns = m_grid->columns();
    dialog->setColumns(columns);
    if (runModal(dialog.get()) != mrOk)
        return false;
    // With no columns the grid is left alone even after OK, yet true is still returned.
    if (!columns.isEmpty())
        m_grid->setColumns(dialog->resultColumns());
    return true;
}
