#pragma once
// The pick list of the search-and-pick dialog: an in-memory copy of a
// PersistentQuery's rows (PickListModel), and the proxy that filters it by the
// search rule and sorts it by one column (PickFilterProxy). Filtering walks the
// rows once over cached plain texts, so it stays instant on long lists.
//
// PickListModel can also serve any read-only grid over a PersistentQuery: its
// horizontal header gives each field's title, name, width and visibility under
// the roles below, which DbGrid (dialogs/ui/dbgrid.h) reads to build its columns.
//
// A paged query (PersistentQuery::paged) is not copied whole: the model shows the
// rows read so far and reads the next page as the list scrolls (canFetchMore,
// fetchMore), and the proxy hands the search texts and the sort field to the
// query, which reads its first page again, instead of filtering in memory.

#include "data/persistentquery.h"
#include "searchfilter.h"

#include <QAbstractProxyModel>
#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <vector>

namespace FieldRoles {
enum {
    Name = Qt::UserRole + 100, // header: the field name
    Visible,                   // header: bool, whether lists show the field
    DisplayWidth,              // header: int, width in characters
    PlainText,                 // cell: the value as plain text (what searching compares)
};
}

class PickListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PickListModel(QObject *parent = nullptr);

    // Copies the fields and all rows of an open query (the query itself is not kept).
    void load(const PersistentQuery &query);
    // Shows an open paged query: its rows read so far, more as the list asks.
    // The query is kept until the next load or clear.
    void loadPaged(PersistentQuery *query);
    bool isPaged() const { return m_paged != nullptr; }
    const PersistentQuery *pagedQuery() const { return m_paged; }
    // Paged: reads the query's first page again with these search texts and this
    // sort field (a field name; empty for the list's own order).
    void requery(const PageRequest &search);
    void clear();

    const QList<PersistentField> &fields() const { return m_fields; }
    int fieldIndex(const QString &name) const;
    QVariant value(int row, int column) const;
    // Plain texts of one column, built on first use and kept until the next load.
    const QStringList &columnTexts(int column) const;
    // The same texts in the form searches compare (searchFold), built on first use.
    const QStringList &searchTexts(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

private:
    void takeFields(const PersistentQuery &query);

    PersistentQuery *m_paged = nullptr;
    QList<PersistentField> m_fields;
    QList<QVariantList> m_rows;
    mutable QList<QStringList> m_texts; // per column; empty until asked
    mutable QList<bool> m_textsBuilt;
    mutable QList<QStringList> m_searchTexts; // per column; empty until asked
    mutable QList<bool> m_searchTextsBuilt;
};

class PickFilterProxy : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit PickFilterProxy(QObject *parent = nullptr);

    void setSourceModel(QAbstractItemModel *model) override;
    PickListModel *pickList() const { return m_source; }

    // Judges every row again by the rule (a paged list: reads its first page again
    // with the rule, unless the query already holds it).
    void setFilter(const SearchFilter &filter);
    const SearchFilter &filter() const { return m_filter; }

    // Ascending by one source column (nulls first, numbers as numbers, texts in
    // Persian collation); stable, so equal values keep their list order. -1: list order.
    // A paged list is read again in that order from its first page.
    void sortByColumn(int sourceColumn);
    int sortColumn() const { return m_sortColumn; }

    int sourceRow(int proxyRow) const;
    int proxyRow(int sourceRow) const;

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

private:
    bool paged() const { return m_source && m_source->isPaged(); }
    PageRequest pageSearch() const;
    void rebuildOrder();
    void rebuildRows();

    PickListModel *m_source = nullptr;
    SearchFilter m_filter;
    SearchFilter m_foldedFilter; // m_filter with its texts folded
    int m_sortColumn = -1;
    std::vector<int> m_order;   // source rows in sort order
    std::vector<int> m_rows;    // the accepted ones, in sort order
    std::vector<int> m_proxyOf; // source row -> proxy row, -1 when filtered out
};
