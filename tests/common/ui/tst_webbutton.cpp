// The flat text button: hover look, disabled caption, modal result, Enter/Esc, default frame.
#include "common/ui/application.h"
#include "common/ui/webbutton.h"

#include <QDialog>
#include <QEnterEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {
// Counts pixels of one colour along the row two pixels inside the button.
int framePixels(TWSpeedButton &b, const QColor &colour)
{
    // grab() renders the button without it being shown. Row 2 is scanned from x = 3 to width minus
    // 4, leaving the corners out.
    const QImage img = b.grab().toImage();
    int n = 0;
    for (int x = 3; x < img.width() - 3; ++x)
        if (img.pixelColor(x, 2) == colour)
            ++n;
    return n;
}

// Enter and Leave events are sent straight to the button, so hover works offscreen with no real
// mouse.
void hover(TWSpeedButton &b, bool in)
{
    if (in) {
        // The local, scene and global positions are all (5,5), inside the button.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&b, &e);
    } else {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&b, &e);
    }
}
} // namespace

class TestWebButton : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    void defaults()
    {
        TWSpeedButton b;
        QCOMPARE(b.size(), QSize(75, 25));
        QCOMPARE(b.focusPolicy(), Qt::NoFocus);
        QCOMPARE(b.focuseColor(), QColor(Qt::blue));
        QCOMPARE(b.color(), QColor(Qt::black));
        QVERIFY(b.border() && b.defaultBorder() && !b.isDefault() && !b.cancel() && !b.autoSize());
        QCOMPARE(b.modalResult(), int(mrNone));
    }

    void hoverLook()
    {
        TWSpeedButton b(QStringLiteral("جستجو"));
        b.useFormLook();
        b.setFocuseBackgroundColor(QColor(Qt::yellow));
        b.show();
        hover(b, true);
        QVERIFY(b.isHovered());
        QCOMPARE(b.captionColor(), QColor(Qt::blue));
        // Pixel (3,3) lies inside the frame. It shows the hover fill colour while hovered and the
        // palette's Button colour once the mouse leaves.
        QCOMPARE(b.grab().toImage().pixelColor(3, 3), QColor(Qt::yellow));
        hover(b, false);
        QCOMPARE(b.grab().toImage().pixelColor(3, 3), b.palette().color(QPalette::Button));

        // A disabled button keeps its shadow caption under the mouse.
        b.setEnabled(false);
        hover(b, true);
        // Disabled, the caption takes the palette's disabled Dark colour even under the mouse, and
        // the fill does not change.
        QCOMPARE(b.captionColor(), b.palette().color(QPalette::Disabled, QPalette::Dark));
        QCOMPARE(b.grab().toImage().pixelColor(3, 3), b.palette().color(QPalette::Button));
    }

    void modalResultComesFirst()
    {
        QDialog dialog;
        auto *ok = new TWSpeedButton(QStringLiteral("تاييد"), &dialog);
        ok->setModalResult(mrOk);
        int resultSeenByHandler = -1;
        // This handler runs on clicked, and it sees mrOk, so the button sets the dialog's result
        // before click handlers run.
        connect(ok, &QAbstractButton::clicked, &dialog, [&] { resultSeenByHandler = dialog.result(); });
        dialog.show();
        ok->click();
        QCOMPARE(resultSeenByHandler, int(mrOk));
        QCOMPARE(dialog.result(), int(mrOk));
        // A modal result also hides the dialog.
        QVERIFY(!dialog.isVisible());

        // No modal result leaves the form open.
        QDialog other;
        auto *plain = new TWSpeedButton(QStringLiteral("x"), &other);
        other.show();
        plain->click();
        QVERIFY(other.isVisible());
    }

    void enterAndEscape_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("defaultClicked");
        QTest::addColumn<bool>("cancelClicked");
        // Only Enter or keypad Enter without other modifiers clicks the default button. Only a
        // plain Esc clicks the cancel button.
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << false;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << false;
        QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier) << false << false;
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << true;
        QTest::newRow("Alt+Esc") << int(Qt::Key_Escape) << int(Qt::AltModifier) << false << false;
        QTest::newRow("other key") << int(Qt::Key_A) << int(Qt::NoModifier) << false << false;
    }
    void enterAndEscape()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, defaultClicked);
        QFETCH(bool, cancelClicked);
        QDialog dialog;
        // The keys are sent to a line edit, because the buttons take no focus and must react to
        // keys typed elsewhere in the dialog.
        auto *edit = new QLineEdit(&dialog);
        auto *ok = new TWSpeedButton(QStringLiteral("تاييد"), &dialog);
        auto *cancel = new TWSpeedButton(QStringLiteral("انصراف"), &dialog);
        ok->setDefault(true);
        cancel->setCancel(true);
        QSignalSpy okSpy(ok, &QAbstractButton::clicked);
        QSignalSpy cancelSpy(cancel, &QAbstractButton::clicked);
        dialog.show();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(okSpy.count(), defaultClicked ? 1 : 0);
        QCOMPARE(cancelSpy.count(), cancelClicked ? 1 : 0);
    }

    void defaultFrame()
    {
        // An empty caption keeps text pixels off the scanned frame row.
        TWSpeedButton b(QString{});
        b.useFormLook();
        b.setDefaultBorderColor(QColor(Qt::red));
        QCOMPARE(framePixels(b, Qt::red), 0);
        b.setDefault(true);
        // More than 10 red pixels on the row means the default frame is drawn. Turning
        // defaultBorder off removes it even while the button is default.
        QVERIFY(framePixels(b, Qt::red) > 10);
        b.setDefaultBorder(false);
        QCOMPARE(framePixels(b, Qt::red), 0);
    }

    void autoSizeKeepsRightEdge()
    {
        QWidget parent;
        auto *b = new TWSpeedButton(QStringLiteral("یک متن نسبتا طولانی"), &parent);
        b->setGeometry(100, 10, 75, 25);
        b->setAlignment(Qt::AlignRight);
        b->setAutoSize(true);
        // The geometry starts at x 100 with width 75, so the right edge is 100 + 75 - 1 = 174.
        // Auto-size with right alignment changes only the width and keeps that edge.
        QCOMPARE(b->geometry().right(), 174);
        // The width becomes the caption's advance plus one pixel.
        QCOMPARE(b->width(), QFontMetrics(b->font()).horizontalAdvance(b->text()) + 1);
    }
};

// QTEST_MAIN, because the buttons are painted and shown.
QTEST_MAIN(TestWebButton)
#include "tst_webbutton.moc"
