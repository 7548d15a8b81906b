#pragma once
// An in-memory set of records with a current record and the edit states of a
// form's dataset: browse, edit, insert. The forms show it in their grids and bind
// their boxes to it; writing to the store is left to hooks, so a form decides
// which statement of its store module a post, delete or refresh runs.

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <functional>

class RecordSet : public QAbstractTableModel {
    Q_OBJECT
public:
    enum State { Browse, Edit, Insert };

    explicit RecordSet(const QStringList &fields, QObject *parent = nullptr);

    const QStringList &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;

    // Replaces every record; the set is then browsing at row `current`
    // (clamped; -1 when empty) and reports a scroll.
    void setRows(const QList<QVariantList> &rows, int current = 0);
    void clear();

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int current() const { return m_current; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state != Browse; }
    bool isModified() const { return m_modified; }

    // The current record's values; while editing, the values being edited.
    QVariant value(const QString &field) const;
    QVariantMap record() const;
    // A record's values as shown (the edit buffer for the current one).
    QVariant valueAt(int row, const QString &field) const;
    QVariant valueAt(int row, int column) const;

    // Changes a value of the current record, starting to edit it when browsing
    // (and to insert one when the set is empty). False when that was refused.
    bool setValue(const QString &field, const QVariant &value);

    // Moving finishes an edit first (posting a changed record, cancelling an
    // unchanged one); a refused post or a veto of canLeave keeps the position.
    bool moveTo(int row);
    bool first() { return moveTo(0); }
    bool prior() { return moveTo(m_current - 1); }
    bool next() { return moveTo(m_current + 1); }
    bool last() { return moveTo(count() - 1); }
    bool locate(const QString &field, const QVariant &value);

    bool edit();
    bool insert(); // appends an empty record and edits it
    bool post();
    void cancel();
    bool checkBrowseMode();
    bool remove();
    bool refresh();

    // Hooks. onPost writes the record (it may fill in values such as the new key)
    // and returns false to refuse, leaving the record in editing.
    std::function<bool(QVariantMap &record, bool inserting)> onPost;
    std::function<void(QVariantMap &record)> onNewRecord;
    std::function<bool(const QVariantMap &record)> onDelete;
    std::function<QList<QVariantList>()> onRefresh;
    // Asked before the current record is left (moving, refreshing); false stays.
    std::function<bool()> canLeave;
    QString keyField; // keeps the position across a refresh

    // Grid presentation.
    void setLabel(const QString &field, const QString &label);
    void setCheckField(const QString &field);      // shown as a check box
    void setEditableFields(const QStringList &fields);
    bool canModify() const { return m_canModify; }
    void setCanModify(bool v) { m_canModify = v; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    // Whether a cell may be edited now; the default allows the editable fields.
    virtual bool isCellEditable(int row, int column) const;

signals:
    void scrolled();      // the current record is another one (or was reloaded)
    void stateChanged();  // browse / edit / insert changed
    void valueChanged(const QString &field);

private:
    void setState(State state);
    void emitRowChanged(int row);

    QStringList m_fields;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
    QVariantList m_buffer;
    int m_current = -1;
    int m_currentBeforeInsert = -1;
    State m_state = Browse;
    bool m_modified = false;
    bool m_canModify = true;
    QHash<int, QString> m_labels;
    QSet<int> m_checkFields;
    QSet<int> m_editable;
};
