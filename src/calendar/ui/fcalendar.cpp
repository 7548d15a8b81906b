/*
 * Shows a 7 × 7 month grid of Jalali dates: row 0 holds weekday headings and rows 1 to 6 the days,
 * with each week running from the right column leftwards. The widget stores only a Gregorian
 * m_date, and every Jalali field comes from it through held(). The year, month and day setters
 * build Jalali text, convert it back and store the result, and SetDate stores a date directly.
 * Both then call Rebuild to place the month and selected cell, reload dataset holidays on a year
 * change, and emit OnChange. Holidays are Fridays, the file lines or query rows in m_holidays, and
 * per-year marks, which DrawCell colours during paintEvent.
 */
#include "fcalendar.h"
#include "calendar/clock.h"
#include "calendar/systemdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

const std::array<QString, 7> CalendarHeadings = {
    QStringLiteral("شنبه"),    QStringLiteral("يك شنبه"),  QStringLiteral("دوشنبه"), QStringLiteral("سه شنبه"),
    QStringLiteral("چهارشنبه"), QStringLiteral("پنج شنبه"), QStringLiteral("جمعه")};

namespace {
enum Part { YearPart, MonthPart, DayPart };
constexpr int gridSize = 7;
const QColor holidayColor(255, 0, 0);
// A holiday whose date is still to be confirmed.
const QColor tentativeColor(230, 120, 0);
const QColor markedColor(255, 0, 255); // fuchsia
const QColor gridLineColor(192, 192, 192);
} // namespace

TFCalendar::TFCalendar(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_color = palette().color(QPalette::Base);
    m_date = Clock::today();
    Rebuild();
}

// Converts on every call, so it raises EConvertError whenever m_date is a date GregorianToJalali
// refuses.
TJalaliDate TFCalendar::held() const { return GregorianToJalali(fromQDate(m_date)); }

int TFCalendar::year() const { return held().Year; }
int TFCalendar::month() const { return held().Month; }
int TFCalendar::day() const { return held().Day; }

void TFCalendar::setYear(int value) { assignPart(YearPart, value); }
void TFCalendar::setMonth(int value) { assignPart(MonthPart, value); }
void TFCalendar::setDay(int value) { assignPart(DayPart, value); }

// Values of 0 or less, unchanged values, a month above 12 and a day past the shown month are
// ignored silently. A date that does not exist throws and leaves m_date as it was: setYear(1402)
// from 1403/12/30 builds "1402/12/30", which ParseJalaliDate refuses because 1402 is common.
void TFCalendar::assignPart(int part, int value)
{
    if (value <= 0)
        return;
    const TJalaliDate current = held();
    int y = current.Year, m = current.Month, d = current.Day;
    bool yearChanged = false;
    switch (part) {
    case YearPart:
        if (value == y)
            return;
        y = value;
        yearChanged = true;
        break;
    case MonthPart:
        if (value > 12 || value == m)
            return;
        m = value;
        break;
    default:
        if (value > ShownMonthDayCount() || value == d)
            return;
        d = value;
        break;
    }
    // Nothing wraps into the next month or year: a day the new month lacks fails here.
    QString text = QStringLiteral("%1/%2/%3").arg(y).arg(m, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
    if (y > 0xFFFF) // would wrap round to another year in a 16-bit field
        throw EConvertError(invalidJalaliDateMessage(text));
    const QDate next = SystemDate::parse(JalaliTextToGregorianText(text));

    // m_date must be set before Rebuild and ReloadHolidays, since both read the year and month
    // back through held().
    m_date = next;
    m_useCurrentDate = false;
    Rebuild();
    if (yearChanged && m_holyStoreMode == hsDataSet)
        ReloadHolidays();
    Change();
}

// The discarded conversion throws for a date the calendar cannot show, before m_date changes. The
// old year is read first so a year change can reload dataset holidays. OnChange is emitted even
// when the date is the same.
void TFCalendar::SetDate(const QDate &value)
{
    GregorianToJalali(fromQDate(value)); // a date the calendar cannot show is refused here
    const int oldYear = year();
    m_date = value;
    Rebuild();
    if (year() != oldYear && m_holyStoreMode == hsDataSet)
        ReloadHolidays();
    Change();
}

// Indexes CalendarHeadings, whose entry 0 is the Saturday heading, so 0 starts weeks on Saturday.
void TFCalendar::setStartOfWeek(int value)
{
    if (value < 0 || value > 6 || value == m_startOfWeek)
        return;
    m_startOfWeek = value;
    Rebuild();
}

// Load failures are swallowed, so changing this property never throws.
void TFCalendar::setHolyStoreMode(THolyStoreMode value)
{
    if (value == m_holyStoreMode)
        return;
    m_holyStoreMode = value;
    reloadIgnoringErrors();
}

void TFCalendar::setHolidayFile(const QString &value)
{
    if (value == m_holidayFile)
        return;
    m_holidayFile = value;
    if (m_holyStoreMode == hsFile)
        reloadIgnoringErrors();
}

void TFCalendar::setDataSet(QSqlQuery *value)
{
    if (value == m_dataSet)
        return;
    m_dataSet = value;
    if (m_holyStoreMode == hsDataSet)
        reloadIgnoringErrors();
}

void TFCalendar::setGridLineWidth(int value)
{
    if (value < 0 || value == m_gridLineWidth)
        return;
    m_gridLineWidth = value;
    update();
}

void TFCalendar::setColor(const QColor &value)
{
    m_color = value;
    update();
}

void TFCalendar::reloadIgnoringErrors()
{
    // The list then keeps what it held.
    try {
        ReloadHolidays();
    } catch (const std::exception &) {
    }
}

void TFCalendar::ReloadHolidays()
{
    // hsNone returns before update(), leaving m_holidays as it was.
    switch (m_holyStoreMode) {
    case hsNone:
        return;
    case hsFile:
        LoadHolidaysFromFile();
        break;
    case hsDataSet:
        LoadHolidaysFromDataSet();
        break;
    }
    update();
}

// An empty file name keeps the current list. A name holding ':', '\\' or '/' is used as a path
// with backslashes turned into slashes, and a bare name is looked up beside the executable.
void TFCalendar::LoadHolidaysFromFile()
{
    if (m_holidayFile.isEmpty())
        return;
    QString path = m_holidayFile;
    if (path.contains(u':') || path.contains(u'\\') || path.contains(u'/'))
        path.replace(u'\\', u'/');
    else // beside the program, not in the current folder
        path = QDir(QCoreApplication::applicationDirPath()).filePath(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ECalendar(QStringLiteral("Cannot open the holiday file %1: %2").arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    // CR LF and lone CR become LF, and the empty piece after a final newline is dropped, so
    // "a\nb\n" gives two lines. A line counts in IsHoliday only when it equals a FormatJalaliDate
    // key such as 1402/07/01.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    if (text.endsWith(u'\n'))
        lines.removeLast();
    m_holidays = lines;
}

// A null query keeps the current list, and an inactive or non-select one throws. Fields are found
// by name, then every row is walked with first() and next(), which leaves the query positioned
// past its last row.
void TFCalendar::LoadHolidaysFromDataSet()
{
    if (!m_dataSet)
        return;
    if (!m_dataSet->isActive() || !m_dataSet->isSelect())
        throw ECalendar(QStringLiteral("DataSet is closed"));
    const QSqlRecord record = m_dataSet->record();
    int fields[3];
    const QString names[3] = {QStringLiteral("Year"), QStringLiteral("Month"), QStringLiteral("Day")};
    for (int i = 0; i < 3; ++i) {
        fields[i] = record.indexOf(names[i]);
        if (fields[i] < 0)
            throw ECalendar(QStringLiteral("DataSet has no field %1").arg(names[i]));
    }
    // Only the shown year's rows, as the dataset's filter "Year = <year>" would give.
    const int shownYear = year();
    QStringList keys;
    if (m_dataSet->first()) {
        do {
            if (m_dataSet->value(fields[0]).toInt() != shownYear)
                continue;
            // Keys use FormatJalaliDate so they match the lookups in IsHoliday and HolidayTitle.
            keys << FormatJalaliDate(quint16(shownYear), quint16(m_dataSet->value(fields[1]).toInt()),
                                     quint16(m_dataSet->value(fields[2]).toInt()));
        } while (m_dataSet->next());
    }
    m_holidays = keys;
}

void TFCalendar::Rebuild()
{
    // m_updating lets SelectCell accept cells even when read-only, and the guard clears it also
    // when a conversion below throws.
    m_updating = true;
    const auto done = qScopeGuard([this] { m_updating = false; });
    const TJalaliDate j = held();
    const QDate first = SystemDate::parse(JalaliTextToGregorianText(FormatJalaliDate(j.Year, j.Month, 1)));
    const int weekday = first.dayOfWeek() % 7 + 1; // Sunday 1 ... Saturday 7
    // a is day 1's place in the week counted from the start column. With weeks from Saturday (0),
    // a month opening on Sunday gives weekday 1, a = 1 and offset 0.
    const int a = (weekday - m_startOfWeek + 7) % 7;
    // A month that starts in the first column opens the second week row.
    m_monthOffset = a == 0 ? -6 : 1 - a;
    // Example with offset 0: day 10 gives k = 10, col 6 - 3 = 3 and row 2, and CellText(3, 2)
    // reads 3 + 0 + 7 = 10 back.
    const int k = j.Day - m_monthOffset;
    const int col = 6 - k % 7;
    const int row = k / 7 + 1;
    // When SelectCell refuses, the previous cell stays selected.
    if (SelectCell(col, row)) {
        m_col = col;
        m_row = row;
    }
    update();
}

// Position p counts from the right. A day cell shows p + offset + 7 for each row below the first,
// and is blank outside 1 to ShownMonthDayCount().
QString TFCalendar::CellText(int col, int row) const
{
    if (col < 0 || col >= gridSize || row < 0 || row >= gridSize)
        return QString();
    const int p = 6 - col; // weekday position, 0 at the right
    if (row == 0)
        return CalendarHeadings[(m_startOfWeek + p) % 7];
    const int d = p + m_monthOffset + (row - 1) * 7;
    return d >= 1 && d <= ShownMonthDayCount() ? QString::number(d) : QString();
}

// Friday (6) is always a holiday; otherwise the formatted date is looked up in the loaded list and
// in the year's marks. An invalid date makes JalaliDayOfWeek throw, which counts as no holiday.
bool TFCalendar::IsHoliday(int year, int month, int day) const
{
    try {
        if (JalaliDayOfWeek(quint16(year), quint16(month), quint16(day)) == 6)
            return true;
        const QString key = FormatJalaliDate(quint16(year), quint16(month), quint16(day));
        return m_holidays.contains(key) || marksOf(year).contains(key);
    } catch (const std::exception &) {
        return false;
    }
}

void TFCalendar::setHolidayMarks(HolidayMarks source)
{
    m_markSource = std::move(source);
    // -1 forces the next marksOf call to fetch again, since held() never yields a negative year.
    m_marksYear = -1;
    update();
}

// Caches one year's marks in members changed from a const method. A source that throws leaves that
// year's table empty, and it is not asked again until another year is requested or setHolidayMarks
// runs.
const QHash<QString, TFCalendar::HolidayMark> &TFCalendar::marksOf(int year) const
{
    if (year != m_marksYear) {
        m_marksYear = year;
        m_marks.clear();
        if (m_markSource) {
            try {
                m_marks = m_markSource(year);
            } catch (const std::exception &) {
                // no titles rather than no calendar
            }
        }
    }
    return m_marks;
}

QString TFCalendar::HolidayTitle(int year, int month, int day) const
{
    const auto &marks = marksOf(year);
    const auto at = marks.constFind(FormatJalaliDate(quint16(year), quint16(month), quint16(day)));
    if (at == marks.cend())
        return {};
    return at->tentative ? at->title + QStringLiteral(" (موقت)") : at->title;
}

bool TFCalendar::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QPoint cell = cellAt(help->pos());
        // y above 0 leaves out the headings and the (-1, -1) that cellAt returns off the grid.
        const QString text = cell.y() > 0 ? CellText(cell.x(), cell.y()) : QString();
        const TJalaliDate shown = held();
        const QString title = text.isEmpty() ? QString() : HolidayTitle(shown.Year, shown.Month, text.toInt());
        if (title.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), title, this, cellRect(cell.x(), cell.y()));
        }
        return true;
    }
    return QWidget::event(event);
}

bool TFCalendar::IsMarkedDate(int year, int month, int day)
{
    // The first call records the held date; later calls compare with that record, not with the
    // current date.
    if (m_markCalls++ == 0)
        m_marked = held();
    return year == m_marked.Year && month == m_marked.Month && day == m_marked.Day;
}

bool TFCalendar::SelectCell(int col, int row)
{
    // Read-only blocks user moves but not Rebuild, which sets m_updating.
    if (!m_updating && m_readOnly)
        return false;
    if (CellText(col, row).isEmpty())
        return false;
    return row >= 1; // the heading row is fixed
}

void TFCalendar::Change() { emit OnChange(); }

// OnClick goes out before setDay, so its handlers still see the old date; a click on the day
// already held changes nothing.
void TFCalendar::Click()
{
    emit OnClick();
    const QString text = CellText(m_col, m_row);
    if (!text.isEmpty())
        setDay(text.toInt());
}

bool TFCalendar::moveTo(int col, int row)
{
    // Only rows 1 to 6 inside the grid that SelectCell accepts; the cell is repainted and then
    // clicked.
    if (col < 0 || col >= gridSize || row < 1 || row >= gridSize || !SelectCell(col, row))
        return false;
    m_col = col;
    m_row = row;
    update();
    Click();
    return true;
}

QRect TFCalendar::cellRect(int col, int row) const
{
    const int w = defaultColWidth(), h = defaultRowHeight();
    // With 36 × 18 cells and a 1-pixel line, cell (2, 1) starts at (74, 19).
    return QRect(col * (w + m_gridLineWidth), row * (h + m_gridLineWidth), w, h);
}

QPoint TFCalendar::cellAt(const QPoint &pos) const
{
    const int stepX = defaultColWidth() + m_gridLineWidth;
    const int stepY = defaultRowHeight() + m_gridLineWidth;
    if (stepX <= 0 || stepY <= 0 || pos.x() < 0 || pos.y() < 0)
        return QPoint(-1, -1);
    // A point on a grid line belongs to the cell before it: with a 37-pixel step, x = 73 gives
    // column 1.
    const int col = pos.x() / stepX;
    const int row = pos.y() / stepY;
    if (col >= gridSize || row >= gridSize)
        return QPoint(-1, -1);
    return QPoint(col, row);
}

QSize TFCalendar::sizeHint() const { return QSize(7 * 36 + 6 * m_gridLineWidth, 7 * 18 + 6 * m_gridLineWidth); }

void TFCalendar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The whole area is first filled with the line colour; the gaps left between cell rectangles
    // become the grid lines.
    painter.fillRect(rect(), gridLineColor);
    const QPalette pal = palette();
    for (int row = 0; row < gridSize; ++row) {
        for (int col = 0; col < gridSize; ++col) {
            const QRect r = cellRect(col, row);
            const bool current = col == m_col && row == m_row;
            // Headings are drawn as raised buttons: light top and left edges, dark bottom and
            // right edges.
            if (row == 0) {
                painter.fillRect(r, pal.color(QPalette::Button));
                painter.setPen(pal.color(QPalette::Light));
                painter.drawLine(r.topLeft(), r.topRight());
                painter.drawLine(r.topLeft(), r.bottomLeft());
                painter.setPen(pal.color(QPalette::Dark));
                painter.drawLine(r.bottomLeft(), r.bottomRight());
                painter.drawLine(r.topRight(), r.bottomRight());
                painter.setPen(pal.color(QPalette::ButtonText));
            } else if (current) {
                painter.fillRect(r, pal.color(QPalette::Highlight));
                painter.setPen(pal.color(QPalette::HighlightedText));
            } else {
                painter.fillRect(r, m_color);
                painter.setPen(pal.color(QPalette::WindowText));
            }
            // DrawCell uses the pen set above unless the day is a holiday or the marked date.
            DrawCell(painter, col, row, r);
            if (current && hasFocus()) {
                QStyleOptionFocusRect option;
                option.initFrom(this);
                option.rect = r;
                option.backgroundColor = pal.color(QPalette::Highlight);
                style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
            }
        }
    }
    // What integer division leaves over at the right and bottom.
    const int usedWidth = gridSize * defaultColWidth() + 6 * m_gridLineWidth;
    const int usedHeight = gridSize * defaultRowHeight() + 6 * m_gridLineWidth;
    painter.fillRect(QRect(usedWidth, 0, width() - usedWidth, height()), m_color);
    painter.fillRect(QRect(0, usedHeight, width(), height() - usedHeight), m_color);
}

void TFCalendar::DrawCell(QPainter &painter, int col, int row, const QRect &rect)
{
    const QString text = CellText(col, row);
    // Persian faces run wider than the Tahoma the grid was sized for: a heading
    // that would be clipped is drawn a little smaller instead.
    const QFont savedFont = painter.font();
    QFont font = savedFont;
    // Shrinks by half points, never below 6, until the text fits within a 2-pixel margin.
    while (QFontMetrics(font).horizontalAdvance(text) > rect.width() - 2 && font.pointSizeF() > 6)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text);
    const int textHeight = metrics.height();
    const QPen saved = painter.pen();
    if (row > 0 && !text.isEmpty()) {
        const TJalaliDate shown = held();
        const int d = text.toInt();
        if (IsHoliday(shown.Year, shown.Month, d)) {
            const auto &marks = marksOf(shown.Year);
            const auto mark = marks.constFind(FormatJalaliDate(shown.Year, shown.Month, quint16(d)));
            // A tentative mark uses tentativeColor and any other holiday holidayColor; this also
            // overrides the highlighted-text pen on the current cell.
            painter.setPen(mark != marks.cend() && mark->tentative ? tentativeColor : holidayColor);
        }
        if (IsMarkedDate(shown.Year, shown.Month, d)) // fuchsia wins over red
            painter.setPen(markedColor);
    }
    const int x = rect.left() + (rect.width() - textWidth) / 2;
    const int y = rect.top() + (rect.height() - textHeight) / 2;
    painter.save();
    painter.setClipRect(rect);
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
    painter.restore();
    // Pen and font go back so the next cell starts from what paintEvent chose.
    painter.setPen(saved);
    painter.setFont(savedFont);
}

void TFCalendar::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    QPoint target;
    bool navigation = true;
    switch (event->key()) {
    case Qt::Key_Left: target = QPoint(m_col - 1, m_row); break;
    case Qt::Key_Right: target = QPoint(m_col + 1, m_row); break;
    case Qt::Key_Up: target = QPoint(m_col, m_row - 1); break;
    case Qt::Key_Down: target = QPoint(m_col, m_row + 1); break;
    // Home and End go to the left and right edges of the row; with Ctrl, to the top-left day cell
    // and the bottom-right one.
    case Qt::Key_Home: target = ctrl ? QPoint(0, 1) : QPoint(0, m_row); break;
    case Qt::Key_End: target = ctrl ? QPoint(6, 6) : QPoint(6, m_row); break;
    case Qt::Key_PageUp: target = QPoint(m_col, 1); break;
    case Qt::Key_PageDown: target = QPoint(m_col, 6); break;
    default: navigation = false; break;
    }
    if (navigation) {
        // A move onto an empty cell, the heading row or out of the grid is refused.
        moveTo(target.x(), target.y());
        event->accept();
        return;
    }
    if (!event->text().isEmpty()) {
        QChar key = event->text().at(0);
        // Only the first character is sent; if it is null after the signal, the key counts as
        // handled and goes no further.
        emit OnKeyPress(key);
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void TFCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Any left press takes focus; presses on headings or outside the grid select nothing.
    setFocus(Qt::MouseFocusReason);
    const QPoint cell = cellAt(event->position().toPoint());
    if (cell.y() >= 1)
        moveTo(cell.x(), cell.y());
}

void TFCalendar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click moves like any press, then the double click is reported.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        emit OnDblClick();
}
