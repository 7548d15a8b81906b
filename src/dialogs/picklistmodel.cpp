/*
 * Shows the rows of a PersistentQuery in a table that can be filtered and sorted. PickListModel
 * copies a query's fields and rows and builds each column's plain and search-folded texts only
 * when first asked, marking them stale when rows change. A paged model keeps a pointer to its
 * query: fetchMore appends the rows the query read next, and requery gives the query a new search
 * and reopens it. PickFilterProxy sits on one PickListModel. For a whole list it sorts and filters
 * in memory through three row maps; for a paged list it hands filter and sort to the query as a
 * PageRequest and keeps rows in the order read.
 */
#include "picklistmodel.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

// ---------------------------------------------------------------- PickListModel

PickListModel::PickListModel(QObject *parent) : QAbstractTableModel(parent) {}

// Takes the query's current fields and rows and sizes the four cache lists to the field count with
// nothing built, so columnTexts and searchTexts rebuild on their next call; each caller wraps this
// in a model reset.
void PickListModel::takeFields(const PersistentQuery &query)
{
    m_fields = query.fields();
    m_rows = query.rows(); // shared until either side changes
    m_texts = QList<QStringList>(m_fields.size());
    m_textsBuilt = QList<bool>(m_fields.size(), false);
    m_searchTexts = QList<QStringList>(m_fields.size());
    m_searchTextsBuilt = QList<bool>(m_fields.size(), false);
}

// Clearing m_paged makes canFetchMore false, and the proxy then sorts and filters these rows in
// memory.
void PickListModel::load(const PersistentQuery &query)
{
    beginResetModel();
    m_paged = nullptr;
    takeFields(query);
    endResetModel();
}

// The query is held by pointer, so it must outlive the model or be replaced by load or clear
// first; fetchMore and requery work through it.
void PickListModel::loadPaged(PersistentQuery *query)
{
    beginResetModel();
    m_paged = query;
    takeFields(*query);
    endResetModel();
}

// Has no effect on a list that is not paged. The reset spans the query change, so views never pair
// old rows with the new search.
void PickListModel::requery(const PageRequest &search)
{
    if (!m_paged)
        return;
    beginResetModel();
    try {
        m_paged->setSearch(search);
        m_paged->reopen();
    } catch (...) {
        // The list shows nothing rather than rows of another search.
        m_rows.clear();
        m_texts = QList<QStringList>(m_fields.size());
        m_textsBuilt = QList<bool>(m_fields.size(), false);
        m_searchTexts = QList<QStringList>(m_fields.size());
        m_searchTextsBuilt = QList<bool>(m_fields.size(), false);
        // The reset is ended before rethrowing so that every beginResetModel keeps its matching
        // end, even on failure.
        endResetModel();
        throw;
    }
    takeFields(*m_paged);
    endResetModel();
}

bool PickListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_paged && m_paged->isOpen() && m_paged->canFetchMore();
}

void PickListModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    // The query appends to its own row list. Only rows from before onward are copied: with before
    // = 40 and added = 25, rows 40 to 64 are announced and appended.
    const int before = int(m_rows.size());
    const int added = m_paged->fetchMore();
    if (added <= 0)
        return;
    beginInsertRows({}, before, before + added - 1);
    const QList<QVariantList> &all = m_paged->rows();
    m_rows.reserve(all.size());
    for (int r = before; r < all.size(); ++r)
        m_rows << all.at(r);
    // The text caches cover the rows they were built for; build them again when asked.
    m_textsBuilt.fill(false);
    m_searchTextsBuilt.fill(false);
    endInsertRows();
}

void PickListModel::clear()
{
    beginResetModel();
    m_paged = nullptr;
    m_fields.clear();
    m_rows.clear();
    m_texts.clear();
    m_textsBuilt.clear();
    m_searchTexts.clear();
    m_searchTextsBuilt.clear();
    endResetModel();
}

// Returns the first field whose name matches without regard to case, or -1 when none does.
int PickListModel::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant PickListModel::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // QList::value yields an invalid QVariant for a column past the row's end.
    return m_rows.at(row).value(column);
}

// The returned reference stays valid until a reset or fetchMore marks the column stale and a later
// call rebuilds it. A column out of range gets one shared empty list.
const QStringList &PickListModel::columnTexts(int column) const
{
    static const QStringList none;
    if (column < 0 || column >= m_fields.size())
        return none;
    if (!m_textsBuilt.at(column)) {
        QStringList texts;
        texts.reserve(m_rows.size());
        for (const QVariantList &row : m_rows)
            texts << PersistentQuery::plainText(row.value(column));
        m_texts[column] = std::move(texts);
        m_textsBuilt[column] = true;
    }
    return m_texts.at(column);
}

// Folds the column's plain texts with searchFold, building those plain texts first if needed; both
// caches go stale together.
const QStringList &PickListModel::searchTexts(int column) const
{
    static const QStringList none;
    if (column < 0 || column >= m_fields.size())
        return none;
    if (!m_searchTextsBuilt.at(column)) {
        const QStringList &plain = columnTexts(column);
        QStringList folded;
        folded.reserve(plain.size());
        for (const QString &t : plain)
            folded << searchFold(t);
        m_searchTexts[column] = std::move(folded);
        m_searchTextsBuilt[column] = true;
    }
    return m_searchTexts.at(column);
}

int PickListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int PickListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant PickListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_fields.size())
        return {};
    const QVariant v = m_rows.at(index.row()).value(index.column());
    switch (role) {
    // A field's own displayText formatter takes precedence; without one the plain text is shown.
    // EditRole gives the raw stored value.
    case Qt::DisplayRole: {
        const PersistentField &f = m_fields.at(index.column());
        return f.displayText ? f.displayText(v) : PersistentQuery::plainText(v);
    }
    case Qt::EditRole:
        return v;
    case FieldRoles::PlainText:
        return PersistentQuery::plainText(v);
    default:
        return {};
    }
}

QVariant PickListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const PersistentField &f = m_fields.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return f.title();
    case FieldRoles::Name:
        return f.name;
    case FieldRoles::Visible:
        return f.visible;
    case FieldRoles::DisplayWidth:
        return f.displayWidth;
    default:
        return {};
    }
}

// ---------------------------------------------------------------- PickFilterProxy

PickFilterProxy::PickFilterProxy(QObject *parent) : QAbstractProxyModel(parent) {}

// Only a PickListModel is taken; any other model leaves m_source null and the proxy empty. The old
// source's connections are dropped first so its signals stop reaching this proxy, and the sort
// column is cleared.
void PickFilterProxy::setSourceModel(QAbstractItemModel *model)
{
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = qobject_cast<PickListModel *>(model);
    QAbstractProxyModel::setSourceModel(m_source);
    m_sortColumn = -1;
    if (m_source) {
        // Mirrors the source's reset. On modelReset a sort column beyond the new column count is
        // dropped before the maps are rebuilt.
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
        connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
            if (m_sortColumn >= m_source->columnCount())
                m_sortColumn = -1;
            rebuildOrder();
            rebuildRows();
            endResetModel();
        });
        connect(m_source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
        // A paged list grows at its end; its rows stand in the order read.
        connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
                [this](const QModelIndex &, int first, int last) {
                    // A whole list is sorted and filtered here, so new rows may land anywhere;
                    // they cause a full reset instead of an insert.
                    if (paged())
                        beginInsertRows({}, first, last);
                    else
                        beginResetModel();
                });
        connect(m_source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            if (paged()) {
                // A paged proxy neither sorts nor filters locally, so every map is the identity
                // and source row r becomes proxy row r.
                for (int r = first; r <= last; ++r) {
                    m_order.push_back(r);
                    m_rows.push_back(r);
                    m_proxyOf.push_back(r);
                }
                endInsertRows();
            } else {
                rebuildOrder();
                rebuildRows();
                endResetModel();
            }
        });
    }
    rebuildOrder();
    rebuildRows();
    endResetModel();
}

// Turns the filter into a PageRequest by field name. A term with empty text imposes nothing, and a
// column out of range gives an empty field name. wholeValue outranks anywhere; with neither, the
// match is a prefix. m_source must be set.
PageRequest PickFilterProxy::pageSearch() const
{
    const QList<PersistentField> &fields = m_source->fields();
    const auto term = [&fields](const SearchTerm &t) {
        PageTerm p;
        if (t.text.isEmpty())
            return p; // imposes nothing, whatever its options
        p.text = t.text;
        p.field = (t.column >= 0 && t.column < fields.size()) ? fields.at(t.column).name : QString();
        p.match = t.wholeValue ? PageTerm::Whole : (t.anywhere ? PageTerm::Anywhere : PageTerm::Prefix);
        return p;
    };
    PageRequest r;
    r.first = term(m_filter.first);
    r.second = term(m_filter.second);
    r.useOr = m_filter.useOr;
    if (m_sortColumn >= 0 && m_sortColumn < fields.size())
        r.sortField = fields.at(m_sortColumn).name;
    return r;
}

void PickFilterProxy::setFilter(const SearchFilter &filter)
{
    // A paged query is reopened only when the request differs, so setting the same filter again
    // reads nothing.
    if (paged()) {
        // The query filters where its rows are stored; the reset comes from the source.
        m_filter = filter;
        m_foldedFilter = filter.folded();
        const PageRequest search = pageSearch();
        if (!(search == m_source->pagedQuery()->search()))
            m_source->requery(search);
        return;
    }
    beginResetModel();
    m_filter = filter;
    m_foldedFilter = filter.folded();
    rebuildRows();
    endResetModel();
}

void PickFilterProxy::sortByColumn(int sourceColumn)
{
    // A paged list always reopens its query, even when the sort column is unchanged.
    if (paged()) {
        m_sortColumn = (sourceColumn >= 0 && sourceColumn < m_source->columnCount()) ? sourceColumn : -1;
        m_source->requery(pageSearch());
        return;
    }
    beginResetModel();
    m_sortColumn = (m_source && sourceColumn >= 0 && sourceColumn < m_source->columnCount()) ? sourceColumn : -1;
    rebuildOrder();
    rebuildRows();
    endResetModel();
}

// Starts from the source order and keeps it when unsorted, empty or paged. The column sorts
// numerically only when every non-null value has a numeric type; one text value switches it to
// collation.
void PickFilterProxy::rebuildOrder()
{
    const int n = m_source ? m_source->rowCount() : 0;
    m_order.resize(n);
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_sortColumn < 0 || n == 0 || paged())
        return;

    const int col = m_sortColumn;
    bool numeric = true;
    for (int r = 0; r < n && numeric; ++r) {
        const QVariant v = m_source->value(r, col);
        if (v.isNull())
            continue;
        const int id = v.metaType().id();
        numeric = id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong ||
                  id == QMetaType::ULongLong || id == QMetaType::Double || id == QMetaType::Float ||
                  id == QMetaType::Short || id == QMetaType::UShort;
    }
    std::vector<char> isNull(n);
    for (int r = 0; r < n; ++r)
        isNull[r] = m_source->value(r, col).isNull();

    if (numeric) {
        std::vector<double> keys(n);
        for (int r = 0; r < n; ++r)
            keys[r] = isNull[r] ? 0.0 : m_source->value(r, col).toDouble();
        // Nulls come first, and the stable sort keeps ties in source order. Values 3, null, 1 in
        // rows 0, 1, 2 give the order 1, 2, 0.
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            if (isNull[a] || isNull[b])
                return isNull[a] && !isNull[b];
            return keys[a] < keys[b];
        });
        return;
    }

    // Sort keys are computed once per row; comparing them is cheap.
    QCollator collator(QLocale(QLocale::Persian, QLocale::Iran));
    collator.setCaseSensitivity(Qt::CaseSensitive);
    const QStringList &texts = m_source->columnTexts(col);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(n);
    for (int r = 0; r < n; ++r)
        keys.push_back(collator.sortKey(texts.at(r)));
    std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        if (isNull[a] || isNull[b])
            return isNull[a] && !isNull[b];
        return keys[a].compare(keys[b]) < 0;
    });
}

// m_rows is m_order minus the rows the folded filter rejects; m_proxyOf maps each source row back,
// with -1 for rows filtered out. With m_order [2, 0, 1] and row 0 rejected, m_rows is [2, 1] and
// m_proxyOf is [-1, 1, 0].
void PickFilterProxy::rebuildRows()
{
    const int n = int(m_order.size());
    m_proxyOf.assign(n, -1);
    m_rows.clear();
    if (m_filter.isEmpty() || paged()) {
        m_rows = m_order;
    } else {
        static const QStringList none;
        const SearchFilter &f = m_foldedFilter;
        // A term with empty text gets an empty list, so its value reads as an empty string for
        // every row.
        const QStringList &t1 = f.first.text.isEmpty() ? none : m_source->searchTexts(f.first.column);
        const QStringList &t2 = f.second.text.isEmpty() ? none : m_source->searchTexts(f.second.column);
        const QString empty;
        m_rows.reserve(n);
        for (int r : m_order) {
            const QString &v1 = r < t1.size() ? t1.at(r) : empty;
            const QString &v2 = r < t2.size() ? t2.at(r) : empty;
            if (f.acceptsFolded(v1, v2))
                m_rows.push_back(r);
        }
    }
    for (int i = 0; i < int(m_rows.size()); ++i)
        m_proxyOf[m_rows[i]] = i;
}

// Returns -1 for a row out of range; mapToSource turns that into an invalid index.
int PickFilterProxy::sourceRow(int proxyRow) const
{
    return (proxyRow >= 0 && proxyRow < int(m_rows.size())) ? m_rows[proxyRow] : -1;
}

int PickFilterProxy::proxyRow(int sourceRow) const
{
    return (sourceRow >= 0 && sourceRow < int(m_proxyOf.size())) ? m_proxyOf[sourceRow] : -1;
}

QModelIndex PickFilterProxy::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!m_source || !proxyIndex.isValid())
        return {};
    const int r = sourceRow(proxyIndex.row());
    return r < 0 ? QModelIndex() : m_source->index(r, proxyIndex.column());
}

QModelIndex PickFilterProxy::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return {};
    const int r = proxyRow(sourceIndex.row());
    return r < 0 ? QModelIndex() : createIndex(r, sourceIndex.column());
}

QModelIndex PickFilterProxy::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= int(m_rows.size()) || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex PickFilterProxy::parent(const QModelIndex &) const { return {}; }

int PickFilterProxy::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int PickFilterProxy::columnCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_source) ? 0 : m_source->columnCount();
}

// Only a paged source can fetch more; the rows arrive through the rowsInserted connection.
bool PickFilterProxy::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_source && m_source->canFetchMore();
}

void PickFilterProxy::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_source)
        m_source->fetchMore();
}

QVariant PickFilterProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Titles come from the fields, whether or not any row passes the filter.
    if (orientation == Qt::Horizontal && m_source)
        return m_source->headerData(section, orientation, role);
    return QAbstractItemModel::headerData(section, orientation, role);
}
