#pragma once
// TFCalendar: one Jalali month as a 7 x 7 grid, a heading row and six week rows
// laid out right to left. The user moves among the days of the month by mouse
// and keys; Fridays and listed holidays are red, the date held when the first
// day cell was painted (today, in the date picker) is fuchsia. All Jalali
// arithmetic goes through the table calendar.

#include "calendar/jalalicalendar.h"

#include <QColor>
#include <QDate>
#include <QStringList>
#include <QWidget>
#include <QHash>
#include <array>
#include <functional>
#include <stdexcept>

class QSqlQuery;

// The control's own error (a closed holiday dataset, a holiday file that cannot be read).
class ECalendar : public std::runtime_error {
public:
    explicit ECalendar(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Where holidays come from.
enum THolyStoreMode { hsNone, hsFile, hsDataSet };

// Column headings, Saturday first.
extern const std::array<QString, 7> CalendarHeadings;

class TFCalendar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Year READ year WRITE setYear STORED false)
    Q_PROPERTY(int Month READ month WRITE setMonth STORED false)
    Q_PROPERTY(int Day READ day WRITE setDay STORED false)
    Q_PROPERTY(int StartOfWeek READ startOfWeek WRITE setStartOfWeek)
    Q_PROPERTY(bool ReadOnly READ readOnly WRITE setReadOnly)
    Q_PROPERTY(bool UseCurrentDate READ useCurrentDate WRITE setUseCurrentDate)
    Q_PROPERTY(QString HolidayFile READ holidayFile WRITE setHolidayFile)
    Q_PROPERTY(int GridLineWidth READ gridLineWidth WRITE setGridLineWidth)
    Q_PROPERTY(QColor Color READ color WRITE setColor)

public:
    explicit TFCalendar(QWidget *parent = nullptr);

    // The Jalali parts of the held date.
    int year() const;
    int month() const;
    int day() const;
    // Assigning a part keeps the other two; 0 or less, an unchanged value, a month
    // above 12 or a day beyond the shown month is ignored. A combination that is
    // no Jalali date raises EConvertError and changes nothing.
    void setYear(int value);
    void setMonth(int value);
    void setDay(int value);

    // The held (Gregorian) date.
    QDate date() const { return m_date; }
    // Holds the date, rebuilds and always signals OnChange. In dataset mode a
    // new year reloads the holidays; an error of that reaches the caller after
    // the date is shown, and OnChange is then not signalled. A date the table
    // calendar cannot show raises EConvertError and changes nothing.
    void SetDate(const QDate &value);

    int startOfWeek() const { return m_startOfWeek; }
    // 0 = Saturday ... 6 = Friday, the weekday of the rightmost column.
    void setStartOfWeek(int value);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }
    bool useCurrentDate() const { return m_useCurrentDate; }
    void setUseCurrentDate(bool value) { m_useCurrentDate = value; }

    THolyStoreMode holyStoreMode() const { return m_holyStoreMode; }
    void setHolyStoreMode(THolyStoreMode value);
    QString holidayFile() const { return m_holidayFile; }
    // A bare name is looked up beside the program; a name with a folder in it
    // ("/", "\" or ":") is used as it stands.
    void setHolidayFile(const QString &value);
    QSqlQuery *dataSet() const { return m_dataSet; }
    // An open, scrollable query with integer Year, Month and Day columns; not owned.
    void setDataSet(QSqlQuery *value);
    // The holiday keys, as FormatJalaliDate writes them.
    QStringList holidays() const { return m_holidays; }

    int gridLineWidth() const { return m_gridLineWidth; }
    void setGridLineWidth(int value);
    QColor color() const { return m_color; }
    void setColor(const QColor &value);

    virtual int MonthDayCount(int year, int month) const { return JalaliMonthDays(year, month); }
    int ShownMonthDayCount() const { return MonthDayCount(year(), month()); }
    virtual bool IsLeap(int year) const { return IsJalaliLeapYear(year); }
    virtual void Rebuild();
    void ReloadHolidays();

    // The heading or day number shown in a cell; columns 0..6 from the left.
    QString CellText(int col, int row) const;
    int monthOffset() const { return m_monthOffset; }
    int col() const { return m_col; }
    int row() const { return m_row; }
    bool isUpdating() const { return m_updating; }

    // A Friday, a listed holiday or a titled one; an invalid date is no holiday.
    bool IsHoliday(int year, int month, int day) const;

    // Titled holidays of a year by date (FormatJalaliDate keys): the title and
    // whether it is tentative. Asked once per shown year; a source that fails
    // gives no titles.
    struct HolidayMark {
        QString title;
        bool tentative = false;
    };
    using HolidayMarks = std::function<QHash<QString, HolidayMark>(int year)>;
    void setHolidayMarks(HolidayMarks source);
    // The tooltip of a day: its holiday title ("(موقت)" after a tentative one), else empty.
    QString HolidayTitle(int year, int month, int day) const;
    // The first call ever remembers the date held then; true for that date.
    bool IsMarkedDate(int year, int month, int day);

    // Whether the user may make the cell current.
    virtual bool SelectCell(int col, int row);
    QRect cellRect(int col, int row) const;
    // The cell under a point of the control, or (-1, -1).
    QPoint cellAt(const QPoint &pos) const;
    // Seven columns and seven rows fill the control at every size.
    int defaultColWidth() const { return (width() - 6 * m_gridLineWidth) / 7; }
    int defaultRowHeight() const { return (height() - 6 * m_gridLineWidth) / 7; }

    QSize sizeHint() const override;

signals:
    // After the held date was set.
    void OnChange();
    // After the user made a cell current, before its day is taken.
    void OnClick();
    void OnDblClick();
    // A typed character; a handler sets it to QChar() to swallow the key.
    void OnKeyPress(QChar &key);

protected:
    virtual void Change();
    virtual void Click();
    // Paints one cell's text over the grid's own cell painting.
    virtual void DrawCell(QPainter &painter, int col, int row, const QRect &rect);

    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void assignPart(int part, int value);
    // Moves the current cell as the user does: asks SelectCell, then Click.
    bool moveTo(int col, int row);
    void LoadHolidaysFromFile();
    void LoadHolidaysFromDataSet();
    void reloadIgnoringErrors();
    TJalaliDate held() const;

    QDate m_date;
    int m_monthOffset = 0;
    int m_col = 0;
    int m_row = 1;
    bool m_readOnly = false;
    int m_startOfWeek = 0;
    bool m_updating = false;
    bool m_useCurrentDate = true;
    QString m_holidayFile;
    QStringList m_holidays;
    QSqlQuery *m_dataSet = nullptr;
    THolyStoreMode m_holyStoreMode = hsNone;
    quint64 m_markCalls = 0;
    TJalaliDate m_marked;
    int m_gridLineWidth = 1;
    QColor m_color;
    const QHash<QString, HolidayMark> &marksOf(int year) const;
    HolidayMarks m_markSource;
    mutable int m_marksYear = -1;
    mutable QHash<QString, HolidayMark> m_marks;
};
