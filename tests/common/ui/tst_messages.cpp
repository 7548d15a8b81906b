// Message boxes and questions as a user meets them: the system's Persian title,
// Qt's buttons in Persian, and Enter pressing the question's default button
// (No for a question whose Yes destroys data).
// Run with DORV_SHOT_DIR=<folder> to save a picture of a question there.
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFontMetrics>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Any letter below U+0250 (Latin, up to Latin Extended-B) counts. Digits and punctuation are
// ignored, so only untranslated words trip it.
bool isLatin(const QString &text)
{
    for (const QChar c : text)
        if (c.isLetter() && c.unicode() < 0x0250)
            return true;
    return false;
}

// Shows the box the code under test opened and presses `key` in it.
struct BoxSeen {
    // A field stays empty when the box has no such button.
    QString title;
    QString yes;
    QString no;
    QString ok;
};

// The runner captures `seen` by reference, so `seen` must outlive the box being run. With an empty
// shotName, no picture is saved.
ModalRunner pressIn(BoxSeen &seen, Qt::Key key, const QString &shotName = {})
{
    return [&seen, key, shotName](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box)
            qFatal("not a message box");
        box->show();
        if (!QTest::qWaitForWindowExposed(box))
            qWarning("message box not exposed");
        seen.title = box->windowTitle();
        // button() gives null for a button the box lacks, so only the buttons present are
        // recorded.
        if (QAbstractButton *b = box->button(QMessageBox::Yes))
            seen.yes = b->text();
        if (QAbstractButton *b = box->button(QMessageBox::No))
            seen.no = b->text();
        if (QAbstractButton *b = box->button(QMessageBox::Ok))
            seen.ok = b->text();
        const QString dir = qEnvironmentVariable("DORV_SHOT_DIR");
        // A picture is saved only when both DORV_SHOT_DIR and shotName are set.
        if (!dir.isEmpty() && !shotName.isEmpty())
            box->grab().save(QDir(dir).filePath(shotName));
        // The key press is what ends the box, and the result it leaves is returned as the dialog's
        // result.
        QTest::keyClick(box, key);
        return box->result();
    };
}
} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { DorvApplication::setupLook(); }

    void enterPressesTheDefaultButton_data()
    {
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("yes");
        // Esc answers No whatever the default. Enter follows the default, which is No for a
        // destructive question.
        QTest::newRow("destructive: Enter is No") << int(Messages::Default::No) << int(Qt::Key_Return) << false;
        QTest::newRow("destructive: Esc is No") << int(Messages::Default::No) << int(Qt::Key_Escape) << false;
        QTest::newRow("harmless: Enter is Yes") << int(Messages::Default::Yes) << int(Qt::Key_Return) << true;
        QTest::newRow("harmless: Esc is No") << int(Messages::Default::Yes) << int(Qt::Key_Escape) << false;
    }
    void enterPressesTheDefaultButton()
    {
        QFETCH(int, defaultButton);
        QFETCH(int, key);
        QFETCH(bool, yes);
        BoxSeen seen;
        const bool destructive = Messages::Default(defaultButton) == Messages::Default::No;
        ModalScript script(pressIn(seen, Qt::Key(key),
                                   destructive && key == Qt::Key_Return ? u"question.png"_s : QString()));
        QCOMPARE(Messages::askYesNo(u"اين سال و روزهاي آن حذف شود؟"_s, Messages::Default(defaultButton)), yes);
        QCOMPARE(seen.title, Messages::title());
        QVERIFY(!seen.yes.isEmpty() && !seen.no.isEmpty());
        // Non-empty, non-Latin Yes and No captions show that Qt's buttons were translated.
        QVERIFY2(!isLatin(seen.yes) && !isLatin(seen.no), qPrintable(seen.yes + u" / "_s + seen.no));
    }

    void messagesAndErrorsCarryThePersianTitle()
    {
        BoxSeen seen;
        ModalScript script(pressIn(seen, Qt::Key_Return));
        Messages::showMessage(u"ذخيره انجام گرديد"_s);
        QCOMPARE(seen.title, Messages::title());
        QVERIFY2(!seen.ok.isEmpty() && !isLatin(seen.ok), qPrintable(seen.ok));
        // The record is cleared so the error box's title is not confused with the previous box's.
        seen = {};
        // The text is English on purpose: the title must still be the Persian one.
        Messages::showError(u"no such table"_s);
        QCOMPARE(seen.title, Messages::title());
        QVERIFY(!isLatin(seen.title));
    }

    // Every kind of box: its icon, its title whole (the box is wider than the
    // title), and button captions without a mnemonic, whose underline would
    // split the joined Persian letters.
    void boxesShowIconTitleAndWholeCaptions_data()
    {
        // The kind numbers map to the switch below, which picks the function that opens each box.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title");
        QTest::newRow("notice") << 0 << int(QMessageBox::Information) << Messages::title();
        QTest::newRow("refusal") << 1 << int(QMessageBox::Warning) << Messages::title();
        QTest::newRow("hint") << 2 << int(QMessageBox::Information) << Messages::hintTitle();
        QTest::newRow("error") << 3 << int(QMessageBox::Critical) << Messages::title();
        QTest::newRow("question") << 4 << int(QMessageBox::Question) << Messages::title();
    }
    void boxesShowIconTitleAndWholeCaptions()
    {
        QFETCH(int, kind);
        QFETCH(int, icon);
        QFETCH(QString, title);
        // The -1 start means a box that never appeared fails the icon comparison.
        int seenIcon = -1;
        QString seenTitle;
        QStringList captions;
        int boxWidth = 0;
        ModalScript script([&](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (!box)
                qFatal("not a message box");
            box->show();
            if (!QTest::qWaitForWindowExposed(box))
                qWarning("message box not exposed");
            seenIcon = int(box->icon());
            seenTitle = box->windowTitle();
            boxWidth = box->width();
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            // Esc closes every kind of box, including the question.
            QTest::keyClick(box, Qt::Key_Escape);
            return box->result();
        });
        const QString shortText = u"خطا"_s; // shorter than any title
        switch (kind) {
        case 0: Messages::showMessage(shortText); break;
        case 1: Messages::showWarning(shortText); break;
        case 2: Messages::showHint(shortText); break;
        case 3: Messages::showError(shortText); break;
        case 4: Messages::askYesNo(shortText); break;
        }
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenTitle, title);
        // The title is measured in the default font made bold, and the box must be wider than
        // that.
        QFont bold;
        bold.setBold(true);
        QVERIFY2(boxWidth > QFontMetrics(bold).horizontalAdvance(title), qPrintable(QString::number(boxWidth)));
        QVERIFY(!captions.isEmpty());
        for (const QString &c : captions)
            QVERIFY2(!c.contains(u'&') && !isLatin(c) && !c.isEmpty(), qPrintable(c));
        // A question must offer exactly two buttons.
        if (kind == 4)
            QCOMPARE(captions.size(), 2);
    }

    // Qt's own dialogs speak Persian too (the translation is installed by the
    // install script): the buttons of the font and colour dialogs.
    void qtDialogsArePersian()
    {
        // Installing the translation must succeed, or the caption checks below would test nothing.
        QVERIFY(DorvApplication::installQtTranslation());
        QFontDialog fonts;
        QColorDialog colours;
        // Neither dialog is shown; their button boxes exist once they are built.
        for (QDialog *d : {static_cast<QDialog *>(&fonts), static_cast<QDialog *>(&colours)}) {
            auto *buttons = d->findChild<QDialogButtonBox *>();
            QVERIFY(buttons);
            for (QAbstractButton *b : buttons->buttons())
                QVERIFY2(!isLatin(b->text()), qPrintable(b->text()));
        }
    }
};

QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
