#pragma once
// The designer's property panel: the selected item's name, text, place, size,
// font, alignment, format, borders, fill and digits, the selected band's
// height, and the page (paper, orientation, margins, the template's font and
// digits). It shows what it is given and tells what was edited; the designer
// makes the edits.

#include "report/template.h"
#include "report/templateedit.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

class DesignerProperties : public QWidget {
    Q_OBJECT
public:
    explicit DesignerProperties(QWidget *parent);

    // Shows the template's page and the selection's properties (a band: its height only).
    void load(const ReportTemplate &report, const TemplatePlace &selection);

signals:
    // Editing finished in a box: the selected item as edited, the selected
    // band's new height, the template with its new page.
    void itemEdited(const ReportItem &item);
    void bandHeightEdited(double heightMm);
    void pageEdited(const ReportTemplate &report);

private:
    void loadPage();
    void applyPage();
    void applyItem();

    ReportTemplate m_template;
    TemplatePlace m_selection;
    bool m_loading = false;
    QLineEdit *m_pName;
    QLineEdit *m_pText;
    QDoubleSpinBox *m_pX, *m_pY, *m_pW, *m_pH, *m_pFontSize, *m_pBandHeight;
    QCheckBox *m_pBold, *m_pWrap;
    QComboBox *m_pAlign, *m_pFormat, *m_pBorder, *m_pFont, *m_pFill, *m_pDigits;
    // Page setup.
    QComboBox *m_pPaper;
    QCheckBox *m_pLandscape;
    QDoubleSpinBox *m_pMarginRight, *m_pMarginLeft, *m_pMarginTop, *m_pMarginBottom;
    QComboBox *m_pBaseFont, *m_pBaseDigits;
    QDoubleSpinBox *m_pBaseFontSize;
};
