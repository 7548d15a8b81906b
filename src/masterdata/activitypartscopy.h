#pragma once
// The working copy of one project type's allocation titles: commute-flag changes
// are made here and reach ActivityParts only when applied, each written by the
// title's key alone and touching no other column.

#include "recordset.h"

#include <QHash>

class ActivityPartsCopy : public RecordSet {
    Q_OBJECT
public:
    explicit ActivityPartsCopy(QObject *parent = nullptr);

    // Reads the titles of this company and project type afresh; pending changes are dropped.
    void load(const QVariant &coId, const QVariant &kindProjectId);

    // Puts the current title into editing and sets its commute flag.
    bool setFlag(bool isAyabZahab);

    // A flag that differs from the stored one, posted or still being edited.
    bool hasUnsavedChanges() const;

    // Posts an edit, then writes the pending changes in order, stopping at the first
    // the store refuses; that one and those after it stay pending. False then,
    // with the store's text in `error`.
    bool applyUpdates(QString *error = nullptr);

private:
    bool differs(int row) const;

    QHash<int, bool> m_loaded; // the flag of each title as it was read, by ActivityPartID
};
