#include "designercanvas.h"

#include "designer.h"
#include "designerfields.h"
#include "report/engineexpr.h"
#include "report/reportpainter.h"

#include <QDragEnterEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

namespace {

// A band's caption strip: clicking it selects the band.
class BandCaptionItem : public QGraphicsRectItem {
public:
    BandCaptionItem(TfrmReportDesigner *designer, int band, const QRectF &rect)
        : QGraphicsRectItem(rect), m_designer(designer), m_band(band)
    {
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        m_designer->select({m_band, -1});
        event->accept();
    }

private:
    TfrmReportDesigner *m_designer;
    int m_band;
};

// A band's lower edge: dragged up or down, it sets the band's height on the grid.
class BandEdgeItem : public QGraphicsRectItem {
public:
    BandEdgeItem(TfrmReportDesigner *designer, int band, double width, double y)
        : QGraphicsRectItem(0, -2, width, 5), m_designer(designer), m_band(band)
    {
        setPos(0, y);
        setPen(Qt::NoPen);
        setBrush(Qt::NoBrush);
        setCursor(Qt::SizeVerCursor);
        setZValue(5);
        setToolTip(QStringLiteral("برای تغییر بلندی نوار بکشید"));
    }

protected:
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        if (!m_dragging)
            return;
        painter->setPen(QPen(QColor(0, 90, 200), 2, Qt::DashLine));
        painter->drawLine(QLineF(0, 0, rect().width(), 0));
    }
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton) {
            event->ignore();
            return;
        }
        m_designer->select({m_band, -1});
        m_dragging = true;
        m_pressY = pos().y();
        update();
        event->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        const double k = TfrmReportDesigner::kScale;
        const double top = m_designer->bandSceneRect(m_band).top();
        const double y = m_pressY + event->scenePos().y() - event->buttonDownScenePos(Qt::LeftButton).y();
        setPos(0, top + qMax(0.0, std::round((y - top) / k)) * k);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *) override
    {
        m_dragging = false;
        update();
        const double top = m_designer->bandSceneRect(m_band).top();
        // May rebuild the canvas, this item with it (kept alive until the next rebuild).
        m_designer->setBandHeight(m_band, TfrmReportDesigner::snap((pos().y() - top) / TfrmReportDesigner::kScale));
    }

private:
    TfrmReportDesigner *m_designer;
    int m_band;
    bool m_dragging = false;
    double m_pressY = 0;
};

// One template item on the canvas.
class DesignerItem : public QGraphicsRectItem {
public:
    DesignerItem(TfrmReportDesigner *designer, int band, int index)
        : m_designer(designer), m_band(band), m_index(index)
    {
        setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
        setAcceptHoverEvents(true);
    }
    int band() const { return m_band; }
    int index() const { return m_index; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const ReportTemplate &t = m_designer->editedTemplate();
        const ReportItem &item = t.bands.at(m_band).items.at(m_index);
        const QRectF r = rect();
        const bool selected = m_designer->selectedItems().contains(DesignerSelection{m_band, m_index});
        const bool lead = m_designer->selection() == DesignerSelection{m_band, m_index};
        // Drawn as the paper draws it, at the canvas's scale, from the item's
        // corner (the box follows the mouse while it is resized).
        const double k = TfrmReportDesigner::kScale;
        const ReportData &data = m_designer->reportData();
        RenderedItem shown;
        shown.item = &item;
        shown.rect = QRectF(0, 0, r.width() / k, r.height() / k);
        // Lines run from the start edge; on a right-to-left report that is the right.
        const double lineHeight = item.geometry.height() > 0 ? r.height() / k : 0;
        shown.line = t.rightToLeft ? QLineF(shown.rect.width(), 0, 0, lineHeight) : QLineF(0, 0, shown.rect.width(), lineHeight);
        // A chart shows the month the designer was opened on.
        for (int d = 0; d < data.days.size(); ++d)
            shown.days << d;
        ReportPainter::Options options;
        // Points to canvas pixels: 1 pt = 0.3528 mm.
        options.pixelsPerPoint = 0.3528 * k;
        options.clipText = true;
        if (item.kind == ItemKind::Text) {
            shown.text = DesignerCaptions::canvasText(item.text);
            // Literal digits as the print shows them.
            if (item.digits == ItemDigits::Persian || (item.digits == ItemDigits::Inherit && t.persianDigits))
                shown.text = ReportExpr::toPersianDigits(shown.text);
            // A field shows as its caption, in blue; one too long for its box shows the start of its name.
            const bool field = item.text.contains(QLatin1Char('{'));
            options.ink = field ? QColor(0, 70, 160) : QColor(Qt::black);
            options.elide = item.text.startsWith(QLatin1Char('{'));
        }
        painter->save();
        painter->translate(r.topLeft());
        ReportPainter::paintItem(*painter, t, data, shown, k, k, nullptr, options);
        painter->restore();
        painter->setPen(QPen(selected ? QColor(220, 0, 0) : QColor(150, 150, 150), selected ? 2 : 1, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
        if (lead)
            painter->fillRect(grip(), QColor(220, 0, 0));
    }

protected:
    // The resize grip sits at the bottom corner of the end edge.
    QRectF grip() const
    {
        const QRectF r = rect();
        const bool rtl = m_designer->editedTemplate().rightToLeft;
        return QRectF(rtl ? r.left() : r.right() - 6, r.bottom() - 6, 6, 6);
    }

    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override
    {
        if (change == ItemPositionChange && !m_resizing) {
            // The 1 mm grid, measured like the template from the band's corner.
            const double k = TfrmReportDesigner::kScale;
            QPointF p = value.toPointF();
            const double bandTop = m_designer->bandSceneRect(m_band).top();
            const double width = m_designer->bandSceneRect(m_band).right();
            const double right = width - (p.x() + rect().width());
            p.setX(width - rect().width() - std::round(right / k) * k);
            p.setY(bandTop + std::round((p.y() - bandTop) / k) * k);
            return p;
        }
        return QGraphicsRectItem::itemChange(change, value);
    }

    void mousePressEvent(QGraphicsSceneMouseEvent *event) override
    {
        const DesignerSelection self{m_band, m_index};
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        // Ctrl+click toggles the item on release (the scene does it); a press on
        // an item of a several-item selection keeps the group for dragging.
        if (!ctrl) {
            if (m_designer->selectedItems().contains(self))
                m_designer->setSelectedItems(m_designer->selectedItems(), self);
            else
                m_designer->select(self);
        }
        m_pressPos = pos();
        m_pressRect = rect();
        m_resizing = !ctrl && m_designer->selection() == self && grip().adjusted(-3, -3, 3, 3).contains(event->pos());
        m_pressMouse = event->scenePos();
        if (!m_resizing)
            QGraphicsRectItem::mousePressEvent(event);
        else
            event->accept();
    }

    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override
    {
        if (!m_resizing) {
            QGraphicsRectItem::mouseMoveEvent(event);
            return;
        }
        const double k = TfrmReportDesigner::kScale;
        const QPointF d = event->scenePos() - m_pressMouse;
        const bool rtl = m_designer->editedTemplate().rightToLeft;
        const double w = qMax(k, std::round((m_pressRect.width() + (rtl ? -d.x() : d.x())) / k) * k);
        const double h = qMax(k, std::round((m_pressRect.height() + d.y()) / k) * k);
        prepareGeometryChange();
        if (rtl)
            setPos(m_pressPos.x() + m_pressRect.width() - w, m_pressPos.y());
        setRect(0, 0, w, h);
    }

    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override
    {
        const bool resizing = m_resizing;
        m_resizing = false;
        if (!resizing) {
            QGraphicsRectItem::mouseReleaseEvent(event);
            m_designer->commitCanvasMoves();
            return;
        }
        if (pos() == m_pressPos && rect() == m_pressRect)
            return;
        const double k = TfrmReportDesigner::kScale;
        const QRectF band = m_designer->bandSceneRect(m_band);
        const double wMm = rect().width() / k, hMm = rect().height() / k;
        const bool rtl = m_designer->editedTemplate().rightToLeft;
        const double xMm = rtl ? (band.right() - pos().x()) / k - wMm : (pos().x() - band.left()) / k;
        const double yMm = (pos().y() - band.top()) / k;
        m_designer->resizeItem(m_band, m_index,
                               QRectF(TfrmReportDesigner::snap(xMm), TfrmReportDesigner::snap(yMm),
                                      TfrmReportDesigner::snap(wMm), TfrmReportDesigner::snap(hMm)));
    }

private:
    TfrmReportDesigner *m_designer;
    int m_band;
    int m_index;
    bool m_resizing = false;
    QPointF m_pressPos;
    QRectF m_pressRect;
    QPointF m_pressMouse;
};

}

QGraphicsRectItem *DesignerCanvas::newBandCaption(TfrmReportDesigner *designer, int band, const QRectF &rect)
{
    return new BandCaptionItem(designer, band, rect);
}

QGraphicsRectItem *DesignerCanvas::newBandEdge(TfrmReportDesigner *designer, int band, double width, double y)
{
    return new BandEdgeItem(designer, band, width, y);
}

QGraphicsRectItem *DesignerCanvas::newItem(TfrmReportDesigner *designer, int band, int index)
{
    return new DesignerItem(designer, band, index);
}

DesignerCanvas::DesignerCanvas(TfrmReportDesigner *designer, QGraphicsScene *scene)
    : QGraphicsView(scene), m_designer(designer)
{
    setObjectName(QStringLiteral("Canvas"));
    setAcceptDrops(true);
    // The scene is laid out right to left by the designer itself.
    setLayoutDirection(Qt::LeftToRight);
    setAlignment(Qt::AlignRight | Qt::AlignTop);
    setBackgroundBrush(QColor(225, 225, 225));
    setFocusPolicy(Qt::StrongFocus);
    // A drag over empty paper selects the items it touches (with Ctrl, adds them).
    setDragMode(QGraphicsView::RubberBandDrag);
}

void DesignerCanvas::resizeEvent(QResizeEvent *event)
{
    // A right-to-left page stays anchored at its right edge as the window grows.
    QScrollBar *h = horizontalScrollBar();
    const int fromRight = h->maximum() - h->value();
    QGraphicsView::resizeEvent(event);
    if (m_designer->editedTemplate().rightToLeft)
        h->setValue(h->maximum() - fromRight);
}

void DesignerCanvas::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(DesignerFieldTree::mimeType()))
        event->acceptProposedAction();
}

void DesignerCanvas::dragMoveEvent(QDragMoveEvent *event)
{
    int band;
    QPointF mm;
    if (event->mimeData()->hasFormat(DesignerFieldTree::mimeType()) &&
        m_designer->sceneToBand(mapToScene(event->position().toPoint()), &band, &mm))
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignerCanvas::dropEvent(QDropEvent *event)
{
    const QByteArray data = event->mimeData()->data(DesignerFieldTree::mimeType());
    int band;
    QPointF mm;
    if (data.isEmpty() || !m_designer->sceneToBand(mapToScene(event->position().toPoint()), &band, &mm)) {
        event->ignore();
        return;
    }
    m_designer->addField(band, QLatin1Char('{') + QString::fromUtf8(data) + QLatin1Char('}'), mm);
    event->acceptProposedAction();
}

void DesignerCanvas::keyPressEvent(QKeyEvent *event)
{
    const bool rtl = m_designer->editedTemplate().rightToLeft;
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    // Arrows act as they look: on a right-to-left page Left moves away from the
    // start (right) edge, and with Shift widens the item towards the left.
    const double left = rtl ? 1 : -1;
    switch (event->key()) {
    case Qt::Key_Left: m_designer->nudge(left, 0, resize); break;
    case Qt::Key_Right: m_designer->nudge(-left, 0, resize); break;
    case Qt::Key_Up: m_designer->nudge(0, -1, resize); break;
    case Qt::Key_Down: m_designer->nudge(0, 1, resize); break;
    case Qt::Key_Delete: m_designer->removeSelected(); break;
    default: QGraphicsView::keyPressEvent(event); return;
    }
    event->accept();
}
