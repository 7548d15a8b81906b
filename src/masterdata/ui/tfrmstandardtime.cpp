/*
 * A dialog that edits standard-time years: header rows in m_headers and the day rows of the
 * current header in StandardDayRecords, shown in dbgDetail. Each set routes its posts, deletes and
 * refreshes through callbacks into MasterDataStore. A header scroll reloads the days and copies
 * the header's values into the bound edits, the combos and the checkbox. Widget input goes back
 * through m_headers->setValue. The days action is enabled once a header has been saved in this
 * opening. It generates the year's days and can mark fixed holidays. A holiday file import shows a
 * preview, asks for confirmation, then writes with progress.
 */
#include "tfrmstandardtime.h"

#include "calendar/conversion.h"
#include "data/database.h"
#include "dbnavigator.h"
#include "masterdata/holidays.h"
#include "masterdata/masterdatastore.h"
#include "masterdata/recordset.h"
#include "masterdata/standarddays.h"
#include "report/ui/preview.h"
#include "recordview.h"
#include "common/ui/messages.h"
#include "common/ui/workprogress.h"
#include "common/ui/webbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kOnceOnly = QStringLiteral("براي اين سال ساعت استاندارد تعريف شده است");
const QString kHasDays = QStringLiteral("براي اين سال روزهاي استاندارد تعريف شده است");
const QString kNoYear = QStringLiteral("سال را درست وارد کنيد");
const QString kNoFirstDay = QStringLiteral("اولين روز سال را انتخاب کنيد");
const QString kSaveHeaderFirst = QStringLiteral("ابتدا سال را ذخيره کنيد");
const QString kBadDate = QStringLiteral("ماه و روز را درست وارد کنيد");
const QString kDayExists = QStringLiteral("اين روز در اين سال تعريف شده است");
const QString kDeleteYear = QStringLiteral("اين سال و روزهاي آن حذف شود؟");
const QString kDeleteDay = QStringLiteral("اين روز حذف شود؟");
const QString kYearInUse = QStringLiteral("اين سال در %1 روز تايم شيت به کار رفته است و حذف نمي شود");
const QString kDisagrees = QStringLiteral("در تقويم، اولين روز سال %1 %2 است و سال %3 است؛ سربرگ با اين "
                                          "همخواني ندارد و روزهاي هفته و تعطيلات جمعه جابجا مي شوند. ذخيره شود؟");
const QString kOfferFixed = QStringLiteral("تعطيلات رسمي ثابت سال (نوروز، 12 و 13 فروردين، 14 و 15 خرداد، 22 بهمن، "
                                          "29 اسفند) با عنوانشان علامت زده شود؟");
const QString kConfirmImport = QStringLiteral("%1 روز تعطيل مي شود:\n%2\nثبت شود؟");
const QString kRecordedDays = QStringLiteral("روزهاي ثبت شده در اين تاريخ ها همان گونه که ذخيره شده اند مي مانند:\n%1");
const QString kNothingToImport = QStringLiteral("همه روزهاي اين فهرست پيش از اين تعطيل بوده اند");
const QString kDayInUse = QStringLiteral("اين روز در %1 روز تايم شيت به کار رفته است و حذف نمي شود");

const QString kKey = QStringLiteral("StandardIdMs");
const QString kDayKey = QStringLiteral("StandardTimeDtId");
const QString kFirstDay = QStringLiteral("FirstDayOfYear");
const QString kHalfDay = QStringLiteral("DayOfNimeTaeetil");
const QString kYear = QStringLiteral("Fyear");
const QString kLeap = QStringLiteral("YearIsKabise");
const QString kDone = QStringLiteral("TbIsComplted");
const QString kMonth = QStringLiteral("Month");
const QString kDay = QStringLiteral("Day");
const QString kHour = QStringLiteral("StandardHour");
const QString kMinute = QStringLiteral("StandardMinute");
const QString kHoliday = QStringLiteral("IsHoliday");

const QStringList kWeekdays = {QStringLiteral("شنبه"),     QStringLiteral("يکشنبه"),  QStringLiteral("دوشنبه"),
                               QStringLiteral("سه شنبه"),  QStringLiteral("چهار شنبه"), QStringLiteral("پنجشنبه"),
                               QStringLiteral("جمعه")};

// Runs a store call from a user step; a store error is shown and reported as false.
template <class F>
bool guarded(F &&call)
{
    try {
        call();
        return true;
    } catch (const DbError &e) {
        Messages::showError(e.message());
        return false;
    }
}

QVariant numberOrNull(const QString &text)
{
    bool ok = false;
    // Surrounding spaces are ignored: "12 " gives 12. Empty or non-numeric text gives a null
    // QVariant, so clearing an edit stores null.
    const int n = text.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}
} // namespace

// The day rows of the current header: the month shown by name, month and day
// typed only for a row being added by hand.
class StandardDayRecords : public RecordSet {
public:
    explicit StandardDayRecords(QObject *parent) : RecordSet(MasterDataStore::standardDayFields(), parent)
    {
        keyField = kDayKey;
        setLabel(kMonth, QStringLiteral("ماه"));
        setLabel(kDay, QStringLiteral("روز"));
        setLabel(kHour, QStringLiteral("ساعت استاندارد"));
        setLabel(kMinute, QStringLiteral("دقيقه استاندارد"));
        setLabel(kHoliday, QStringLiteral("تعطيل"));
        // Set by a holiday import; shown, not typed here.
        setLabel(QStringLiteral("HolidayTitle"), QStringLiteral("عنوان تعطيل"));
        setLabel(QStringLiteral("IsTentative"), QStringLiteral("موقت"));
        // Both flag fields are shown as check cells. Month and day are left out of the editable
        // list because isCellEditable handles them separately.
        setCheckField(kHoliday);
        setCheckField(QStringLiteral("IsTentative"));
        setEditableFields({kHour, kMinute, kHoliday});
    }

    // tblDtMonthGetText
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Only the display role shows the month by name. The edit role keeps the number, which
        // DayDelegate reads and writes.
        if (role == Qt::DisplayRole && index.column() == fieldIndex(kMonth)) {
            const QVariant m = valueAt(index.row(), index.column());
            return m.isNull() ? QString() : standardMonthName(m.toInt());
        }
        return RecordSet::data(index, role);
    }

protected:
    bool isCellEditable(int row, int column) const override
    {
        // Month and day can be typed only on the current row while a day is being added, so a
        // posted day can never be moved to another date.
        if (column == fieldIndex(kMonth) || column == fieldIndex(kDay))
            return state() == Insert && row == current();
        return RecordSet::isCellEditable(row, column);
    }
};

namespace {
// Editors of the day grid: the month by name, numbers within their range.
class DayDelegate : public QStyledItemDelegate {
public:
    DayDelegate(const RecordSet *days, QObject *parent) : QStyledItemDelegate(parent), m_days(days) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // A column outside the field list gives an empty name and falls through to the base
        // editor.
        const QString field = m_days->fields().value(index.column());
        if (field == kMonth) {
            auto *box = new QComboBox(parent);
            // Each item carries its month number as data, and item index m-1 holds month m.
            for (int m = 1; m <= 12; ++m)
                box->addItem(standardMonthName(m), m);
            return box;
        }
        auto *spin = new QSpinBox(parent);
        spin->setFrame(false);
        // Wide ranges: the editor shows a stored value as it is (never clamped
        // into range and written back); the post refuses what is out of range.
        if (field == kDay)
            spin->setRange(1, 31);
        else if (field == kHour || field == kMinute)
            spin->setRange(0, 9999);
        else
            return QStyledItemDelegate::createEditor(parent, option, index);
        return spin;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The combo index is the month minus one. A null month reads as 0, and qMax turns that
            // into index 0, the first month.
            box->setCurrentIndex(qMax(0, index.data(Qt::EditRole).toInt() - 1));
            return;
        }
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->setValue(index.data(Qt::EditRole).toInt());
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *box = qobject_cast<QComboBox *>(editor)) {
            // The index goes back to a month number, so index 0 stores 1.
            model->setData(index, box->currentIndex() + 1);
            return;
        }
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            // interpretText commits digits still being typed before the value is read.
            spin->interpretText();
            // Opening a cell and confirming it unchanged writes nothing.
            const QVariant stored = index.data(Qt::EditRole);
            // A null stored value is always written, so a new row takes the number shown in the
            // spin box.
            if (stored.isNull() || stored.toInt() != spin->value())
                model->setData(index, spin->value());
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const RecordSet *m_days;
};
} // namespace

TfrmStandardTime::TfrmStandardTime(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmStandardTime"));
    setWindowTitle(QStringLiteral("ساعت استاندارد"));
    setLayoutDirection(Qt::RightToLeft);
    resize(640, 640);

    m_headers = new RecordSet(MasterDataStore::standardHeaderFields(), this);
    m_headers->setObjectName(QStringLiteral("TbStandardMs"));
    m_headers->keyField = kKey;
    // Returning false refuses the post, and the header stays in edit for correction.
    m_headers->onPost = [this](QVariantMap &h, bool inserting) { return dsQryStandardTimMsUpdateData(h, inserting); };
    m_headers->onDelete = [](const QVariantMap &h) {
        int used = 0;
        bool deleted = true;
        if (!guarded([&] {
                // A header never written has no key, so it is treated as deleted without a store
                // call. A store error refuses the delete. The store also refuses when timesheet
                // days use the header, and the count of those days goes into the warning.
                if (!h.value(kKey).isNull())
                    deleted = MasterDataStore::deleteStandardHeader(h.value(kKey).toInt(), &used);
            }))
            return false;
        if (!deleted)
            Messages::showWarning(kYearInUse.arg(used));
        return deleted;
    };
    m_headers->onRefresh = [] {
        QList<QVariantList> rows;
        // After a store error the message has been shown and the refresh yields no rows.
        guarded([&] { rows = MasterDataStore::tbStandardTimeMs(); });
        return rows;
    };

    m_days = new StandardDayRecords(this);
    m_days->setObjectName(QStringLiteral("tblDt"));
    // New day rows take their defaults from tblDtNewRecord.
    m_days->onNewRecord = [this](QVariantMap &d) { tblDtNewRecord(d); };
    m_days->onPost = [this](QVariantMap &d, bool inserting) { return postDay(d, inserting); };
    m_days->onDelete = [](const QVariantMap &d) {
        int used = 0;
        bool deleted = true;
        if (!guarded([&] {
                // Deleting a day follows the header rules: a day that was never written leaves at
                // once, and a day in use by the timesheet is kept with a count.
                if (!d.value(kDayKey).isNull())
                    deleted = MasterDataStore::deleteStandardDay(d.value(kDayKey).toInt(), &used);
            }))
            return false;
        if (!deleted)
            Messages::showWarning(kDayInUse.arg(used));
        return deleted;
    };
    m_days->onRefresh = [this] {
        QList<QVariantList> rows;
        // The refresh reads the days of whichever header is current at the time; an unsaved header
        // reads key 0.
        guarded([&] { rows = MasterDataStore::tbStandardTimeDt(currentHeaderKey()); });
        return rows;
    };
    // The days of a header are finished before another header is shown.
    m_headers->canLeave = [this] { return m_days->checkBrowseMode(); };

    // ---- header area
    cbFirstYearOFDay = new QComboBox(this);
    cbFirstYearOFDay->setObjectName(QStringLiteral("cbFirstYearOFDay"));
    cbFirstYearOFDay->addItems(kWeekdays);
    DBEdit1 = new QLineEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    // The validator allows 0 to 9999; the post additionally refuses years below 1000.
    DBEdit1->setValidator(new QIntValidator(0, 9999, DBEdit1));
    dbFirstDay = new QLineEdit(this);
    dbFirstDay->setObjectName(QStringLiteral("dbFirstDay"));
    // The hidden edit is bound to kFirstDay only so that it takes part in showHeaderValues. The
    // weekday combo is the visible editor.
    dbFirstDay->setVisible(false);
    dbFirstDay->setReadOnly(true);
    cbninetaeetil = new QComboBox(this);
    cbninetaeetil->setObjectName(QStringLiteral("cbninetaeetil"));
    // The placeholder at index 0 means no half-holiday. The weekdays then sit at indexes 1 to 7,
    // so a combo index equals the stored value.
    cbninetaeetil->addItem(QStringLiteral("------"));
    cbninetaeetil->addItems(kWeekdays);
    DBCheckBox1 = new QCheckBox(QStringLiteral("سال کبيسه"), this);
    DBCheckBox1->setObjectName(QStringLiteral("DBCheckBox1"));
    DBEdit3 = new QLineEdit(this);
    DBEdit3->setObjectName(QStringLiteral("DBEdit3"));
    DBEdit4 = new QLineEdit(this);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBEdit5 = new QLineEdit(this);
    DBEdit5->setObjectName(QStringLiteral("DBEdit5"));
    DBEdit6 = new QLineEdit(this);
    DBEdit6->setObjectName(QStringLiteral("DBEdit6"));
    for (QLineEdit *hours : {DBEdit3, DBEdit5})
        hours->setValidator(new QIntValidator(0, 24, hours));
    for (QLineEdit *minutes : {DBEdit4, DBEdit6})
        minutes->setValidator(new QIntValidator(0, 59, minutes));
    bindEdit(DBEdit1, kYear);
    // A typed year brings the table calendar's first weekday and leap flag;
    // the administrator may still change both before saving.
    connect(DBEdit1, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The bindEdit handler for this edit was connected first, so it has already stored the
        // typed year. Proposals are made only for four typed characters, while editing, and when
        // that store succeeded.
        if (text.size() != 4 || !m_headers->isEditing() || !m_headers->value(kYear).isValid())
            return;
        const int year = m_headers->value(kYear).toInt();
        // Four characters can still be below 1000: "0999" gives 999, and no proposal is made.
        if (year < 1000)
            return;
        try {
            m_headers->setValue(kFirstDay, Holidays::proposedFirstWeekday(year));
            m_headers->setValue(kLeap, Holidays::proposedLeapYear(year));
        } catch (const EConvertError &) {
            return; // outside the table calendar: nothing to propose
        }
        showHeaderValues();
        showWeekdayLists();
    });
    bindEdit(dbFirstDay, kFirstDay);
    bindEdit(DBEdit3, kHour);
    bindEdit(DBEdit4, kMinute);
    bindEdit(DBEdit5, QStringLiteral("StandardHourNimeTaetil"));
    bindEdit(DBEdit6, QStringLiteral("StandardMinuteNimeTaetil"));
    connect(DBCheckBox1, &QCheckBox::clicked, this, [this](bool on) {
        // If the record refuses the value, the checkbox is reset from the record.
        if (!m_headers->setValue(kLeap, on))
            showHeaderValues();
    });
    // activated fires only on a user choice, not when showWeekdayLists calls setCurrentIndex, so
    // refreshing the combo cannot loop back into an edit.
    connect(cbFirstYearOFDay, &QComboBox::activated, this, &TfrmStandardTime::cbFirstYearOFDayChange);
    connect(cbninetaeetil, &QComboBox::activated, this, &TfrmStandardTime::cbninetaeetilChange);

    DBNavigator2 = new DbNavigator(DbNavigator::All, this);
    DBNavigator2->setObjectName(QStringLiteral("DBNavigator2"));
    DBNavigator2->setConfirmDeleteText(kDeleteYear);
    DBNavigator2->setRecordSet(m_headers);

    acCreateDetail = new QAction(QStringLiteral("ايجاد روزهاي استاندارد "), this);
    acCreateDetail->setObjectName(QStringLiteral("acCreateDetail"));
    connect(acCreateDetail, &QAction::triggered, this, &TfrmStandardTime::acCreateDetailExecute);
    btCreateNew = new TWSpeedButton(acCreateDetail->text(), this);
    btCreateNew->useFormLook();
    btCreateNew->setObjectName(QStringLiteral("btCreateNew"));
    btCreateNew->setMinimumSize(150, 25);
    connect(btCreateNew, &QAbstractButton::clicked, acCreateDetail, &QAction::trigger);
    // The button copies the action's enabled state each time the action changes.
    connect(acCreateDetail, &QAction::changed, btCreateNew, [this] { btCreateNew->setEnabled(acCreateDetail->isEnabled()); });

    btImportHolidays = new TWSpeedButton(QStringLiteral("ورود تعطيلات از فايل"), this);
    btImportHolidays->useFormLook();
    btImportHolidays->setObjectName(QStringLiteral("btImportHolidays"));
    btImportHolidays->setMinimumSize(150, 25);
    connect(btImportHolidays, &QAbstractButton::clicked, this, &TfrmStandardTime::acImportHolidaysExecute);

    auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto *header = new QGridLayout;
    header->addWidget(label(QStringLiteral("سال"), DBEdit1), 0, 0);
    header->addWidget(DBEdit1, 0, 1);
    header->addWidget(label(QStringLiteral("اولين روزسال"), cbFirstYearOFDay), 0, 2);
    header->addWidget(cbFirstYearOFDay, 0, 3);
    header->addWidget(DBCheckBox1, 0, 4);
    header->addWidget(label(QStringLiteral("ساعت استاندارد روزعادي"), DBEdit3), 1, 0);
    header->addWidget(DBEdit3, 1, 1);
    header->addWidget(label(QStringLiteral("دقيقه استاندارد روزعادي"), DBEdit4), 1, 2);
    header->addWidget(DBEdit4, 1, 3);
    header->addWidget(label(QStringLiteral("روز نيمه تعطيل"), cbninetaeetil), 2, 0);
    header->addWidget(cbninetaeetil, 2, 1);
    header->addWidget(label(QStringLiteral("ساعت استاندارد روزنيمه تعطيل "), DBEdit5), 3, 0);
    header->addWidget(DBEdit5, 3, 1);
    header->addWidget(label(QStringLiteral("دقيقه استاندارد روزنيمه تعطيل "), DBEdit6), 3, 2);
    header->addWidget(DBEdit6, 3, 3);
    header->setColumnStretch(5, 1);

    auto *headerBar = new QHBoxLayout;
    headerBar->addWidget(DBNavigator2, 1);
    headerBar->addWidget(btCreateNew);
    headerBar->addWidget(btImportHolidays);

    // ---- day area
    dbgDetail = new QTableView(this);
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    // The grid's current row and the day set's current record are kept together, so a refused move
    // puts the grid back.
    bindRecordView(dbgDetail, m_days);
    dbgDetail->setItemDelegate(new DayDelegate(m_days, dbgDetail));
    dbgDetail->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Both key columns stay in the model for posts and lookups but are hidden from view.
    dbgDetail->setColumnHidden(m_days->fieldIndex(kDayKey), true);
    dbgDetail->setColumnHidden(m_days->fieldIndex(kKey), true);
    dbgDetail->verticalHeader()->hide();
    dbgDetail->horizontalHeader()->setStretchLastSection(true);
    dbgDetail->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBNavigator1 = new DbNavigator(DbNavigator::All, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setConfirmDeleteText(kDeleteDay);
    DBNavigator1->setRecordSet(m_days);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(headerBar);
    layout->addWidget(dbgDetail, 1);
    layout->addWidget(DBNavigator1);

    // A header scroll reloads everything for the new header. Value and state changes only refresh
    // the header widgets.
    connect(m_headers, &RecordSet::scrolled, this, &TfrmStandardTime::TbStandardMsAfterScroll);
    connect(m_headers, &RecordSet::valueChanged, this, &TfrmStandardTime::showHeaderValues);
    connect(m_headers, &RecordSet::stateChanged, this, &TfrmStandardTime::showHeaderValues);

    // FormCreate runs after all the connections so that the header rows it loads reach these
    // handlers.
    FormCreate();
}

RecordSet *TfrmStandardTime::tblDt() const { return m_days; }

void TfrmStandardTime::bindEdit(QLineEdit *edit, const QString &field)
{
    // m_bound is the list that showHeaderValues walks to copy record values back into the edits.
    m_bound.append({edit, field});
    connect(edit, &QLineEdit::textEdited, this, [this, field](const QString &text) {
        // textEdited fires only on typing, not on setText. A refused setValue rewrites every edit
        // from the record.
        if (!m_headers->setValue(field, numberOrNull(text)))
            showHeaderValues();
    });
}

void TfrmStandardTime::FormCreate()
{
    // The generation button waits for the first header saved in this opening.
    acCreateDetail->setEnabled(false);
    // The button is disabled directly as well, because the changed signal fires only when the
    // enabled state really changes.
    btCreateNew->setEnabled(false);
    const QList<QVariantList> headers = MasterDataStore::tbStandardTimeMs();
    // With no headers the index passed is -1.
    m_headers->setRows(headers, int(headers.size()) - 1); // the last header is current
}

void TfrmStandardTime::FormClose()
{
    // A header or day not written yet is discarded.
    m_days->cancel();
    m_headers->cancel();
    m_headers->canLeave = nullptr;
}

void TfrmStandardTime::done(int result)
{
    FormClose();
    QDialog::done(result);
}

// The key reads 0 when there is no header or the current header has not been written.
int TfrmStandardTime::currentHeaderKey() const { return m_headers->value(kKey).toInt(); }

void TfrmStandardTime::TbStandardMsAfterScroll()
{
    // The days are loaded first, then the header edits and the weekday combos are refreshed.
    loadDays();
    showHeaderValues();
    showWeekdayLists();
}

void TfrmStandardTime::loadDays()
{
    try {
        // A header not written yet shows the rows of key 0, normally none.
        m_days->setRows(MasterDataStore::tbStandardTimeDt(currentHeaderKey()));
    } catch (const DbError &e) {
        m_days->clear();
        Messages::showError(e.message());
    }
}

void TfrmStandardTime::showHeaderValues()
{
    for (const auto &[edit, field] : std::as_const(m_bound)) {
        const QVariant v = m_headers->value(field);
        const QString text = v.isNull() ? QString() : QString::number(v.toInt());
        // Equal text is left alone, because setText would move the caret in the edit being typed
        // in. Values are shown as whole numbers, and null shows as empty.
        if (edit->text() != text)
            edit->setText(text);
    }
    DBCheckBox1->setChecked(m_headers->value(kLeap).toBool());
}

void TfrmStandardTime::showWeekdayLists()
{
    const QVariant first = m_headers->value(kFirstDay);
    // A stored weekday n shows at combo index n-1. Null gives -1, which shows no choice.
    cbFirstYearOFDay->setCurrentIndex(first.isNull() ? -1 : first.toInt() - 1);
    // The half-holiday value is used as the index directly; null reads as 0, the placeholder.
    cbninetaeetil->setCurrentIndex(m_headers->value(kHalfDay).toInt());
}

void TfrmStandardTime::cbFirstYearOFDayChange()
{
    const int chosen = cbFirstYearOFDay->currentIndex();
    // Index -1 means no choice was made.
    if (chosen < 0)
        return;
    // Starting an edit or a new header must not lose the choice just made.
    if (!m_headers->isEditing() && !(m_headers->isEmpty() ? m_headers->insert() : m_headers->edit())) {
        showWeekdayLists();
        return;
    }
    // Combo index 0 is stored as weekday 1.
    m_headers->setValue(kFirstDay, chosen + 1);
    showWeekdayLists();
}

void TfrmStandardTime::cbninetaeetilChange()
{
    const int chosen = cbninetaeetil->currentIndex();
    if (chosen < 0)
        return;
    if (!m_headers->isEditing() && !(m_headers->isEmpty() ? m_headers->insert() : m_headers->edit())) {
        showWeekdayLists();
        return;
    }
    // The combo index is stored as it is, with 0 meaning no half-holiday.
    m_headers->setValue(kHalfDay, chosen);
    showWeekdayLists();
}

bool TfrmStandardTime::dsQryStandardTimMsUpdateData(QVariantMap &header, bool inserting)
{
    // Every successful post marks the header done, so once a header is saved, any later post of it
    // is refused.
    if (header.value(kDone).toBool()) {
        Messages::showWarning(kOnceOnly);
        return false;
    }
    const QVariant year = header.value(kYear);
    // The year must be four digits, from 1000 to 9999.
    if (year.isNull() || year.toInt() < 1000 || year.toInt() > 9999) {
        Messages::showWarning(kNoYear);
        return false;
    }
    const int first = header.value(kFirstDay).toInt();
    if (first < StandardWeekday::Saturday || first > StandardWeekday::Friday) {
        Messages::showWarning(kNoFirstDay);
        return false;
    }
    // The standard hour and minute must pass StandardHeader's time check.
    if (const QString error = StandardHeader::fromRecord(header).timeError(); !error.isEmpty()) {
        Messages::showWarning(error);
        return false;
    }
    try {
        const int proposedFirst = Holidays::proposedFirstWeekday(year.toInt());
        const bool proposedLeap = Holidays::proposedLeapYear(year.toInt());
        // A header that differs from the table calendar is saved only after a Yes, which is not
        // the default. A No refuses the post.
        if ((first != proposedFirst || header.value(kLeap).toBool() != proposedLeap) &&
            !Messages::askYesNo(kDisagrees.arg(year.toString(), kWeekdays.at(proposedFirst - 1),
                                               proposedLeap ? QStringLiteral("کبيسه") : QStringLiteral("عادي")),
                                Messages::Default::No))
            return false;
    } catch (const EConvertError &) {
        // a year outside the table calendar: nothing to compare with
    }
    try {
        const int key = header.value(kKey).toInt();
        // One header per year: the timesheet finds a day by year, month and day.
        QVariantMap written = header;
        // The done flag and the new key are set on a copy. The record takes them only after the
        // store has accepted the write.
        written.insert(kDone, true);
        bool saved = false;
        if (inserting) {
            const int newKey = MasterDataStore::insertStandardYear(written);
            written.insert(kKey, newKey);
            // A new key of 0 means the store refused the insert, and that is reported with the
            // same once-only warning.
            saved = newKey != 0;
        } else {
            saved = MasterDataStore::updateStandardYear(key, written);
        }
        if (!saved) {
            Messages::showWarning(kOnceOnly);
            return false;
        }
        header = written;
    } catch (const DbError &e) {
        // Not marked as saved, so the user can correct and save again.
        Messages::showError(e.message());
        return false;
    }
    // Only a successful post enables day generation.
    acCreateDetail->setEnabled(true);
    return true;
}

void TfrmStandardTime::tblDtNewRecord(QVariantMap &day)
{
    // A new day takes the current header's key, which is 0 if the header is unsaved. Its times
    // start at zero and it is not a holiday.
    day.insert(kKey, currentHeaderKey());
    day.insert(kHour, 0);
    day.insert(kMinute, 0);
    day.insert(kHoliday, false);
}

bool TfrmStandardTime::postDay(QVariantMap &day, bool inserting)
{
    // The day's hour and minute go through the same range check as the header times.
    if (const QString error = standardTimeError(day.value(kHour).toInt(), day.value(kMinute).toInt());
        !error.isEmpty()) {
        Messages::showWarning(error);
        return false;
    }
    try {
        if (inserting) {
            const int key = currentHeaderKey();
            // A day can be added only under a header that has been written and is not itself being
            // inserted.
            if (key == 0 || m_headers->state() == RecordSet::Insert) {
                Messages::showWarning(kSaveHeaderFirst);
                return false;
            }
            day.insert(kKey, key);
            const int month = day.value(kMonth).toInt();
            const int d = day.value(kDay).toInt();
            // The day must fall within the month's length for the header's leap flag; day 0, for
            // example, is refused.
            if (d < 1 || d > standardMonthLength(month, m_headers->value(kLeap).toBool())) {
                Messages::showWarning(kBadDate);
                return false;
            }
            // The store returns the new day's key, or 0 when that date already exists under this
            // header.
            const int added = MasterDataStore::addStandardDay(day);
            if (added == 0) {
                Messages::showWarning(kDayExists);
                return false;
            }
            day.insert(kDayKey, added);
        } else {
            // An existing day is written back by its own key.
            MasterDataStore::updateStandardDay(day.value(kDayKey).toInt(), day);
        }
    } catch (const DbError &e) {
        Messages::showError(e.message());
        return false;
    }
    return true;
}

void TfrmStandardTime::acCreateDetailExecute()
{
    // A blank new header would be dropped by finishing it, and the days would then
    // go to whichever year was current before it, not the one on screen.
    if (m_headers->state() == RecordSet::Insert && !m_headers->isModified()) {
        Messages::showWarning(kSaveHeaderFirst);
        return;
    }
    // A header or day still being edited is written (or refused) first.
    if (!m_days->checkBrowseMode() || !m_headers->checkBrowseMode() || m_headers->isEmpty())
        return;
    const int key = currentHeaderKey();
    try {
        // If days already exist for this key, they are never regenerated.
        if (MasterDataStore::QryHaveDetayl(key)) {
            Messages::showWarning(kHasDays);
            return;
        }
        const StandardHeader header = StandardHeader::fromRecord(m_headers->record());
        // The header is re-checked as stored, since it may predate the checks in the post.
        if (header.FirstDayOfYear < StandardWeekday::Saturday || header.FirstDayOfYear > StandardWeekday::Friday) {
            Messages::showWarning(kNoFirstDay);
            return;
        }
        // A header saved by an older program may hold a time out of range.
        if (const QString error = header.timeError(); !error.isEmpty()) {
            Messages::showWarning(error);
            return;
        }
        // A false return also means days were already there.
        if (!MasterDataStore::createStandardDays(key, header)) {
            Messages::showWarning(kHasDays);
        } else if (Messages::askYesNo(kOfferFixed)) {
            const Holidays::Parsed fixed = Holidays::fromCsvText(Holidays::fixedHolidaysCsv());
            const Holidays::ImportResult r =
                Holidays::apply(m_headers->value(kYear).toInt(), fixed.entries, false);
            if (!r.ok())
                Messages::showMessage(r.errors.join(QLatin1Char('\n')));
        }
    } catch (const DbError &e) {
        Messages::showError(e.message());
    }
    // The days are reloaded on every path that reaches here, including after a store error.
    loadDays();
}

void TfrmStandardTime::acImportHolidaysExecute()
{
    // An import needs a settled header that has been written, so its key is not 0.
    if (!m_days->checkBrowseMode() || !m_headers->checkBrowseMode() || m_headers->isEmpty() ||
        currentHeaderKey() == 0) {
        Messages::showMessage(kSaveHeaderFirst);
        return;
    }
    const QString file = ReportPrinting::askOpenFileName(this, QStringLiteral("فهرست تعطيلات"),
                                         QStringLiteral("CSV / iCalendar (*.csv *.ics);;All files (*)"));
    // A cancelled file dialog gives an empty name and changes nothing.
    if (file.isEmpty())
        return;
    const int year = m_headers->value(kYear).toInt();
    try {
        const Holidays::Parsed list = Holidays::readFile(file);
        // Parse errors stop the import before anything is applied.
        if (!list.errors.isEmpty()) {
            Messages::showMessage(list.errors.join(QLatin1Char('\n')));
            return;
        }
        // First what would change, then the same import written after a Yes.
        const Holidays::ImportResult preview = Holidays::apply(year, list.entries, true);
        if (!preview.ok()) {
            Messages::showMessage(preview.errors.join(QLatin1Char('\n')));
            return;
        }
        if (preview.changes.isEmpty()) {
            Messages::showMessage(kNothingToImport);
            return;
        }
        QStringList lines;
        for (const Holidays::Change &c : preview.changes)
            lines << QStringLiteral("%1/%2 %3")
                         .arg(c.entry.month, 2, 10, QLatin1Char('0'))
                         .arg(c.entry.day, 2, 10, QLatin1Char('0'))
                         .arg(Holidays::markText({c.entry.title, c.entry.tentative}));
        if (!Messages::askYesNo(kConfirmImport.arg(preview.changes.size()).arg(lines.join(QLatin1Char('\n')))))
            return;
        WorkProgress progress(this, QStringLiteral("ورود تعطيلات..."));
        // The progress callback lets the user stop the write part-way.
        const Holidays::ImportResult done = Holidays::apply(year, list.entries, false, progress.callback());
        if (done.cancelled)
            return;
        if (!done.ok()) {
            Messages::showMessage(done.errors.join(QLatin1Char('\n')));
            return;
        }
        // Days that were already recorded are kept as stored, and their dates are listed.
        if (!done.recorded.isEmpty())
            Messages::showMessage(kRecordedDays.arg(done.recorded.join(QLatin1Char('\n'))));
    } catch (const DbError &e) {
        Messages::showError(e.message());
    }
    // The days are reloaded so the grid shows what the import wrote.
    loadDays();
}
