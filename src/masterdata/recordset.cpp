/*
 * Holds rows of QVariant values addressed by field name or column, with one current row and a
 * browse, edit or insert state. Editing works on m_buffer, a copy of the current row. valueAt
 * shows the buffer in place of the stored row until post writes it back or cancel drops it.
 * Leaving the row through moveTo, insert or refresh first runs checkBrowseMode. The std::function
 * hooks decide whether a post, delete or refresh happens, and the model overrides expose the same
 * rows to views, routing their edits through setValue.
 */
#include "recordset.h"

// Field names are indexed lower-cased, so lookups ignore case; of two names that differ only in
// case, the later column wins.
RecordSet::RecordSet(const QStringList &fields, QObject *parent) : QAbstractTableModel(parent), m_fields(fields)
{
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields.at(i).toLower(), i);
}

int RecordSet::fieldIndex(const QString &name) const { return m_index.value(name.toLower(), -1); }

void RecordSet::setRows(const QList<QVariantList> &rows, int current)
{
    beginResetModel();
    m_rows = rows;
    // Every row is padded with nulls or cut to the field count, so column access never runs past a
    // row.
    for (QVariantList &r : m_rows)
        r.resize(m_fields.size());
    // The current row is clamped: 9 with 4 rows gives 3, and any value with no rows gives -1.
    m_current = m_rows.isEmpty() ? -1 : qBound(0, current, int(m_rows.size()) - 1);
    m_buffer.clear();
    m_modified = false;
    // The state is reset directly inside the model reset, and stateChanged is emitted only after
    // endResetModel and only if the state really changed; scrolled is emitted every time.
    const bool stateWasBrowse = m_state == Browse;
    m_state = Browse;
    endResetModel();
    if (!stateWasBrowse)
        emit stateChanged();
    emit scrolled();
}

void RecordSet::clear() { setRows({}); }

QVariant RecordSet::value(const QString &field) const
{
    // With no current row, as on an empty set, the value is null; record() returns an empty map in
    // the same case.
    if (m_current < 0)
        return {};
    return valueAt(m_current, field);
}

QVariantMap RecordSet::record() const
{
    QVariantMap out;
    if (m_current < 0)
        return out;
    for (int i = 0; i < m_fields.size(); ++i)
        out.insert(m_fields.at(i), valueAt(m_current, i));
    return out;
}

QVariant RecordSet::valueAt(int row, const QString &field) const
{
    const int column = fieldIndex(field);
    return column < 0 ? QVariant() : valueAt(row, column);
}

QVariant RecordSet::valueAt(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    // The current row is read from the buffer while editing or inserting, so grids and bound boxes
    // show values not yet posted.
    if (row == m_current && m_state != Browse)
        return m_buffer.value(column);
    return m_rows.at(row).value(column);
}

bool RecordSet::setValue(const QString &field, const QVariant &value)
{
    const int column = fieldIndex(field);
    if (column < 0)
        return false;
    // Writing while browsing starts an edit, or an insert on an empty set; if that is refused, for
    // example when modifying is off, nothing is written.
    if (m_state == Browse && !edit())
        return false;
    // The value is compared with the buffer, not the stored row. The isNull test makes a switch
    // between null and non-null count as a change even where QVariant calls the two equal. An
    // unchanged value returns true without signals.
    const QVariant old = m_buffer.value(column);
    if (old == value && old.isNull() == value.isNull())
        return true;
    m_buffer[column] = value;
    m_modified = true;
    emitRowChanged(m_current);
    emit valueChanged(m_fields.at(column));
    return true;
}

bool RecordSet::moveTo(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // Staying on the current row asks nothing and leaves any edit open.
    if (row == m_current)
        return true;
    // canLeave is asked before the edit is finished, so a veto leaves both the position and the
    // buffer untouched.
    if (canLeave && !canLeave())
        return false;
    if (!checkBrowseMode())
        return false;
    // Cancelling an inserted record removes it, which shifts later rows.
    if (row >= m_rows.size())
        row = int(m_rows.size()) - 1;
    if (row < 0)
        return false;
    m_current = row;
    emit scrolled();
    return true;
}

bool RecordSet::locate(const QString &field, const QVariant &value)
{
    const int column = fieldIndex(field);
    // Only stored values are compared, never the edit buffer; the first match is moved to, and
    // moveTo may still refuse it.
    for (int r = 0; r < m_rows.size(); ++r)
        if (m_rows.at(r).value(column) == value)
            return moveTo(r);
    return false;
}

bool RecordSet::edit()
{
    if (m_state != Browse)
        return true;
    if (!m_canModify)
        return false;
    // With no rows there is nothing to copy, so editing becomes inserting.
    if (m_rows.isEmpty())
        return insert();
    // The buffer starts as a copy with m_modified false, so an edit left unchanged is later
    // cancelled rather than posted.
    m_buffer = m_rows.at(m_current);
    m_modified = false;
    setState(Edit);
    return true;
}

bool RecordSet::insert()
{
    if (!m_canModify)
        return false;
    // canLeave is skipped when there is no current record to leave.
    if (m_current >= 0 && canLeave && !canLeave())
        return false;
    if (!checkBrowseMode())
        return false;
    // Remembered so that cancel can return to the row the insert started from.
    m_currentBeforeInsert = m_current;
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.append(QVariantList(m_fields.size()));
    endInsertRows();
    m_current = row;
    m_buffer = QVariantList(m_fields.size());
    m_modified = false;
    // The state is set directly, before the hook, so record() already reads the empty buffer and
    // stateChanged fires only once the hook's values are in place.
    m_state = Insert;
    if (onNewRecord) {
        QVariantMap rec = record();
        onNewRecord(rec);
        // Hook values under names that are not fields are dropped; names are matched ignoring case
        // through fieldIndex.
        for (auto it = rec.cbegin(); it != rec.cend(); ++it) {
            const int column = fieldIndex(it.key());
            if (column >= 0)
                m_buffer[column] = it.value();
        }
    }
    emitRowChanged(row);
    emit stateChanged();
    emit scrolled();
    return true;
}

bool RecordSet::post()
{
    if (m_state == Browse)
        return true;
    // onPost gets the buffer as a map and may change it, for example to fill in a new key; if it
    // refuses, the state and buffer stay as they were.
    QVariantMap rec = record();
    if (onPost && !onPost(rec, m_state == Insert))
        return false;
    // The stored row is rebuilt from the map by exact field name, so a field missing from the map
    // is stored as null.
    QVariantList stored(m_fields.size());
    for (int i = 0; i < m_fields.size(); ++i)
        stored[i] = rec.value(m_fields.at(i));
    m_rows[m_current] = stored;
    m_buffer.clear();
    m_modified = false;
    setState(Browse);
    emitRowChanged(m_current);
    return true;
}

void RecordSet::cancel()
{
    if (m_state == Browse)
        return;
    if (m_state == Insert) {
        const int row = m_current;
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.removeAt(row);
        endRemoveRows();
        // Example: an insert started at row 3 of 5 removes the new row 5 and makes row 3 current
        // again; an insert into an empty set returns to -1.
        m_current = m_rows.isEmpty() ? -1 : qBound(0, m_currentBeforeInsert, int(m_rows.size()) - 1);
        m_buffer.clear();
        m_modified = false;
        setState(Browse);
        emit scrolled();
        return;
    }
    m_buffer.clear();
    m_modified = false;
    setState(Browse);
    emitRowChanged(m_current);
    emit scrolled(); // the shown values are the stored ones again
}

bool RecordSet::checkBrowseMode()
{
    if (m_state == Browse)
        return true;
    // An edit with no changes is cancelled, which removes an untouched inserted row; otherwise the
    // post decides the result.
    if (!m_modified) {
        cancel();
        return true;
    }
    return post();
}

bool RecordSet::remove()
{
    // Deleting a record that is being inserted only drops it: onDelete is not called and canModify
    // is not checked.
    if (m_state == Insert) {
        cancel();
        return true;
    }
    if (m_rows.isEmpty() || !m_canModify)
        return false;
    // Open edits are dropped first, so onDelete sees the stored values.
    if (m_state == Edit)
        cancel();
    if (onDelete && !onDelete(record()))
        return false;
    const int row = m_current;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // The next row takes the removed row's place, or the previous one if the last row was removed:
    // removing row 3 of 4 leaves row 2 current.
    m_current = m_rows.isEmpty() ? -1 : qMin(row, int(m_rows.size()) - 1);
    emit scrolled();
    return true;
}

bool RecordSet::refresh()
{
    if (!onRefresh)
        return false;
    if (canLeave && !canLeave())
        return false;
    if (!checkBrowseMode())
        return false;
    // The key is read after checkBrowseMode, so a key that onPost filled in on a posted insert is
    // the one searched for.
    const QVariant key = keyField.isEmpty() ? QVariant() : value(keyField);
    const int oldRow = m_current;
    const QList<QVariantList> rows = onRefresh();
    // Without a key match the old row number is kept and setRows clamps it: old row 7 with 5 new
    // rows gives row 4. Without a current row it starts at 0.
    int row = qMax(oldRow, 0);
    const int column = fieldIndex(keyField);
    if (column >= 0 && key.isValid()) {
        for (int r = 0; r < rows.size(); ++r)
            if (rows.at(r).value(column) == key) {
                row = r;
                break;
            }
    }
    setRows(rows, row);
    return true;
}

// Labels, check fields and editable fields are keyed by the column that fieldIndex finds when the
// call is made.
void RecordSet::setLabel(const QString &field, const QString &label) { m_labels.insert(fieldIndex(field), label); }
void RecordSet::setCheckField(const QString &field) { m_checkFields.insert(fieldIndex(field)); }

void RecordSet::setEditableFields(const QStringList &fields)
{
    // The list replaces any previous editable fields.
    m_editable.clear();
    for (const QString &f : fields)
        m_editable.insert(fieldIndex(f));
}

int RecordSet::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
int RecordSet::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_fields.size()); }

QVariant RecordSet::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const QVariant v = valueAt(index.row(), index.column());
    const bool check = m_checkFields.contains(index.column());
    switch (role) {
    case Qt::DisplayRole:
        // Check fields and null values show no text; for check fields, CheckStateRole shows the
        // value's truth instead.
        return check || v.isNull() ? QVariant() : v;
    case Qt::EditRole:
        return v;
    case Qt::CheckStateRole:
        if (check)
            return v.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

QVariant RecordSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return {};
    // A label set by setLabel wins over the field name; rows get no header text.
    return m_labels.value(section, m_fields.value(section));
}

bool RecordSet::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !isCellEditable(index.row(), index.column()))
        return false;
    // Editing a cell in another row first moves there, which finishes any open edit; if the move
    // is refused, the edit is rejected.
    if (index.row() != m_current && !moveTo(index.row()))
        return false;
    const QString field = m_fields.at(index.column());
    // A check box sends a CheckState number, which is stored as a bool.
    if (role == Qt::CheckStateRole && m_checkFields.contains(index.column()))
        return setValue(field, Qt::CheckState(value.toInt()) == Qt::Checked);
    if (role != Qt::EditRole)
        return false;
    return setValue(field, value);
}

Qt::ItemFlags RecordSet::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (isCellEditable(index.row(), index.column()))
        f |= m_checkFields.contains(index.column()) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

// This default ignores the row.
bool RecordSet::isCellEditable(int, int column) const { return m_canModify && m_editable.contains(column); }

void RecordSet::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void RecordSet::emitRowChanged(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // The whole row is reported, since a post or cancel can change any column.
    emit dataChanged(index(row, 0), index(row, int(m_fields.size()) - 1));
}
