// InitForms and InitAnchors over Qt's layouts and positioned children.
#include "common/language.h"
#include "shell/ui/languageforms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QtTest>

class TestLanguageForms : public QObject {
    Q_OBJECT

private slots:
    // The language object holds global state, and the second test switches it to English, so each
    // test ends back on Farsi.
    void cleanup() { LanguageObject().ChangeLanguage(TZVQLanguageClass::Farsi); }

    // Only items aligned to exactly one side are swapped; the vertical flag is kept. An item
    // aligned both left and right is left unchanged.
    void initAnchorsSwapsOneSidedControlsOnly()
    {
        QWidget form;
        auto *layout = new QHBoxLayout(&form);
        auto *leftTop = new QLabel(&form), *both = new QLabel(&form), *right = new QLabel(&form);
        layout->addWidget(leftTop, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addWidget(both, 0, Qt::AlignLeft | Qt::AlignRight);
        layout->addWidget(right, 0, Qt::AlignRight);
        InitAnchors(&form);
        QCOMPARE(layout->itemAt(0)->alignment(), Qt::AlignRight | Qt::AlignTop);
        QCOMPARE(layout->itemAt(1)->alignment(), Qt::AlignLeft | Qt::AlignRight);
        QCOMPARE(layout->itemAt(2)->alignment(), Qt::Alignment(Qt::AlignLeft));
    }

    void initFormsMirrorsOnlyForLeftToRight()
    {
        QWidget form;
        form.resize(300, 200);
        form.setLayoutDirection(Qt::RightToLeft);
        auto *panel = new QWidget(&form);
        panel->setGeometry(200, 10, 80, 50);
        auto *inner = new QWidget(panel);
        inner->setGeometry(5, 5, 20, 20);
        // Under Farsi the form is already laid out right to left, so no geometry moves.
        InitForms(&form); // Farsi: designed right to left, nothing changes
        QCOMPARE(panel->geometry(), QRect(200, 10, 80, 50));
        QCOMPARE(form.layoutDirection(), Qt::RightToLeft);

        LanguageObject().ChangeLanguage(TZVQLanguageClass::English);
        QVERIFY(!LanguageObject().RightToLeftLayout());
        QCOMPARE(LanguageObject().ResourceFileName(), QStringLiteral("ZVQLang.eng"));
        QCOMPARE(LanguageObject().SqlLanguageName(), QStringLiteral("us_english"));
        InitForms(&form);
        // Mirrored x is the parent width minus the width minus the old x: 300 - 80 - 200 = 20.
        // Inner children are mirrored against their own parent: 80 - 20 - 5 = 55.
        QCOMPARE(panel->geometry(), QRect(300 - 80 - 200, 10, 80, 50));
        QCOMPARE(inner->geometry(), QRect(80 - 20 - 5, 5, 20, 20));
        QCOMPARE(form.layoutDirection(), Qt::LeftToRight);
    }
};

QTEST_MAIN(TestLanguageForms)
#include "tst_language_forms.moc"
