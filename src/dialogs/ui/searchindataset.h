#pragma once
// The search-and-pick dialog through which every form chooses one row of a
// query: it lists the query's visible fields, filters the rows by up to two
// search texts, sorts them by a clicked title and hands back one key value.
//
// Callers use the two entry operations with a PersistentQuery (data/persistentquery.h):
//
//   QVariant id;
//   if (PickFromDataSet(qry, QStringLiteral("IDPass"), id) && qry.locate(QStringLiteral("IDPass"), id))
//       edtUser->setText(qry.value(QStringLiteral("UserName")).toString());
//
// Both return true when the user confirmed a row (OK, Enter or a double click)
// whose key is not null; value then holds the key. Cancel, Esc or closing the
// window return false and leave value as it was. A confirmed row with a null
// key gives false (value becomes null). In every case the query is open again
// (re-run, so it holds current rows) when the call returns; its current row is
// then the first one, so callers locate the returned key themselves. A query
// without fields, or a key field the query does not have, throws QueryError
// before the dialog is shown.
//
// A paged query (PersistentQuery::paged) is listed a page at a time: the list
// reads further pages as it scrolls, and the search texts and the clicked title
// are handed to the query, which reads its first page again. Running it again
// on the way out reads one page, with the caller's own search and order. The
// start row of PickFromDataSetAt is then looked for among the first page's rows.
//
// The dialog is shown through runModal (common/ui/showformmodal.h), so a test of
// a caller drives it with a ModalScript: the runner gets the TfmSearchInDataSet,
// may type into edSearchStr1, move the current row of dbgSearch, and returns
// mrOk (confirm) or mrCancel.

#include "data/persistentquery.h"
#include "common/ui/webbutton.h"

#include <QDialog>

class DbGrid;
class PickFilterProxy;
class PickListModel;
class QAction;
class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class TZVQDBNavigator;
class TZVQSetDBGride;

bool PickFromDataSet(PersistentQuery &query, const QString &keyField, QVariant &value);
// The same, but the list starts on its first row whose keyField equals
// startValue exactly (on the first row when there is none).
bool PickFromDataSetAt(PersistentQuery &query, const QString &keyField, QVariant &value, const QVariant &startValue);

class TfmSearchInDataSet : public QDialog {
    Q_OBJECT
public:
    explicit TfmSearchInDataSet(QWidget *parent = nullptr);
    ~TfmSearchInDataSet() override;

    // Remembers the query (opened if it is not), copies all its rows into the
    // pick list (a paged query: the rows read so far) and builds the two field menus.
    void setDataSet(PersistentQuery *query);
    // The field whose value the dialog hands back; refreshing keeps its row.
    void setKeyField(const QString &keyField) { m_keyField = keyField; }
    int fieldCount() const;
    // Moves the pick list to its first row whose field equals value; the first row when none does.
    void locateStart(const QString &fieldName, const QVariant &value);
    void closePickList();

    // A value of the pick list's current row; null when there is no current row.
    QVariant currentValue(const QString &fieldName) const;
    // The fields the two search texts look at (names; empty when none).
    QString searchField1() const { return m_searchField1; }
    QString searchField2() const { return m_searchField2; }

    PickListModel *pickList() const { return m_rows; }
    PickFilterProxy *filteredList() const { return cdsSearch; }
    DbGrid *grid() const { return dbgSearch; }

    // Handlers.
    void FormShow();
    void MenuItem1Click(int position);
    void MenuItem2Click(int position);
    void acDoSearchExecute();
    void dbgSearchTitleBtnClick(int gridColumn);
    void dbgSearchDblClick();
    void acPopupFieldMenuExecute();
    void acPopupFieldMenu2Execute();
    void acSetDbGrideExecute();
    // The navigator's refresh: the caller's query is read again.
    void refreshPickList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadRows();
    void buildFieldMenus();
    void setSearchField(int which, int gridColumn);
    void keepCurrent(int sourceRow);
    void keepCurrent(int sourceRow, const QVariant &key);
    QVariant currentKey() const;
    int currentSourceRow() const;

    PersistentQuery *m_query = nullptr;
    QString m_keyField;
    QString m_searchField1;
    QString m_searchField2;

    PickListModel *m_rows;
    PickFilterProxy *cdsSearch;

    QFrame *Panel2;
    TWSpeedButton *sbSearchField1;
    TWSpeedButton *sbSearch1;
    QLineEdit *edSearchStr1;
    QCheckBox *cbxSearchField1;
    QLabel *Label3;
    QCheckBox *cbxOnlySearchField1;
    QLabel *Label5;
    QRadioButton *rgOr;
    QLabel *Label1;
    QRadioButton *rgAnd;
    QLabel *Label2;
    QButtonGroup *rgGroup;
    TWSpeedButton *sbSearchField2;
    TWSpeedButton *sbSearch2;
    QLineEdit *edSearchStr2;
    QCheckBox *cbxSearchField2;
    QLabel *Label4;
    QCheckBox *cbxOnlySearchField2;
    QLabel *Label6;
    DbGrid *dbgSearch;
    QMenu *pmSearch;
    QFrame *Panel1;
    TWSpeedButton *WSpeedButton1;
    TWSpeedButton *WSpeedButton2;
    TZVQDBNavigator *ZVQDBNavigator1;
    QMenu *pmnSearchField1;
    QMenu *pmnSearchField2;
    TZVQSetDBGride *sgSearch;
    QAction *acPopupFieldMenu;
    QAction *acPopupFieldMenu2;
    QAction *acDoSearch;
    QAction *acDoSearch2;
    QAction *acSetDbGride;
};
