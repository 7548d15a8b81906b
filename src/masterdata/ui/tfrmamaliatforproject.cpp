/*
 * A dialog that lists the project types read from MasterDataStore in one read-only grid and, for
 * the current type, loads that type's titles into an ActivityPartsCopy working copy shown in a
 * second grid. Each scroll of the types set runs qryKindProjectAfterScroll, which reloads the
 * titles by the current CoID and KindProjectID. The two context-menu actions change a flag on the
 * current title in the working copy only. The save action applies the pending changes, then
 * reloads the titles and puts the cursor back on the same type and title. confirmDiscard guards
 * both leaving a type and closing the dialog.
 */
#include "tfrmamaliatforproject.h"

#include "data/database.h"
#include "dbnavigator.h"
#include "masterdata/activitypartscopy.h"
#include "masterdata/masterdatastore.h"
#include "readonlygrid.h"
#include "common/ui/messages.h"
#include "common/ui/webbutton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kSaved = QStringLiteral("ذخيره انجام گرديد");
const QString kDiscard = QStringLiteral("تغييرات اياب و ذهاب ذخيره نشده است. بدون ذخيره ادامه مي دهيد؟");
const QString kCoID = QStringLiteral("CoID");
const QString kKindProjectID = QStringLiteral("KindProjectID");
} // namespace

TfrmAmaliatForProject::TfrmAmaliatForProject(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAmaliatForProject"));
    setWindowTitle(QStringLiteral("عناوين تخصيص"));
    setLayoutDirection(Qt::RightToLeft);
    resize(520, 520);

    m_kinds = new RecordSet(MasterDataStore::kindProjectFields(), this);
    m_kinds->setObjectName(QStringLiteral("qryKindProject"));
    m_kinds->setCanModify(false);
    m_kinds->setLabel(QStringLiteral("KindProjectCode"), QStringLiteral("کد نوع پروژه"));
    m_kinds->setLabel(QStringLiteral("KindProjectTitle"), QStringLiteral("عنوان نوع پروژه"));
    // The types set asks this before it moves off the current type; false keeps the current type,
    // together with its unsaved title flags.
    m_kinds->canLeave = [this] { return confirmDiscard(); };

    m_titles = new ActivityPartsCopy(this);
    m_titles->setObjectName(QStringLiteral("cdsActivityParts"));
    m_titles->setLabel(QStringLiteral("ActivitTitle"), QStringLiteral("شرح تخصيص"));

    AcSetAyzbZahab = new QAction(QStringLiteral("تنظيم براي اياب ذهاب"), this);
    AcSetAyzbZahab->setObjectName(QStringLiteral("AcSetAyzbZahab"));
    connect(AcSetAyzbZahab, &QAction::triggered, this, &TfrmAmaliatForProject::AcSetAyzbZahabExecute);
    acCancelAyabZahab = new QAction(QStringLiteral("خارج کردن از اياب و ذهاب"), this);
    acCancelAyabZahab->setObjectName(QStringLiteral("acCancelAyabZahab"));
    connect(acCancelAyabZahab, &QAction::triggered, this, &TfrmAmaliatForProject::acCancelAyabZahabExecute);
    acApplyUpdate = new QAction(QStringLiteral("ذخيره"), this);
    acApplyUpdate->setObjectName(QStringLiteral("acApplyUpdate"));
    acApplyUpdate->setShortcut(QKeySequence::Save);
    connect(acApplyUpdate, &QAction::triggered, this, &TfrmAmaliatForProject::acApplyUpdateExecute);
    addAction(acApplyUpdate);

    auto *layout = new QVBoxLayout(this);
    DBGrid1 = createReadOnlyGrid(m_kinds, {QStringLiteral("KindProjectCode"), QStringLiteral("KindProjectTitle")}, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid2 = createReadOnlyGrid(m_titles, {QStringLiteral("ActivitTitle")}, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    PopupMenu1 = new QMenu(DBGrid2);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(AcSetAyzbZahab);
    PopupMenu1->addAction(acCancelAyabZahab);
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid2, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // A right-click on a row first makes that title current. If the move is refused, no menu
        // appears, so an action never applies to a row other than the one clicked. A click below
        // the last row leaves the current title unchanged and still opens the menu.
        const QModelIndex index = DBGrid2->indexAt(at);
        if (index.isValid() && !m_titles->moveTo(index.row()))
            return;
        PopupMenu1->popup(DBGrid2->viewport()->mapToGlobal(at));
    });

    // The titles navigator offers only moves and post; titles are never inserted or deleted from
    // here.
    DBNavigator1 = new DbNavigator(DbNavigator::Moves | DbNavigator::Post, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setRecordSet(m_titles);

    // The save is a visible button: flag changes must reach the store by a user step.
    Button1 = new TWSpeedButton(acApplyUpdate->text(), this);
    Button1->useFormLook();
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumSize(90, 25);
    connect(Button1, &QAbstractButton::clicked, acApplyUpdate, &QAction::trigger);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DBNavigator1, 1);
    bottom->addWidget(Button1);
    layout->addWidget(DBGrid1, 2);
    layout->addWidget(DBGrid2, 3);
    layout->addLayout(bottom);

    // This is connected before FormCreate runs, because FormCreate relies on the scroll of the
    // types set to load the first type's titles.
    connect(m_kinds, &RecordSet::scrolled, this, &TfrmAmaliatForProject::qryKindProjectAfterScroll);
    FormCreate();
}

void TfrmAmaliatForProject::FormCreate()
{
    // Clearing first makes a repeated FormCreate replace the types rather than add to them.
    m_kinds->clear();
    m_kinds->setRows(MasterDataStore::qryKindProject()); // its scroll loads the titles
}

void TfrmAmaliatForProject::FormClose()
{
    m_titles->clear();
    // canLeave is dropped before the types are cleared so that closing cannot run confirmDiscard
    // again. The lambda also captures this.
    m_kinds->canLeave = nullptr;
    m_kinds->clear();
}

void TfrmAmaliatForProject::qryKindProjectAfterScroll()
{
    // With no type there are no keys to filter on, so the titles are emptied rather than loaded
    // with null keys.
    if (m_kinds->isEmpty()) {
        m_titles->clear();
        return;
    }
    try {
        m_titles->load(m_kinds->value(kCoID), m_kinds->value(kKindProjectID));
    } catch (const DbError &e) {
        // On a store error the titles are emptied so that the previous type's rows are not shown
        // under the new type.
        m_titles->clear();
        Messages::showError(e.message());
    }
}

// Both actions touch only the current title in the working copy; nothing reaches the store until
// acApplyUpdateExecute.
void TfrmAmaliatForProject::AcSetAyzbZahabExecute() { m_titles->setFlag(true); }
void TfrmAmaliatForProject::acCancelAyabZahabExecute() { m_titles->setFlag(false); }

void TfrmAmaliatForProject::acApplyUpdateExecute()
{
    // Titles are read by company and type, so a title's type is the current type's.
    const QVariant kindProjectId = m_titles->isEmpty() ? m_kinds->value(kKindProjectID)
                                                       : m_titles->value(kKindProjectID);
    const QVariant titleKey = m_titles->value(QStringLiteral("ActivityPartID"));
    QString error;
    if (!m_titles->applyUpdates(&error)) {
        // The refused change and those after it stay pending; say why.
        if (!error.isEmpty())
            Messages::showError(error);
        return;
    }
    Messages::showMessage(kSaved);
    // Show the type of the saved titles, read afresh from the store.
    if (!kindProjectId.isNull() && m_kinds->value(kKindProjectID) != kindProjectId)
        m_kinds->locate(kKindProjectID, kindProjectId);
    else
        qryKindProjectAfterScroll();
    // After the reload the previously current title is found again by ActivityPartID. A null key
    // means there were no titles, so there is nothing to find.
    if (!titleKey.isNull())
        m_titles->locate(QStringLiteral("ActivityPartID"), titleKey);
}

bool TfrmAmaliatForProject::confirmDiscard()
{
    // The question is asked only when there are pending changes, and it defaults to No, so an
    // accidental Enter keeps the changes.
    if (!m_titles->hasUnsavedChanges())
        return true;
    return Messages::askYesNo(kDiscard, Messages::Default::No);
}

void TfrmAmaliatForProject::done(int result)
{
    // Every way of closing the dialog passes through done, so a No here keeps the dialog open.
    // FormClose runs only once the close is certain.
    if (!confirmDiscard())
        return; // the form stays open with its changes
    FormClose();
    QDialog::done(result);
}
