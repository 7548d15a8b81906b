#pragma once
// The designer's canvas: the template's bands as strips (a caption to select
// the band, a lower edge to drag its height), its items drawn as they print,
// moved and resized with the mouse on the 1 mm grid or with the arrow keys,
// and fields dropped from the tree. It turns pixels into millimetres; the
// designer makes the edits.

#include <QGraphicsView>

class QGraphicsRectItem;
class TfrmReportDesigner;

class DesignerCanvas : public QGraphicsView {
    Q_OBJECT
public:
    // mm of the strip that names a band
    static constexpr double kCaption = 5.0;

    DesignerCanvas(TfrmReportDesigner *designer, QGraphicsScene *scene);
    static QString itemsMimeType() { return QStringLiteral("application/x-dorv-report-items"); }

    // The scene's pieces: a band's caption strip (clicking it selects the band),
    // its lower edge (dragged, it sets the band's height), one template item.
    static QGraphicsRectItem *newBandCaption(TfrmReportDesigner *designer, int band, const QRectF &rect);
    static QGraphicsRectItem *newBandEdge(TfrmReportDesigner *designer, int band, double width, double y);
    static QGraphicsRectItem *newItem(TfrmReportDesigner *designer, int band, int index);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    TfrmReportDesigner *m_designer;
};
