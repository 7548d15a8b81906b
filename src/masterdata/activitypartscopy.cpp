/*
 * Keeps the activity parts of one company and project type, with a snapshot of each row's commute
 * flag as read, so that only flags differing from that snapshot are written back. load fills the
 * snapshot and then the rows, setFlag edits the current row, and applyUpdates writes each
 * differing row by its key. It updates the snapshot after each success, so a retry skips rows
 * already written.
 */
#include "activitypartscopy.h"

#include "data/database.h"
#include "masterdatastore.h"

namespace {
const QString kKey = QStringLiteral("ActivityPartID");
const QString kFlag = QStringLiteral("IsAyabZahab");
} // namespace

ActivityPartsCopy::ActivityPartsCopy(QObject *parent) : RecordSet(MasterDataStore::activityPartFields(), parent)
{
    keyField = kKey;
}

void ActivityPartsCopy::load(const QVariant &coId, const QVariant &kindProjectId)
{
    const QList<QVariantList> rows = MasterDataStore::QryActivityParts(coId, kindProjectId);
    m_loaded.clear();
    const int key = fieldIndex(kKey);
    const int flag = fieldIndex(kFlag);
    for (const QVariantList &r : rows)
        m_loaded.insert(r.value(key).toInt(), r.value(flag).toBool());
    setRows(rows);
}

bool ActivityPartsCopy::setFlag(bool isAyabZahab)
{
    if (isEmpty())
        return false;
    return setValue(kFlag, isAyabZahab);
}

bool ActivityPartsCopy::differs(int row) const
{
    const int id = valueAt(row, kKey).toInt();
    // A key missing from the snapshot compares against false.
    return valueAt(row, kFlag).toBool() != m_loaded.value(id);
}

bool ActivityPartsCopy::hasUnsavedChanges() const
{
    for (int r = 0; r < count(); ++r)
        if (differs(r))
            return true;
    return false;
}

bool ActivityPartsCopy::applyUpdates(QString *error)
{
    if (!checkBrowseMode())
        return false;
    for (int r = 0; r < count(); ++r) {
        if (!differs(r))
            continue;
        const int id = valueAt(r, kKey).toInt();
        const bool flag = valueAt(r, kFlag).toBool();
        try {
            MasterDataStore::updateActivityPartFlag(id, flag);
        } catch (const DbError &e) {
            if (error)
                *error = e.message();
            return false;
        }
        // Recording the written value at once means a failure later in the loop leaves only the
        // unwritten rows differing.
        m_loaded.insert(id, flag);
    }
    return true;
}
