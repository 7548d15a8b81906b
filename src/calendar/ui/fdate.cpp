/*
 * A modal Jalali date picker: year and month step buttons around a date label, a TFCalendar grid,
 * and OK and Cancel buttons, all laid out right to left. The global PickedDate carries the result;
 * it is cleared when the dialog starts and on Cancel or Escape, and within this code only BOkClick
 * fills it, which OK, Enter in the calendar and a double click all reach. The calendar's OnChange
 * keeps the label in step with the held date. The step buttons run through step, which reports any
 * exception instead of letting it leave the slot.
 */
#include "fdate.h"
#include "calendar/clock.h"
#include "fcalendar.h"
#include "data/database.h"
#include "masterdata/holidays.h"
#include "common/ui/application.h"
#include "common/ui/showformmodal.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

// Empty unless the last dialog was accepted; BOkClick writes the year as is and the month and day
// as two digits, e.g. "1403/07/05".
QString PickedDate;

void ShowDatePicker() { ShowFormModal<TFDate>(); }

namespace {
// Enter (carriage return) and Escape as the first character of a key event's text.
constexpr char16_t enterKey = 13;
constexpr char16_t escKey = 27;

// QApplication::font().pointSize() is -1 when the application font is sized in pixels; 9 points is
// used then.
QFont boldFont(const QString &family)
{
    QFont f(family);
    f.setPointSize(QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 9);
    f.setBold(true);
    return f;
}

QPushButton *pushButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setFont(boldFont(QStringLiteral("Tahoma")));
    // In a QDialog an auto-default button becomes the default when focused and would take Enter;
    // with this off, Enter is left to the calendar's key handler.
    b->setAutoDefault(false);
    return b;
}

QToolButton *flatButton(const QString &name, const QString &caption, QStyle::StandardPixmap picture, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setFont(boldFont(QStringLiteral("Tahoma")));
    return b;
}
} // namespace

TFDate::TFDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FDate"));
    setLayoutDirection(Qt::RightToLeft);
    // A fixed frame with no close box. Its caption says what it is for: an
    // empty one would show the program's internal name instead.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QStringLiteral("انتخاب تاريخ"));
    setFixedSize(287, 187);
    setFont(boldFont(QStringLiteral("Zar")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar1 = new QFrame(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    ToolBar1->setFixedHeight(28);
    auto *top = new QHBoxLayout(ToolBar1);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(1);
    // Right to left: the next-year button is rightmost, the previous-year button leftmost.
    BNextYear = pushButton(QStringLiteral("BNextYear"), QStringLiteral("سال بعد"), ToolBar1);
    BNextMounth = pushButton(QStringLiteral("BNextMounth"), QStringLiteral("ماه بعد"), ToolBar1);
    // The placeholder text is replaced as soon as FormCreate's SetDate signals OnChange.
    Label1 = new QLabel(QStringLiteral("Label1"), ToolBar1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setLayoutDirection(Qt::RightToLeft);
    Label1->setFont(boldFont(QStringLiteral("Tahoma")));
    BPreMounth = pushButton(QStringLiteral("BPreMounth"), QStringLiteral("ماه قبل"), ToolBar1);
    BPreYear = pushButton(QStringLiteral("BPreYear"), QStringLiteral("سال قبل"), ToolBar1);
    // The narrow window leaves little room: the label keeps the width of the
    // widest date (1405/10/22 would otherwise be clipped) and the buttons,
    // whose style asks for more than their captions need, give way down to
    // their captions.
    Label1->setMinimumWidth(Label1->fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00")) + 4);
    for (QPushButton *b : {BNextYear, BNextMounth, BPreMounth, BPreYear}) {
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 6);
        // A Preferred horizontal policy lets the layout shrink each button below its size hint,
        // down to the minimum width set just above.
        b->setSizePolicy(QSizePolicy::Preferred, b->sizePolicy().verticalPolicy());
    }
    top->addWidget(BNextYear);
    top->addWidget(BNextMounth);
    // Stretch 1 gives the label all of the toolbar's spare width.
    top->addWidget(Label1, 1);
    top->addWidget(BPreMounth);
    top->addWidget(BPreYear);
    layout->addWidget(ToolBar1);

    FCalendar1 = new TFCalendar(this);
    FCalendar1->setObjectName(QStringLiteral("FCalendar1"));
    FCalendar1->setFixedHeight(126);
    FCalendar1->setColor(QColor(236, 253, 248));
    QFont calendarFont(QStringLiteral("Tahoma"));
    calendarFont.setPointSize(boldFont(QStringLiteral("Tahoma")).pointSize());
    FCalendar1->setFont(calendarFont);
    FCalendar1->setHolyStoreMode(hsDataSet); // with no dataset: only Fridays are red
    // The office's titled holidays, when a store is in use.
    FCalendar1->setHolidayMarks([](int year) {
        QHash<QString, TFCalendar::HolidayMark> out;
        // With no database configured, Holidays::marks is not called and the calendar gets no
        // titles for that year.
        if (!Database::isConfigured())
            return out;
        const QHash<QString, Holidays::Mark> marks = Holidays::marks(year);
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            out.insert(it.key(), {it->title, it->tentative});
        return out;
    });
    FCalendar1->setStartOfWeek(0);
    FCalendar1->setUseCurrentDate(false);
    layout->addWidget(FCalendar1);

    ToolBar2 = new QFrame(this);
    ToolBar2->setObjectName(QStringLiteral("ToolBar2"));
    ToolBar2->setFixedHeight(33);
    auto *bottom = new QHBoxLayout(ToolBar2);
    bottom->setContentsMargins(4, 2, 4, 2);
    BOk = flatButton(QStringLiteral("BOk"), QStringLiteral("تاييـد"), QStyle::SP_DialogOkButton, ToolBar2);
    BCancel = flatButton(QStringLiteral("BCancel"), QStringLiteral("انصـراف"), QStyle::SP_DialogCancelButton, ToolBar2);
    bottom->addStretch(1);
    bottom->addWidget(BOk); // right
    bottom->addWidget(BCancel); // left
    bottom->addStretch(1);
    layout->addWidget(ToolBar2);

    // The action is added to the dialog itself, so its window-context Escape shortcut works
    // whichever child has focus.
    ActLst = new QActionGroup(this);
    ActLst->setObjectName(QStringLiteral("ActLst"));
    ActESc = new QAction(QStringLiteral("ActESc"), this);
    ActESc->setObjectName(QStringLiteral("ActESc"));
    ActESc->setShortcut(QKeySequence(Qt::Key_Escape));
    ActESc->setShortcutContext(Qt::WindowShortcut);
    ActLst->addAction(ActESc);
    addAction(ActESc);

    connect(BPreYear, &QPushButton::clicked, this, &TFDate::BPreYearClick);
    connect(BPreMounth, &QPushButton::clicked, this, &TFDate::BPreMounthClick);
    connect(BNextMounth, &QPushButton::clicked, this, &TFDate::BNextMounthClick);
    connect(BNextYear, &QPushButton::clicked, this, &TFDate::BNextYearClick);
    connect(BOk, &QToolButton::clicked, this, &TFDate::BOkClick);
    connect(BCancel, &QToolButton::clicked, this, &TFDate::BCancelClick);
    connect(FCalendar1, &TFCalendar::OnChange, this, &TFDate::FCalendar1Change);
    // A double click on a day accepts it as the OK button does.
    connect(FCalendar1, &TFCalendar::OnDblClick, this, &TFDate::BOkClick);
    connect(FCalendar1, &TFCalendar::OnKeyPress, this, &TFDate::FCalendar1KeyPress);
    connect(ActESc, &QAction::triggered, this, &TFDate::ActEScExecute);

    // Focus starts on the calendar, so typed keys reach its OnKeyPress before the dialog's
    // handler.
    FCalendar1->setFocus();
    FormCreate();
}

void TFDate::FormCreate()
{
    // SetDate always signals OnChange, which fills the label. Setting it before the dialog is
    // shown makes today the date held at the first paint, so today is drawn fuchsia. The clear
    // then drops a result left by an earlier run.
    FCalendar1->SetDate(Clock::today());
    PickedDate.clear();
}

void TFDate::FCalendar1Change()
{
    // Unpadded, e.g. 1403/7/5, unlike the padded PickedDate.
    Label1->setText(QStringLiteral("%1/%2/%3").arg(FCalendar1->year()).arg(FCalendar1->month()).arg(FCalendar1->day()));
}

template <class Step>
void TFDate::step(Step &&s)
{
    // Catches everything, including the EConvertError raised by the calendar's setters and errors
    // from reloading holidays. Per the calendar's contract, the call that failed changes nothing.
    try {
        s();
    } catch (...) {
        DorvApplication::reportException(std::current_exception());
    }
}

// In month 12 and month 1 the calendar refuses 13 and 0: the buttons do not cross the year.
void TFDate::BNextMounthClick()
{
    step([this] { FCalendar1->setMonth(FCalendar1->month() + 1); });
}

void TFDate::BPreMounthClick()
{
    step([this] { FCalendar1->setMonth(FCalendar1->month() - 1); });
}

// The year step comes first: when only the month step fails, the new year stays.
void TFDate::BNextYearClick()
{
    step([this] {
        FCalendar1->setYear(FCalendar1->year() + 1);
        // Day and year are kept, e.g. 1402/8/10 becomes 1403/1/10. If the month is already 1, the
        // unchanged value is ignored.
        FCalendar1->setMonth(1);
    });
}

void TFDate::BPreYearClick()
{
    step([this] {
        FCalendar1->setYear(FCalendar1->year() - 1);
        // From 1403/1/31 the year step gives 1402/1/31, and then 1402/12/31 is no Jalali date, so
        // setMonth raises. The error is reported and the calendar stays at 1402/1/31.
        FCalendar1->setMonth(12);
    });
}

void TFDate::BOkClick()
{
    PickedDate = QStringLiteral("%1/%2/%3")
                     .arg(FCalendar1->year())
                     .arg(FCalendar1->month(), 2, 10, QLatin1Char('0'))
                     .arg(FCalendar1->day(), 2, 10, QLatin1Char('0'));
    // Closes the dialog with the Accepted result.
    done(QDialog::Accepted);
}

void TFDate::BCancelClick()
{
    PickedDate.clear();
    reject();
}

void TFDate::FCalendar1KeyPress(QChar &key)
{
    // Setting the key to QChar() tells the calendar to swallow it.
    if (key == QChar(enterKey)) {
        key = QChar();
        BOkClick();
    } else if (key == QChar(escKey)) {
        key = QChar();
        PickedDate.clear();
        reject();
    }
}

// Only Escape is handled here; any other character typed into the dialog is passed on to QDialog.
void TFDate::FormKeyPress(QChar &key)
{
    if (key == QChar(escKey)) {
        key = QChar();
        PickedDate.clear();
        reject();
    }
}

// PickedDate is still empty here: only BOkClick fills it, and it closes at once.
void TFDate::ActEScExecute() { reject(); }

void TFDate::keyPressEvent(QKeyEvent *event)
{
    // Keys with no text, such as arrows or function keys, go straight to QDialog.
    if (!event->text().isEmpty()) {
        QChar key = event->text().at(0);
        FormKeyPress(key);
        // A null key means FormKeyPress consumed it; accepting the event stops it from reaching
        // QDialog.
        if (key.isNull()) {
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void TFDate::showEvent(QShowEvent *event)
{
    // Centred on the form that opened it.
    if (QWidget *opener = QApplication::activeWindow(); opener && opener != this && !parentWidget())
        move(opener->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
}
