#pragma once
// The report designer: the template's bands as strips on a right-to-left
// canvas, the five data sources as a field tree (drag a field onto a band),
// items moved and resized with the mouse or the arrow keys on a 1 mm grid,
// undo and redo, a property panel, a live preview through the real engine, and
// save (to the loaded file or elsewhere), which refuses a template naming a
// field that does not exist. Nothing is written unless the user saves.

#include "report/enginedata.h"
#include "report/template.h"
#include "report/templateedit.h"
#include "designercanvas.h"
#include "designerfields.h"

#include <QDialog>
#include <QGraphicsView>
#include <QTreeWidget>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsRectItem;
class QGraphicsScene;
class QLabel;
class QLineEdit;
class QSpinBox;
class QSplitter;
class QTimer;
class QUndoStack;
class DesignerCanvas;

// What the designer selects: a band (item -1) or one item of a band.
using DesignerSelection = TemplatePlace;

class TfrmReportDesigner : public QDialog {
    Q_OBJECT
public:
    // One millimetre on the canvas, in pixels.
    static constexpr double kScale = 4.0;

    TfrmReportDesigner(QWidget *parent, const QString &fileName, const ReportTemplate &report, const ReportData &data);
    ~TfrmReportDesigner() override;

    // The template as edited, with every band kind present (absent ones empty and 0 mm high).
    const ReportTemplate &editedTemplate() const { return m_template; }
    // The template as it would be saved: bands that hold nothing left out.
    ReportTemplate savedForm() const;
    QString fileName() const { return m_fileName; }
    bool isModified() const;
    QUndoStack *undoStack() const { return m_undo; }
    DesignerCanvas *canvas() const { return m_canvas; }
    const ReportData &reportData() const { return m_data; }
    // The window's size on this screen: at most 1280 x 860, less on a smaller screen.
    QSize fittingSize() const;
    // "طراحی گزارش - RepTimeSheet.rtm": the template's file name, not its folder.
    static QString windowTitleFor(const QString &fileName);

    // The selection's lead: a band, or the item whose properties the panel shows.
    DesignerSelection selection() const { return m_selection; }
    void select(const DesignerSelection &selection);
    // Every selected item (Ctrl+click, rubber band), the lead among them.
    QList<DesignerSelection> selectedItems() const { return m_selected; }
    // lead: the item the panel shows; when not among items, the current lead if it is, else the first.
    void setSelectedItems(const QList<DesignerSelection> &items, const DesignerSelection &lead = {});
    // Band index of a kind in the edited template.
    int bandIndex(BandKind kind) const;

    // Edits, each one undoable step.
    void addField(int band, const QString &expression, const QPointF &positionMm);
    // A new text, line or rectangle at the start corner of the selected band
    // (the day band when none is selected).
    void addItem(ItemKind kind);
    // An image from a file (PNG, JPEG), kept inside the template; false when
    // cancelled or the file is not an image.
    bool addImage();
    void setItemGeometry(int band, int item, const QRectF &geometryMm, const QString &text = QString());
    // A new size from the grip: at least 1 mm each way.
    void resizeItem(int band, int item, const QRectF &geometryMm);
    void setItem(int band, int item, const ReportItem &value, const QString &text);
    void removeSelected();
    void setBandHeight(int band, double heightMm);
    // Arrow keys: move (or with resize, grow) the selection by whole millimetres.
    void nudge(double dxMm, double dyMm, bool resize);
    // The selected items to the clipboard, and back into the template: into the
    // selected band when they came from one band, else each into its own kind of band.
    void copySelected();
    // Copy, then remove: one undoable step for the removal.
    void cutSelected();
    bool paste();
    // Items dragged on the canvas: each lands in the band under its top edge,
    // all in one undoable step.
    void commitCanvasMoves();

    // Saves to the loaded file / asks for another; false when refused or cancelled.
    bool save();
    bool saveAs();

    // The canvas geometry of a band's area and of an item (scene pixels).
    QRectF bandSceneRect(int band) const;
    QRectF itemSceneRect(int band, int item) const;
    // Pixels to a band and a position in mm from its start edge and top.
    bool sceneToBand(const QPointF &scene, int *band, QPointF *mm) const;

    // The live preview's page as last drawn, and paging through it.
    QImage previewImage() const;
    int previewPage() const;
    int previewPageCount() const;
    void showPreviewPage(int page);
    // Where the designer keeps its window preferences.
    static QString preferencesFile();

    // Snaps a length in mm to the 1 mm grid.
    static double snap(double mm);

    // Closing asks before unsaved changes are discarded (default No).
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyTemplate(const ReportTemplate &t);
    void rebuildScene();
    void syncScene();
    void loadProperties();
    void schedulePreview();
    void updatePreview();
    void syncSelection();
    void onSceneSelectionChanged();
    void savePreferences() const;
    void loadPreferences();
    bool writeTo(const QString &fileName);

    QString m_fileName;
    // The template as the canvas last showed it; the document holds the edits.
    ReportTemplate m_template;
    const ReportData &m_data;
    TemplateDocument *m_document;
    QUndoStack *m_undo;
    DesignerCanvas *m_canvas;
    QGraphicsScene *m_scene;
    QTreeWidget *m_fields;
    QSplitter *m_splitter;
    class DesignerPreview *m_preview;
    QTimer *m_previewTimer;
    DesignerSelection m_selection;
    QList<DesignerSelection> m_selected;
    bool m_syncing = false;
    // Canvas items of the last rebuild: kept alive until the next one, since a
    // rebuild may come from inside one of their own mouse handlers.
    std::vector<std::unique_ptr<QGraphicsItem>> m_retired;
    QList<QList<QGraphicsRectItem *>> m_items;
    QList<double> m_bandTops; // scene y of each band's area
    QList<QGraphicsRectItem *> m_captions;
    int m_cleanIndex = 0;

    class DesignerProperties *m_properties;
};
