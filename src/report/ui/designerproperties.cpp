/*
 * Builds a form of boxes for the selected item, the selected band's height and the page setup, and
 * fills it in load from a copy of the template. It also turns each finished edit into a signal.
 * While load and loadPage set every box, m_loading is raised, so signals fired by those calls are
 * ignored. applyItem and applyPage read the boxes into a copy of the stored item or template and
 * emit itemEdited, bandHeightEdited or pageEdited only when that copy differs. The stored copy is
 * never changed here, so the caller must call load again for the panel to show the result.
 */
#include "designerproperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <cmath>

namespace {
// Format codes by the format box's index. The box's four entries must stay in this order, because
// load and applyItem both index this array with 0 to 3.
const char *const kFormats[] = {"", "number", "duration", "date"};

// Paper sizes in millimetres, width by height in portrait. Each becomes an entry of the paper box
// with the size as its data, and loadPage matches that data against the template's pageSize.
const std::pair<const char *, QSizeF> kPapers[] = {{"A4", {210, 297}}, {"A5", {148, 210}}, {"A3", {297, 420}},
                                                   {"Letter", {215.9, 279.4}}, {"Legal", {215.9, 355.6}}};
}

DesignerProperties::DesignerProperties(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Properties"));
    QWidget *props = this;
    auto *form = new QFormLayout(props);
    // Makes a spin box that applies item edits when editing finishes. Only names whose second
    // letter is X or Y (pX, pY) may go negative. For example, pX ranges from -2000 to 2000 while
    // pW ranges from 0 to 2000.
    auto spin = [&](const char *name, double max, double step = 1) {
        auto *s = new QDoubleSpinBox(props);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(name[1] == 'X' || name[1] == 'Y' ? -2000 : 0, max);
        s->setDecimals(1);
        s->setSingleStep(step);
        connect(s, &QDoubleSpinBox::editingFinished, this, [this] { applyItem(); });
        return s;
    };
    m_pName = new QLineEdit(props);
    m_pName->setObjectName(QStringLiteral("pName"));
    m_pText = new QLineEdit(props);
    m_pText->setObjectName(QStringLiteral("pText"));
    m_pText->setLayoutDirection(Qt::RightToLeft);
    // editingFinished fires on Enter or when the box loses focus, so single keystrokes do not each
    // become an edit.
    for (QLineEdit *e : {m_pName, m_pText})
        connect(e, &QLineEdit::editingFinished, this, [this] { applyItem(); });
    m_pX = spin("pX", 2000);
    m_pY = spin("pY", 2000);
    m_pW = spin("pW", 2000);
    m_pH = spin("pH", 2000);
    m_pFontSize = spin("pFontSize", 200, 0.5);
    m_pBandHeight = spin("pBandHeight", 2000);
    m_pBold = new QCheckBox(props);
    m_pBold->setObjectName(QStringLiteral("pBold"));
    m_pWrap = new QCheckBox(props);
    m_pWrap->setObjectName(QStringLiteral("pWrap"));
    // toggled also fires for a programmatic setChecked, which is why applyItem returns early while
    // load sets these boxes.
    for (QCheckBox *c : {m_pBold, m_pWrap})
        connect(c, &QCheckBox::toggled, this, [this] { applyItem(); });
    m_pAlign = new QComboBox(props);
    m_pAlign->setObjectName(QStringLiteral("pAlign"));
    // The entries follow the order of ItemAlign's values: load and applyItem convert between index
    // and enum by a plain cast.
    m_pAlign->addItems({QStringLiteral("آغاز سطر"), QStringLiteral("وسط"), QStringLiteral("پایان سطر")});
    m_pFormat = new QComboBox(props);
    m_pFormat->setObjectName(QStringLiteral("pFormat"));
    m_pFormat->addItems({QStringLiteral("متن"), QStringLiteral("عدد"), QStringLiteral("ساعت:دقیقه"), QStringLiteral("تاریخ")});
    m_pBorder = new QComboBox(props);
    m_pBorder->setObjectName(QStringLiteral("pBorder"));
    m_pBorder->addItems({QStringLiteral("بدون کادر"), QStringLiteral("کادر کامل"), QStringLiteral("خط زیر")});
    m_pFont = new QComboBox(props);
    m_pFont->setObjectName(QStringLiteral("pFont"));
    // The first entry's data is a null string, so choosing it stores an empty fontFamily on the
    // item; the other entries carry the family name itself.
    m_pFont->addItem(QStringLiteral("قلم گزارش"), QString());
    for (const char *family : {"Noto Naskh Arabic", "Noto Sans Arabic", "Noto Sans Arabic UI", "Noto Kufi Arabic", "Noto Sans"})
        m_pFont->addItem(QString::fromLatin1(family), QString::fromLatin1(family));
    m_pFill = new QComboBox(props);
    m_pFill->setObjectName(QStringLiteral("pFill"));
    // Fill entries carry colour names as data. The first carries a null string, which applyItem
    // turns into an invalid QColor.
    m_pFill->addItem(QStringLiteral("بدون زمینه"), QString());
    m_pFill->addItem(QStringLiteral("خاکستری روشن"), QStringLiteral("#eeeeee"));
    m_pFill->addItem(QStringLiteral("خاکستری"), QStringLiteral("#d9d9d9"));
    m_pDigits = new QComboBox(props);
    m_pDigits->setObjectName(QStringLiteral("pDigits"));
    // The entries follow the order of ItemDigits' values; applyItem casts the index, bounded to
    // 0..2.
    m_pDigits->addItems({QStringLiteral("ارقام گزارش"), QStringLiteral("ارقام لاتین"), QStringLiteral("ارقام فارسی")});
    // activated is emitted only for the user's choice, not for setCurrentIndex, so load's own
    // selections never reach applyItem through these boxes.
    for (QComboBox *c : {m_pAlign, m_pFormat, m_pBorder, m_pFont, m_pFill, m_pDigits})
        connect(c, &QComboBox::activated, this, [this] { applyItem(); });
    form->addRow(QStringLiteral("نام"), m_pName);
    form->addRow(QStringLiteral("متن"), m_pText);
    form->addRow(QStringLiteral("فاصله از راست (mm)"), m_pX);
    form->addRow(QStringLiteral("فاصله از بالا (mm)"), m_pY);
    form->addRow(QStringLiteral("پهنا (mm)"), m_pW);
    form->addRow(QStringLiteral("بلندی (mm)"), m_pH);
    form->addRow(QStringLiteral("اندازهٔ قلم"), m_pFontSize);
    form->addRow(QStringLiteral("پررنگ"), m_pBold);
    form->addRow(QStringLiteral("شکستن سطر"), m_pWrap);
    form->addRow(QStringLiteral("جای متن"), m_pAlign);
    form->addRow(QStringLiteral("قالب"), m_pFormat);
    form->addRow(QStringLiteral("کادر"), m_pBorder);
    form->addRow(QStringLiteral("قلم"), m_pFont);
    form->addRow(QStringLiteral("زمینه"), m_pFill);
    form->addRow(QStringLiteral("ارقام"), m_pDigits);
    form->addRow(QStringLiteral("بلندی نوار (mm)"), m_pBandHeight);

    // The page: paper, orientation and margins.
    m_pPaper = new QComboBox(props);
    m_pPaper->setObjectName(QStringLiteral("pPaper"));
    // Each paper entry keeps its QSizeF as item data; applyPage reads the page size back from the
    // current entry's data.
    for (const auto &[name, size] : kPapers)
        m_pPaper->addItem(QString::fromLatin1(name), size);
    m_pLandscape = new QCheckBox(props);
    m_pLandscape->setObjectName(QStringLiteral("pLandscape"));
    // Page boxes apply through applyPage instead of applyItem. Margins range from 0 to 100 mm with
    // one decimal.
    auto margin = [&](const char *name) {
        auto *s = new QDoubleSpinBox(props);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(0, 100);
        s->setDecimals(1);
        connect(s, &QDoubleSpinBox::editingFinished, this, [this] { applyPage(); });
        return s;
    };
    m_pMarginRight = margin("pMarginRight");
    m_pMarginLeft = margin("pMarginLeft");
    m_pMarginTop = margin("pMarginTop");
    m_pMarginBottom = margin("pMarginBottom");
    // The template's own font and digits, used by every item that does not set its own.
    m_pBaseFont = new QComboBox(props);
    m_pBaseFont->setObjectName(QStringLiteral("pBaseFont"));
    for (const char *family : {"Noto Naskh Arabic", "Noto Sans Arabic", "Noto Sans Arabic UI", "Noto Kufi Arabic", "Noto Sans"})
        m_pBaseFont->addItem(QString::fromLatin1(family), QString::fromLatin1(family));
    // The base font size reuses the margin maker for its signal and its one decimal, then takes
    // its own range of 4 to 72 in half steps.
    m_pBaseFontSize = margin("pBaseFontSize");
    m_pBaseFontSize->setRange(4, 72);
    m_pBaseFontSize->setSingleStep(0.5);
    m_pBaseDigits = new QComboBox(props);
    m_pBaseDigits->setObjectName(QStringLiteral("pBaseDigits"));
    // Index 0 stands for persianDigits true and index 1 for false, in both loadPage and applyPage.
    m_pBaseDigits->addItems({QStringLiteral("ارقام فارسی"), QStringLiteral("ارقام لاتین")});
    connect(m_pBaseFont, &QComboBox::activated, this, [this] { applyPage(); });
    connect(m_pBaseDigits, &QComboBox::activated, this, [this] { applyPage(); });
    connect(m_pPaper, &QComboBox::activated, this, [this] { applyPage(); });
    connect(m_pLandscape, &QCheckBox::toggled, this, [this] { applyPage(); });
    form->addRow(QStringLiteral("کاغذ"), m_pPaper);
    form->addRow(QStringLiteral("افقی"), m_pLandscape);
    form->addRow(QStringLiteral("حاشیهٔ راست (mm)"), m_pMarginRight);
    form->addRow(QStringLiteral("حاشیهٔ چپ (mm)"), m_pMarginLeft);
    form->addRow(QStringLiteral("حاشیهٔ بالا (mm)"), m_pMarginTop);
    form->addRow(QStringLiteral("حاشیهٔ پایین (mm)"), m_pMarginBottom);
    form->addRow(QStringLiteral("قلم گزارش"), m_pBaseFont);
    form->addRow(QStringLiteral("اندازهٔ قلم گزارش"), m_pBaseFontSize);
    form->addRow(QStringLiteral("ارقام گزارش"), m_pBaseDigits);

    // The panel keeps to its column: boxes narrow rather than run off its edge.
    for (QComboBox *c : props->findChildren<QComboBox *>()) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(6);
    }
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
}

void DesignerProperties::loadPage()
{
    // The last paper entry whose size equals the template's page size wins. For example, a
    // template of 200 × 300 matches none, so an entry "200 × 300" is added with that size, and the
    // next load finds it instead of adding another.
    int paper = -1;
    for (int i = 0; i < m_pPaper->count(); ++i)
        if (m_pPaper->itemData(i).toSizeF() == m_template.pageSize)
            paper = i;
    if (paper < 0) {
        // A size of the template's own stays on offer as it is.
        m_pPaper->addItem(QStringLiteral("%1 × %2").arg(m_template.pageSize.width()).arg(m_template.pageSize.height()),
                          m_template.pageSize);
        paper = m_pPaper->count() - 1;
    }
    m_pPaper->setCurrentIndex(paper);
    m_pLandscape->setChecked(m_template.landscape);
    m_pMarginRight->setValue(m_template.margins.right());
    m_pMarginLeft->setValue(m_template.margins.left());
    m_pMarginTop->setValue(m_template.margins.top());
    m_pMarginBottom->setValue(m_template.margins.bottom());
    // An unlisted base font family is added once; findData then always finds it, so
    // setCurrentIndex never gets -1 here.
    if (m_pBaseFont->findData(m_template.fontFamily) < 0)
        m_pBaseFont->addItem(m_template.fontFamily, m_template.fontFamily);
    m_pBaseFont->setCurrentIndex(m_pBaseFont->findData(m_template.fontFamily));
    m_pBaseFontSize->setValue(m_template.fontSize);
    m_pBaseDigits->setCurrentIndex(m_template.persianDigits ? 0 : 1);
}

void DesignerProperties::applyPage()
{
    // Signals fired while load sets the boxes (toggled in particular) must not turn the values
    // being loaded into an edit.
    if (m_loading)
        return;
    ReportTemplate t = m_template;
    t.pageSize = m_pPaper->currentData().toSizeF();
    t.landscape = m_pLandscape->isChecked();
    // QMarginsF takes left, top, right, bottom, which is not the order of the boxes in the form.
    t.margins = QMarginsF(m_pMarginLeft->value(), m_pMarginTop->value(), m_pMarginRight->value(), m_pMarginBottom->value());
    // The font family is whatever the chosen entry carries. In the size check below, a stored
    // 10.25 shows as 10.3 in the one-decimal box, and round(102.5)/10 is 10.3. Unless the user
    // changes the box, the stored 10.25 is therefore kept.
    t.fontFamily = m_pBaseFont->currentData().toString();
    // A size the box merely shows rounded stays as stored.
    if (!qFuzzyCompare(m_pBaseFontSize->value(), std::round(m_template.fontSize * 10) / 10))
        t.fontSize = m_pBaseFontSize->value();
    t.persianDigits = m_pBaseDigits->currentIndex() == 0;
    // When the content width or height comes to 10 or less, load runs again with the stored
    // template and selection. That puts every page box back to its stored value, and nothing is
    // emitted.
    if (t.contentWidth() <= 10 || t.contentHeight() <= 10) {
        load(m_template, m_selection); // margins that leave no page are not taken
        return;
    }
    // Only a changed template is emitted, so focus leaving an unchanged box causes no edit.
    if (!(t == m_template))
        emit pageEdited(t);
}

void DesignerProperties::load(const ReportTemplate &report, const TemplatePlace &selection)
{
    // These copies are what applyItem and applyPage compare against; they stay as given until the
    // next load.
    m_template = report;
    m_selection = selection;
    // Raised before any box is touched and lowered only at the end, so toggled signals from the
    // setChecked calls below return early in the apply methods.
    m_loading = true;
    loadPage();
    const bool item = m_selection.isItem();
    // load reads the item through bands.at(band), so an item selection carries its band index, and
    // the band height box is enabled along with the item's boxes.
    const bool band = m_selection.band >= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{m_pName, m_pText, m_pX, m_pY, m_pW, m_pH, m_pFontSize, m_pBold,
                                                      m_pWrap, m_pAlign, m_pFormat, m_pBorder, m_pFont, m_pFill, m_pDigits})
        w->setEnabled(item);
    m_pBandHeight->setEnabled(band);
    if (band)
        m_pBandHeight->setValue(m_template.bands.at(m_selection.band).height);
    if (item) {
        const ReportItem &it = m_template.bands.at(m_selection.band).items.at(m_selection.item);
        m_pName->setText(it.name);
        m_pText->setText(it.text);
        // This comes after the loop that enabled every item box. Only text items take typed text,
        // and applyItem likewise writes text only for them.
        m_pText->setEnabled(it.kind == ItemKind::Text);
        m_pX->setValue(it.geometry.x());
        m_pY->setValue(it.geometry.y());
        m_pW->setValue(it.geometry.width());
        m_pH->setValue(it.geometry.height());
        // A font size of zero or less means the item has none of its own. The box then shows the
        // template's size, which applyItem recognises so that it keeps the item's size unset.
        m_pFontSize->setValue(it.fontSize > 0 ? it.fontSize : m_template.fontSize);
        m_pBold->setChecked(it.bold);
        m_pWrap->setChecked(it.wrap);
        m_pAlign->setCurrentIndex(int(it.align));
        // An item format matching none of the codes shows as index 0.
        int format = 0;
        for (int i = 0; i < 4; ++i)
            if (it.format == QLatin1String(kFormats[i]))
                format = i;
        m_pFormat->setCurrentIndex(format);
        // Any border set other than All or Bottom, custom sets included, shows as index 0.
        m_pBorder->setCurrentIndex(it.borders == ItemBorder::All ? 1 : it.borders == ItemBorder::Bottom ? 2 : 0);
        // A font or colour not on the list is offered as it stands.
        if (m_pFont->findData(it.fontFamily) < 0)
            m_pFont->addItem(it.fontFamily, it.fontFamily);
        m_pFont->setCurrentIndex(m_pFont->findData(it.fontFamily));
        // Translucent colours are named with their alpha (#AARRGGBB) and opaque ones as #RRGGBB,
        // so an opaque #eeeeee fill matches its list entry. An invalid colour becomes a null
        // string and matches the first entry.
        const QString fill = it.fill.isValid() ? it.fill.name(it.fill.alpha() < 255 ? QColor::HexArgb : QColor::HexRgb) : QString();
        if (m_pFill->findData(fill) < 0)
            m_pFill->addItem(fill, fill);
        m_pFill->setCurrentIndex(m_pFill->findData(fill));
        m_pDigits->setCurrentIndex(int(it.digits));
    }
    m_loading = false;
}

void DesignerProperties::applyItem()
{
    if (m_loading)
        return;
    // The band height is checked first, and when it differs it is emitted alone; the item boxes
    // are not read in this call. One is added to both sides because qFuzzyCompare is unreliable
    // when a value is zero.
    if (m_selection.band >= 0 && !qFuzzyCompare(m_pBandHeight->value() + 1, m_template.bands.at(m_selection.band).height + 1)) {
        emit bandHeightEdited(m_pBandHeight->value());
        return;
    }
    if (!m_selection.isItem())
        return;
    // Works on a copy of the stored item; changing the template is left to whoever handles
    // itemEdited.
    ReportItem it = m_template.bands.at(m_selection.band).items.at(m_selection.item);
    it.name = m_pName->text().trimmed();
    if (it.kind == ItemKind::Text)
        it.text = m_pText->text();
    it.geometry = QRectF(m_pX->value(), m_pY->value(), m_pW->value(), m_pH->value());
    const double size = m_pFontSize->value();
    // An unset size stays unset while the box still shows the template's size. With item size 0
    // and template size 10, a box at 10 leaves 0, while a box at 12 stores 12.
    if (!(it.fontSize <= 0 && qFuzzyCompare(size, m_template.fontSize)))
        it.fontSize = size;
    it.bold = m_pBold->isChecked();
    it.wrap = m_pWrap->isChecked();
    it.align = ItemAlign(m_pAlign->currentIndex());
    // The index is bounded to 0..3, so it always stays within kFormats even if the box reports -1.
    it.format = QString::fromLatin1(kFormats[qBound(0, m_pFormat->currentIndex(), 3)]);
    const int border = m_pBorder->currentIndex();
    // Custom border sets stay as they are until another choice is made.
    const int shown = it.borders == ItemBorder::All ? 1 : it.borders == ItemBorder::Bottom ? 2 : 0;
    // Only a changed box choice rewrites borders; otherwise a custom set, shown as 0, would be
    // replaced by None.
    if (border != shown)
        it.borders = border == 1 ? ItemBorder::All : border == 2 ? ItemBorder::Bottom : ItemBorder::None;
    it.fontFamily = m_pFont->currentData().toString();
    const QString fill = m_pFill->currentData().toString();
    // QColor parses the #rrggbb or #aarrggbb names carried by the fill entries.
    it.fill = fill.isEmpty() ? QColor() : QColor(fill);
    it.digits = ItemDigits(qBound(0, m_pDigits->currentIndex(), 2));
    // Emits only when some field differs from the stored item.
    if (!(it == m_template.bands.at(m_selection.band).items.at(m_selection.item)))
        emit itemEdited(it);
}

