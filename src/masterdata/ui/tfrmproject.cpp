/*
 * A read-only dialog that lists the project details from MasterDataStore with one derived column
 * appended to each row. The derived column holds the project type's title, looked up in
 * m_kindTitles by KindProjectID and cut to kDerivedLength characters. FormCreate must load the
 * titles hash before it builds the rows, because SharhNoeeProject reads that hash. FormClose
 * empties both the hash and the set.
 */
#include "tfrmproject.h"

#include "dbnavigator.h"
#include "masterdata/masterdatastore.h"
#include "masterdata/recordset.h"
#include "readonlygrid.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString kDerived = QStringLiteral("SharhNoeeProject");
constexpr int kDerivedLength = 150;

// The derived field comes last, matching the position of the value that FormCreate appends to each
// row.
QStringList projectWindowFields() { return MasterDataStore::projectFields() + QStringList{kDerived}; }
} // namespace

TfrmProject::TfrmProject(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProject"));
    setWindowTitle(QStringLiteral("جزئيات پروژه"));
    setLayoutDirection(Qt::RightToLeft);
    resize(560, 380);

    m_table = new RecordSet(projectWindowFields(), this);
    m_table->setObjectName(QStringLiteral("tbProjectDetailes"));
    m_table->setCanModify(false);
    m_table->setLabel(QStringLiteral("ProjectDetailID"), QStringLiteral("کد پروژه"));
    m_table->setLabel(QStringLiteral("SahrhFaliat"), QStringLiteral("عنوان مرکز فعاليت"));
    m_table->setLabel(kDerived, QStringLiteral("شرح نوع پروژه"));

    auto *layout = new QVBoxLayout(this);
    DBGrid1 = createReadOnlyGrid(
        m_table, {QStringLiteral("ProjectDetailID"), QStringLiteral("SahrhFaliat"), kDerived}, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TfrmProject::DBGrid1DblClick);
    DBNavigator1 = new DbNavigator(DbNavigator::Moves, this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    DBNavigator1->setRecordSet(m_table);
    layout->addWidget(DBGrid1);
    layout->addWidget(DBNavigator1);

    FormCreate();
}

QString TfrmProject::SharhNoeeProject(const QVariant &kindProjectId) const
{
    if (kindProjectId.isNull())
        return {};
    // A type id missing from the hash yields an empty title through the QHash default. A title of
    // 200 characters is cut to its first 150.
    return m_kindTitles.value(kindProjectId.toInt()).left(kDerivedLength);
}

void TfrmProject::FormCreate()
{
    m_kindTitles = MasterDataStore::kindProjectTitles();
    QList<QVariantList> rows = MasterDataStore::tbProjectDetailes();
    // If the store fields lacked KindProjectID, indexOf would give -1 and row.value would return a
    // null QVariant, so every derived cell would be empty.
    const int kind = MasterDataStore::projectFields().indexOf(QStringLiteral("KindProjectID"));
    for (QVariantList &row : rows)
        row.append(SharhNoeeProject(row.value(kind)));
    m_table->setRows(rows);
}

void TfrmProject::FormClose()
{
    m_kindTitles.clear();
    m_table->clear();
}

void TfrmProject::done(int result)
{
    FormClose();
    QDialog::done(result);
}
