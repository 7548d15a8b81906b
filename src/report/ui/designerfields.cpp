/*
 * Turns template expressions into the captions the designer shows, and builds the drag-only tree
 * of fields. expressionCaption looks each "source.field" up through ReportSources::find and falls
 * back to the bare identifiers when nothing is found; canvasText applies it to every braced
 * expression in an item's text. Each tree leaf keeps its expression under Qt::UserRole. mimeData
 * packs the first such expression as UTF-8 under mimeType(), which the canvas wraps back in braces
 * on drop. findExpression searches that same role.
 */
#include "designerfields.h"

#include "report/engineexpr.h"
#include "report/enginedata.h"

#include <QMimeData>
#include <QRegularExpression>

namespace {
// What an item's text shows on the canvas: a field under its Persian caption
// as [caption], a longer expression as the caption of its first field and an
// ellipsis, count(source) as the count of the source's caption. The template
// keeps the identifiers; the whole text is the item's tooltip.
QString fieldCaption(const QString &source, const QString &field)
{
    // When the source is unknown the field name shows as it is written in the template.
    const ReportSources::Info *info = ReportSources::find(source);
    return info ? info->fieldCaption(field) : field;
}

}

QString DesignerCaptions::expressionCaption(const QString &expression)
{
    // The order of the tests matters: the anchored whole-expression and count patterns come first,
    // and the unanchored one comes last. For example, "sum(days.hours) / 2" fails the first two
    // and then matches "days.hours", so it shows that field's caption plus an ellipsis.
    static const QRegularExpression plain(QStringLiteral("^\\s*([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)\\s*$"));
    static const QRegularExpression field(QStringLiteral("([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)"));
    static const QRegularExpression count(QStringLiteral("^\\s*count\\s*\\(\\s*([A-Za-z0-9_]+)\\s*\\)\\s*$"));
    const QString trimmed = expression.trimmed();
    // The words page and pages contain no dot, so neither field pattern would match them; they are
    // tested first, on the trimmed text.
    if (trimmed == QLatin1String("page"))
        return QStringLiteral("شمارهٔ صفحه");
    if (trimmed == QLatin1String("pages"))
        return QStringLiteral("تعداد صفحات");
    if (const QRegularExpressionMatch m = plain.match(expression); m.hasMatch())
        return fieldCaption(m.captured(1), m.captured(2));
    if (const QRegularExpressionMatch m = count.match(expression); m.hasMatch()) {
        const ReportSources::Info *info = ReportSources::find(m.captured(1));
        return QStringLiteral("تعداد ") + (info ? info->caption : m.captured(1));
    }
    // Because this unanchored pattern is tried last, a lone "a.b" never gets the ellipsis.
    if (const QRegularExpressionMatch m = field.match(expression); m.hasMatch())
        return fieldCaption(m.captured(1), m.captured(2)) + QChar(0x2026);
    // Text with no dotted name, such as a literal number, shows trimmed and unchanged.
    return trimmed;
}

QString DesignerCaptions::canvasText(const QString &text)
{
    // Nested braces are excluded, so an unmatched "{" stays literal. For example, "Total:
    // {days.hours} h" becomes "Total: [caption] h". The text between matches is copied through
    // "at", which advances to the end of each match, and the tail is appended on return.
    static const QRegularExpression expression(QStringLiteral("\\{([^{}]*)\\}"));
    QString shown;
    qsizetype at = 0;
    for (auto it = expression.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        shown += text.mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        shown += QLatin1Char('[') + expressionCaption(m.captured(1)) + QLatin1Char(']');
    }
    return shown + text.mid(at);
}

QString DesignerCaptions::bandCaption(BandKind kind)
{
    switch (kind) {
    case BandKind::Title: return QStringLiteral("عنوان گزارش");
    case BandKind::PageHeader: return QStringLiteral("سر صفحه");
    case BandKind::ColumnHeader: return QStringLiteral("سر ستون‌ها");
    case BandKind::Day: return QStringLiteral("روز");
    case BandKind::Allocation: return QStringLiteral("تخصیص‌های روز");
    case BandKind::DayFooter: return QStringLiteral("پایان روز");
    case BandKind::ProjectHeader: return QStringLiteral("سر فهرست پروژه‌ها");
    case BandKind::Project: return QStringLiteral("پروژه‌های ماه");
    case BandKind::ProjectHours: return QStringLiteral("ساعات پروژه‌ها");
    case BandKind::Summary: return QStringLiteral("جمع‌بندی");
    case BandKind::PageFooter: return QStringLiteral("پا صفحه");
    }
    // Reached only for a value outside the listed kinds, which gets an empty caption.
    return QString();
}

// The band's name in the file, and the source its rows come from.
QString DesignerCaptions::bandTooltip(BandKind kind)
{
    // Only the four row bands name a source; every other kind leaves it empty.
    QString source;
    switch (kind) {
    case BandKind::Day: source = ReportSources::master(); break;
    case BandKind::Allocation: source = ReportSources::allocations(); break;
    case BandKind::Project: source = ReportSources::projects(); break;
    case BandKind::ProjectHours: source = ReportSources::projectHours(); break;
    default: break;
    }
    const ReportSources::Info *info = ReportSources::find(source);
    // With a source found this gives "file name (source name, display name)"; otherwise it gives
    // the file name alone.
    return info ? QStringLiteral("%1 (%2, %3)").arg(bandKindName(kind), info->name, info->displayName) : bandKindName(kind);
}

// Persian digits and the Persian decimal separator.
QString DesignerCaptions::persianNumber(double value)
{
    // The dot is replaced after the digits are converted, so only the decimal separator changes.
    return ReportExpr::toPersianDigits(ReportExpr::formatNumber(value)).replace(QLatin1Char('.'), QChar(0x066B));
}

DesignerFieldTree::DesignerFieldTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("FieldTree"));
    setHeaderLabel(QStringLiteral("داده‌ها"));
    setDragEnabled(true);
    // The tree only starts drags and never accepts drops.
    setDragDropMode(QAbstractItemView::DragOnly);
    // Persian captions; the names a template uses show as tooltips.
    for (const ReportSources::Info &source : ReportSources::all()) {
        auto *top = new QTreeWidgetItem(this, {source.caption});
        top->setToolTip(0, source.name == source.displayName ? source.name
                                                             : QStringLiteral("%1 (%2)").arg(source.name, source.displayName));
        // Group rows are neither selectable nor draggable and carry no UserRole data, so mimeData
        // skips them.
        top->setFlags(Qt::ItemIsEnabled);
        for (const QString &field : source.fields) {
            auto *leaf = new QTreeWidgetItem(top, {source.fieldCaption(field)});
            // Stored as "source.field", the same form that expressionCaption parses and that the
            // canvas wraps in braces.
            leaf->setData(0, Qt::UserRole, source.name + QLatin1Char('.') + field);
            leaf->setToolTip(0, source.name + QLatin1Char('.') + field);
            leaf->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        }
    }
    // The page and pages leaves take their captions from expressionCaption, so the tree and the
    // canvas show the same words.
    auto *page = new QTreeWidgetItem(this, {QStringLiteral("صفحه")});
    page->setFlags(Qt::ItemIsEnabled);
    for (const char *name : {"page", "pages"}) {
        auto *leaf = new QTreeWidgetItem(page, {DesignerCaptions::expressionCaption(QString::fromLatin1(name))});
        leaf->setData(0, Qt::UserRole, QString::fromLatin1(name));
        leaf->setToolTip(0, QString::fromLatin1(name));
        leaf->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    }
}

QMimeData *DesignerFieldTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    // Only the first item carrying an expression is packed, so a several-item selection drags one
    // field; the result is null when no item carries one.
    for (QTreeWidgetItem *item : items) {
        const QString expression = item->data(0, Qt::UserRole).toString();
        if (expression.isEmpty())
            continue;
        auto *mime = new QMimeData;
        mime->setData(mimeType(), expression.toUtf8());
        // The braced text is also set, for drop targets that read plain text.
        mime->setText(QLatin1Char('{') + expression + QLatin1Char('}'));
        return mime;
    }
    return nullptr;
}

QTreeWidgetItem *DesignerFieldTree::findExpression(const QString &expression) const
{
    // Searches just two levels, groups and their direct children, which is where the constructor
    // puts every leaf.
    for (int i = 0; i < topLevelItemCount(); ++i)
        for (int j = 0; j < topLevelItem(i)->childCount(); ++j)
            if (topLevelItem(i)->child(j)->data(0, Qt::UserRole).toString() == expression)
                return topLevelItem(i)->child(j);
    return nullptr;
}
