#pragma once
// The designer's field tree and the Persian captions it and the canvas show
// for fields, bands and numbers.

#include "report/template.h"

#include <QTreeWidget>

namespace DesignerCaptions {
// A field under its Persian caption, "page" and "pages" in words.
QString expressionCaption(const QString &expression);
// An item's text as the canvas shows it: each {expression} as [caption].
QString canvasText(const QString &text);
QString bandCaption(BandKind kind);
// The band's name in the file, and the source its rows come from.
QString bandTooltip(BandKind kind);
// Persian digits and the Persian decimal separator.
QString persianNumber(double value);
}

// The field tree: each source under the name the designer shows, its fields below.
class DesignerFieldTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit DesignerFieldTree(QWidget *parent);
    static QString mimeType() { return QStringLiteral("application/x-dorv-report-field"); }
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override { return {mimeType()}; }
    // The tree item of "source.field" (or "page"), null when none.
    QTreeWidgetItem *findExpression(const QString &expression) const;
};
