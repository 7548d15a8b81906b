#include "daysearch.h"
#include "data/database.h"
#include "data/statement.h"
#include "dialogs/searchfilter.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <memory>
#include <tuple>

namespace {
const QString kName = QStringLiteral("PersonName");
const QString kDate = QStringLiteral("PaddedDate");
const QString kId = QStringLiteral("TimeSheetMsID");

// DayFields::paddedDate in SQL: with a four-character year, a one-character
// month or day gains a leading zero when the other part has one or two.
QString paddedDateSql()
{
    const QString y = QStringLiteral("coalesce(Year, '')");
    const QString m = QStringLiteral("coalesce(Month, '')");
    const QString d = QStringLiteral("coalesce(ToDate, '')");
    return QStringLiteral("%1 || '/' || case when length(%1) = 4 and length(%2) = 1 and length(%3) in (1, 2) "
                          "then '0' || %2 else %2 end || '/' || case when length(%1) = 4 and length(%3) = 1 and "
                          "length(%2) in (1, 2) then '0' || %3 else %3 end")
        .arg(y, m, d);
}

using Values = QList<QPair<QString, QVariant>>;

// Names the bound values of one statement.
struct Binder {
    Values values;
    QString add(const QVariant &v)
    {
        const QString name = QStringLiteral("v%1").arg(values.size());
        values.append({name, v});
        return QLatin1Char(':') + name;
    }
    QString list(const QStringList &texts)
    {
        QStringList marks;
        for (const QString &t : texts)
            marks << add(t);
        return marks.join(QStringLiteral(", "));
    }
};

// A condition that may be known without asking the store.
struct Cond {
    enum Kind { True, False, Sql } kind = True;
    QString sql;
};

Cond both(const Cond &a, const Cond &b)
{
    if (a.kind == Cond::False || b.kind == Cond::False)
        return {Cond::False, {}};
    if (a.kind == Cond::True)
        return b;
    if (b.kind == Cond::True)
        return a;
    return {Cond::Sql, QStringLiteral("(%1) and (%2)").arg(a.sql, b.sql)};
}

Cond either(const Cond &a, const Cond &b)
{
    if (a.kind == Cond::True || b.kind == Cond::True)
        return {Cond::True, {}};
    if (a.kind == Cond::False)
        return b;
    if (b.kind == Cond::False)
        return a;
    return {Cond::Sql, QStringLiteral("(%1) or (%2)").arg(a.sql, b.sql)};
}

// The days of some persons; a null code stands for days without a person.
Cond personsIn(const QStringList &codes, bool withNull, Binder &b)
{
    if (codes.isEmpty() && !withNull)
        return {Cond::False, {}};
    QStringList parts;
    if (!codes.isEmpty())
        parts << QStringLiteral("PersonalCode in (%1)").arg(b.list(codes));
    if (withNull)
        parts << QStringLiteral("PersonalCode is null");
    return {Cond::Sql, parts.join(QStringLiteral(" or "))};
}

// One group of rows of an order: its own condition, read in the order's
// ORDER BY. The persons of a group by name are known, so a name text is
// judged on them here.
struct Group {
    bool byPersons = false;
    QStringList codes; // byPersons: the group's persons
    bool withNull = false;
    bool byMonth = false;
    QVariant year, month; // byMonth: Year and Month as stored (null or text)
};

struct State {
    QHash<QString, QString> names;  // UserName -> PersonName
    QHash<QString, QString> folded; // UserName -> searchFold(PersonName)
    PageRequest search;             // the search the groups were built for
    bool built = false;
    QList<Group> groups;
    QString order;
    // Where the next page starts, so that reading on costs no counting.
    int nextOffset = -1;
    int group = 0;
    int inGroup = 0;
};

void readNames(State &st)
{
    st.names.clear();
    st.folded.clear();
    Statement u = Statement::run(QStringLiteral("select UserName, PersonName from TbPass order by IDPass desc"), {});
    while (u.next()) { // the lowest identifier of a name wins, as the day form reads it
        const QString code = u.value(0).toString();
        const QString name = u.value(1).toString();
        st.names.insert(code, name);
        st.folded.insert(code, searchFold(name));
    }
}

QString personName(const State &st, const QString &code) { return st.names.value(code); }

// A name text on a set of persons: the ones whose folded name passes it.
// `universe` null: every person of TbPass (a day of an unknown person has an
// empty name, which no text passes).
Cond nameTerm(const State &st, const SearchTerm &term, const Group *universe, Binder &b)
{
    QStringList passing;
    int of = 0;
    const auto judge = [&](const QString &code) {
        ++of;
        if (term.matchesFolded(st.folded.value(code)))
            passing << code;
    };
    if (universe) {
        for (const QString &code : universe->codes)
            judge(code);
        if (universe->withNull)
            ++of; // no name, passes nothing
        if (passing.size() == of)
            return {Cond::True, {}};
    } else {
        for (auto it = st.folded.cbegin(); it != st.folded.cend(); ++it)
            judge(it.key());
    }
    return personsIn(passing, false, b);
}

Cond dateTerm(const SearchTerm &term, Binder &b)
{
    const QString padded = QStringLiteral("(%1)").arg(paddedDateSql());
    if (term.wholeValue)
        return {Cond::Sql, QStringLiteral("%1 = %2").arg(padded, b.add(term.text))};
    if (term.anywhere)
        return {Cond::Sql, SqlDialect::current().containsText(padded, b.add(term.text))};
    // The length as the store counts characters (code points).
    const int length = int(term.text.toUcs4().size());
    return {Cond::Sql, QStringLiteral("substr(%1, 1, %2) = %3").arg(padded, b.add(length), b.add(term.text))};
}

Cond termCond(const State &st, const PageTerm &t, const Group *group, Binder &b)
{
    if (t.text.isEmpty())
        return {Cond::True, {}};
    SearchTerm term;
    term.text = searchFold(t.text);
    term.anywhere = t.match == PageTerm::Anywhere;
    term.wholeValue = t.match == PageTerm::Whole;
    if (t.field.compare(kName, Qt::CaseInsensitive) == 0)
        return nameTerm(st, term, group && group->byPersons ? group : nullptr, b);
    if (t.field.compare(kDate, Qt::CaseInsensitive) == 0)
        return dateTerm(term, b);
    return {Cond::False, {}}; // a field not listed: as a text compared with nothing
}

// The rule of SearchFilter::accepts, on conditions.
Cond filterCond(const State &st, const PageRequest &r, const Group *group, Binder &b)
{
    const Cond c1 = termCond(st, r.first, group, b);
    const Cond c2 = termCond(st, r.second, group, b);
    if (!r.useOr)
        return both(c1, c2);
    if (r.first.text.isEmpty())
        return {Cond::True, {}};
    return either(c1, r.second.text.isEmpty() ? Cond{Cond::False, {}} : c2);
}

Cond groupCond(const Group &g, Binder &b)
{
    if (g.byPersons)
        return personsIn(g.codes, g.withNull, b);
    if (!g.byMonth)
        return {Cond::True, {}};
    const auto equal = [&b](const QString &column, const QVariant &v) {
        return v.isNull() ? QStringLiteral("%1 is null").arg(column)
                          : QStringLiteral("%1 = %2").arg(column, b.add(v.toString()));
    };
    return {Cond::Sql, equal(QStringLiteral("Year"), g.year) + QStringLiteral(" and ") +
                           equal(QStringLiteral("Month"), g.month)};
}

// A text as a whole number the way SqlDialect::textAsInteger orders it.
qlonglong leadingNumber(const QVariant &v)
{
    const QString t = v.toString();
    int i = 0;
    qlonglong n = 0;
    while (i < t.size() && i < 18 && t.at(i).unicode() >= u'0' && t.at(i).unicode() <= u'9')
        n = n * 10 + (t.at(i++).unicode() - u'0');
    return n;
}

void buildGroups(State &st, const PageRequest &search)
{
    st.groups.clear();
    const QString newest = QStringLiteral("TimeSheetMsID desc");
    if (search.sortField.compare(kName, Qt::CaseInsensitive) == 0) {
        // The persons that have days, in the Persian order of their names; persons
        // of equal names form one group, so their days stay newest first.
        QStringList codes;
        bool withNull = false;
        Statement q = Statement::run(QStringLiteral("select distinct PersonalCode from TimeSheetMasters"), {});
        while (q.next()) {
            if (q.value(0).isNull())
                withNull = true;
            else
                codes << q.value(0).toString();
        }
        QCollator collator(QLocale(QLocale::Persian, QLocale::Iran));
        collator.setCaseSensitivity(Qt::CaseSensitive);
        struct Person {
            QString code;
            QString name;
            bool isNull;
        };
        QList<Person> persons;
        for (const QString &c : std::as_const(codes))
            persons.append({c, personName(st, c), false});
        if (withNull)
            persons.append({QString(), QString(), true});
        std::stable_sort(persons.begin(), persons.end(),
                         [&](const Person &a, const Person &b) { return collator.compare(a.name, b.name) < 0; });
        for (int i = 0; i < persons.size(); ++i) {
            if (i == 0 || collator.compare(persons.at(i - 1).name, persons.at(i).name) != 0) {
                Group g;
                g.byPersons = true;
                st.groups.append(g);
            }
            Group &g = st.groups.last();
            if (persons.at(i).isNull)
                g.withNull = true;
            else
                g.codes << persons.at(i).code;
        }
        st.order = newest;
    } else if (search.sortField.compare(kDate, Qt::CaseInsensitive) == 0) {
        // The months that have days, in the order of their numbers.
        Statement q = Statement::run(QStringLiteral("select distinct Year, Month from TimeSheetMasters"), {});
        while (q.next()) {
            Group g;
            g.byMonth = true;
            g.year = q.value(0).isNull() ? QVariant() : QVariant(q.value(0).toString());
            g.month = q.value(1).isNull() ? QVariant() : QVariant(q.value(1).toString());
            st.groups.append(g);
        }
        std::stable_sort(st.groups.begin(), st.groups.end(), [](const Group &a, const Group &b) {
            const auto key = [](const Group &g) {
                return std::tuple(leadingNumber(g.year), leadingNumber(g.month), g.year.toString(),
                                  g.month.toString());
            };
            return key(a) < key(b);
        });
        st.order = SqlDialect::current().textAsInteger(QStringLiteral("ToDate")) + QStringLiteral(", ") + newest;
    } else {
        st.groups.append(Group{});
        st.order = search.sortField.compare(kId, Qt::CaseInsensitive) == 0 ? QStringLiteral("TimeSheetMsID")
                                                                             : newest;
    }
    st.search = search;
    st.built = true;
}

// The WHERE clause of a group with the search, or false when no row can pass.
bool whereOf(const State &st, const Group &g, Binder &b, QString *where)
{
    const Cond c = both(groupCond(g, b), filterCond(st, st.search, &g, b));
    if (c.kind == Cond::False)
        return false;
    *where = c.kind == Cond::True ? QString() : QStringLiteral("\nwhere ") + c.sql;
    return true;
}

int groupCount(const State &st, const Group &g)
{
    Binder b;
    QString where;
    if (!whereOf(st, g, b, &where))
        return 0;
    return Statement::run(QStringLiteral("select count(*) from TimeSheetMasters") + where, b.values).scalar().toInt();
}

PersistentQuery::Result readPage(State &st, const PageRequest &request)
{
    PageRequest search = request;
    search.offset = 0;
    search.limit = 0;
    // A new open reads the persons afresh; so does a new search or order.
    if (request.offset == 0 || !st.built || !(search == st.search)) {
        if (request.offset == 0 || st.names.isEmpty())
            readNames(st);
        buildGroups(st, search);
        st.nextOffset = -1;
    }
    if (request.offset != st.nextOffset) {
        // Not where the last page ended: whole groups are skipped by their counts.
        st.group = 0;
        st.inGroup = 0;
        int skip = request.offset;
        while (skip > 0 && st.group < st.groups.size()) {
            const int n = groupCount(st, st.groups.at(st.group));
            if (n <= skip) {
                skip -= n;
                ++st.group;
            } else {
                st.inGroup = skip;
                skip = 0;
            }
        }
    }

    PersistentQuery::Result r;
    r.columns = QStringList{kName, kDate, kId};
    const QString select = QStringLiteral("select TimeSheetMsID, PersonalCode, %1\nfrom TimeSheetMasters").arg(paddedDateSql());
    while (r.rows.size() < request.limit && st.group < st.groups.size()) {
        Binder b;
        QString where;
        const int want = request.limit - int(r.rows.size());
        int got = 0;
        if (whereOf(st, st.groups.at(st.group), b, &where)) {
            const QString text = select + where + QStringLiteral("\norder by ") + st.order +
                                 QStringLiteral("\nlimit %1 offset %2").arg(b.add(want), b.add(st.inGroup));
            Statement q = Statement::run(text, b.values);
            while (q.next()) {
                r.rows.append(QVariantList{personName(st, q.value(1).toString()), q.value(2).toString(), q.value(0)});
                ++got;
            }
        }
        if (got < want) {
            ++st.group;
            st.inGroup = 0;
        } else {
            st.inGroup += got;
        }
    }
    st.nextOffset = request.offset + int(r.rows.size());
    return r;
}
} // namespace

PersistentQuery DaySearch::list(int pageSize)
{
    auto state = std::make_shared<State>();
    PersistentQuery q = PersistentQuery::paged([state](const PageRequest &request) { return readPage(*state, request); },
                                               pageSize);
    q.addField({kName, QStringLiteral("پرسنلي"), 30});
    q.addField({kDate, QStringLiteral("تاريخ"), 12});
    q.addField({kId, QString(), 10, false});
    return q;
}
