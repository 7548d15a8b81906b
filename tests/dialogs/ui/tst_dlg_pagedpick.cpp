// The search-and-pick dialog on a paged query: the list holds the pages read,
// scrolling and the navigator read more, a search text and a clicked title go
// to the query's loader, and the caller's query comes back with one page read.
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"
#include "data/persistentquery.h"
#include "dialogs/ui/dbgrid.h"
#include "dialogs/ui/searchindataset.h"
#include "dialogs/ui/zvqdbnavigator.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// 25 rows, ID 25 down to 1, named "n<ID>"; every request is kept.
PersistentQuery pagedQuery(QList<PageRequest> *asked)
{
    PersistentQuery q = PersistentQuery::paged(
        [asked](const PageRequest &r) {
            asked->append(r);
            PersistentQuery::Result result{{u"id"_s, u"name"_s}, {}};
            QList<QVariantList> rows;
            for (int id = 25; id >= 1; --id)
                if (r.first.text.isEmpty() || u"n%1"_s.arg(id).startsWith(r.first.text))
                    rows.append({id, u"n%1"_s.arg(id)});
            if (r.sortField == u"Name"_s)
                std::stable_sort(rows.begin(), rows.end(),
                                 [](const QVariantList &a, const QVariantList &b) { return a[1].toString() < b[1].toString(); });
            result.rows = rows.mid(r.offset, r.limit);
            return result;
        },
        10);
    q.setFields({{u"ID"_s, {}, 5, false}, {u"Name"_s, u"نام"_s, 20}});
    return q;
}
} // namespace

class TestPagedPick : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    void pagesSearchAndOrder()
    {
        QList<PageRequest> asked;
        PersistentQuery q = pagedQuery(&asked);
        // What the dialog showed at each step, checked once it is closed.
        struct Seen {
            int first = -1, scrolled = -1, afterLast = -1, lastRow = -1, searched = -1;
            bool nextAtEnd = true, nextAfterSearch = false;
            QString topSearched, topSorted;
            PageRequest lastPage, search, sorted;
        } seen;
        ModalScript script([&](QDialog *d) -> int {
            auto *dlg = qobject_cast<TfmSearchInDataSet *>(d);
            dlg->resize(550, 220); // fewer rows on screen than a page holds
            dlg->show();
            if (!QTest::qWaitForWindowExposed(dlg))
                qWarning("dialog not exposed");
            DbGrid *grid = dlg->grid();
            QAbstractItemModel *m = grid->model();
            auto *nav = dlg->findChild<TZVQDBNavigator *>(u"ZVQDBNavigator1"_s);
            seen.first = m->rowCount();
            // Scrolling to the end of what is read reads the next page.
            grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
            seen.scrolled = m->rowCount();
            // Last while more remain reads on, then the navigator is at the end.
            nav->click(TZVQDBNavigator::nbLast);
            seen.afterLast = m->rowCount();
            seen.lastRow = grid->currentDataRow();
            seen.nextAtEnd = nav->button(TZVQDBNavigator::nbNext)->isEnabled();
            seen.lastPage = asked.last();
            // A text goes to the loader with its field and kind; the list starts again.
            dlg->findChild<QLineEdit *>(u"edSearchStr1"_s)->setText(u"n1"_s);
            seen.search = asked.last();
            seen.searched = m->rowCount();
            seen.nextAfterSearch = nav->button(TZVQDBNavigator::nbNext)->isEnabled();
            seen.topSearched = m->index(0, 0).data().toString();
            // A title: the order goes to the loader, the text stays.
            emit grid->titleClicked(0);
            seen.sorted = asked.last();
            seen.topSorted = m->index(0, 0).data().toString();
            grid->setCurrentDataRow(1);
            return int(mrOk);
        });
        QVariant picked;
        QVERIFY(PickFromDataSet(q, u"ID"_s, picked));
        QCOMPARE(seen.first, 10);
        QCOMPARE(seen.scrolled, 20);
        QCOMPARE(seen.afterLast, 25);
        QCOMPARE(seen.lastRow, 24);
        QVERIFY(!seen.nextAtEnd);
        QCOMPARE(seen.lastPage.offset, 20);
        QCOMPARE(seen.search.first.field, u"Name"_s);
        QCOMPARE(seen.search.first.text, u"n1"_s);
        QCOMPARE(seen.search.first.match, PageTerm::Anywhere);
        QCOMPARE(seen.search.offset, 0);
        QCOMPARE(seen.searched, 10); // n19 .. n10
        QVERIFY(seen.nextAfterSearch);
        QCOMPARE(seen.topSearched, u"n19"_s);
        QCOMPARE(seen.sorted.sortField, u"Name"_s);
        QCOMPARE(seen.sorted.first.text, u"n1"_s);
        QCOMPARE(seen.topSorted, u"n1"_s);
        QCOMPARE(picked.toInt(), 10); // "n10" follows "n1"
        // Open again with the caller's search and order: one page, from the start.
        QVERIFY(q.isOpen());
        QCOMPARE(q.rowCount(), 10);
        QVERIFY(asked.last() == (PageRequest{{}, {}, false, {}, 0, 10}));
    }
};

QTEST_MAIN(TestPagedPick)
#include "tst_dlg_pagedpick.moc"
