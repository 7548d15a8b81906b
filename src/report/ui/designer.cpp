/*
 * A dialog that edits a report template on a graphics canvas, with a field tree, a property panel
 * and a live preview around it. Every edit goes to a TemplateDocument, which holds the template
 * and its undo stack; its changed signal, sent after each step, undo and redo, feeds
 * applyTemplate, which copies the result into m_template and either moves the existing canvas
 * items or rebuilds the scene. Mouse drags end in commitCanvasMoves, which turns scene pixels back
 * into millimetres. The selection is a lead (m_selection) plus a list (m_selected), and m_syncing
 * keeps the scene's own selectionChanged from echoing back while code sets the marks. The preview
 * redraws on a 150 ms single-shot timer, and saving marks the undo stack clean, which is what
 * isModified reads.
 */
#include "designer.h"
#include "designercanvas.h"
#include "designerfields.h"
#include "designerpreview.h"
#include "designerproperties.h"

#include "common/ui/messages.h"
#include "preview.h"
#include "report/engine.h"
#include "report/engineexpr.h"
#include "report/reportpainter.h"
#include "report/templateedit.h"

#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QFileInfo>
#include <QScreen>
#include <QToolButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <cmath>
namespace {
}

// ------------------------------------------------------------------ designer

TfrmReportDesigner::TfrmReportDesigner(QWidget *parent, const QString &fileName, const ReportTemplate &report,
                                       const ReportData &data)
    : QDialog(parent), m_fileName(fileName), m_data(data)
{
    setObjectName(QStringLiteral("ppDesigner1"));
    setWindowTitle(windowTitleFor(fileName));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    // A first size only: loadPreferences later restores the saved geometry and caps it to this
    // same fitting size.
    resize(fittingSize());

    // Every band kind has its strip; absent ones are empty and 0 mm high.
    m_document = new TemplateDocument(report, this);
    // m_template is the copy the canvas is drawn from and must be filled before rebuildScene;
    // after this it changes only through applyTemplate.
    m_template = m_document->current();
    m_undo = m_document->undoStack();
    // Runs after every pushed step and after each undo and redo, so the canvas, panel and preview
    // follow the document whichever way it changed.
    connect(m_document, &TemplateDocument::changed, this, [this] { applyTemplate(m_document->current()); });
    m_scene = new QGraphicsScene(this);
    m_canvas = new DesignerCanvas(this, m_scene);
    m_fields = new DesignerFieldTree(this);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("DesignerTools"));
    QAction *acSave = toolbar->addAction(QStringLiteral("ذخیره"), this, [this] { save(); });
    acSave->setObjectName(QStringLiteral("acSave"));
    acSave->setShortcut(QKeySequence::Save);
    QAction *acSaveAs = toolbar->addAction(QStringLiteral("ذخیره با نام دیگر"), this, [this] { saveAs(); });
    acSaveAs->setObjectName(QStringLiteral("acSaveAs"));
    toolbar->addSeparator();
    // The stack's own actions enable and disable themselves with canUndo and canRedo, and add the
    // step's text to the given prefix.
    QAction *undo = m_undo->createUndoAction(this, QStringLiteral("برگشت"));
    undo->setObjectName(QStringLiteral("acUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction *redo = m_undo->createRedoAction(this, QStringLiteral("انجام دوباره"));
    redo->setObjectName(QStringLiteral("acRedo"));
    redo->setShortcut(QKeySequence::Redo);
    toolbar->addAction(undo);
    toolbar->addAction(redo);
    toolbar->addSeparator();
    // addItem puts the new item in the selected band, or in the day band when nothing is selected.
    QAction *addText = toolbar->addAction(QStringLiteral("متن"), this, [this] { addItem(ItemKind::Text); });
    addText->setObjectName(QStringLiteral("acAddText"));
    QAction *addLine = toolbar->addAction(QStringLiteral("خط"), this, [this] { addItem(ItemKind::Line); });
    addLine->setObjectName(QStringLiteral("acAddLine"));
    QAction *addRect = toolbar->addAction(QStringLiteral("کادر"), this, [this] { addItem(ItemKind::Rect); });
    addRect->setObjectName(QStringLiteral("acAddRect"));
    QAction *addImageAction = toolbar->addAction(QStringLiteral("تصویر"), this, [this] { addImage(); });
    addImageAction->setObjectName(QStringLiteral("acAddImage"));
    QAction *addChart = toolbar->addAction(QStringLiteral("نمودار"), this, [this] { addItem(ItemKind::Chart); });
    addChart->setObjectName(QStringLiteral("acAddChart"));
    addChart->setToolTip(QStringLiteral("نمودار کارکرد روزها در برابر موظفی"));
    QAction *remove = toolbar->addAction(QStringLiteral("حذف"), this, [this] { removeSelected(); });
    remove->setObjectName(QStringLiteral("acDelete"));
    QAction *cut = toolbar->addAction(QStringLiteral("برش"), this, [this] { cutSelected(); });
    cut->setObjectName(QStringLiteral("acCut"));
    cut->setShortcut(QKeySequence::Cut);
    QAction *copy = toolbar->addAction(QStringLiteral("رونوشت"), this, [this] { copySelected(); });
    copy->setObjectName(QStringLiteral("acCopy"));
    copy->setShortcut(QKeySequence::Copy);
    QAction *pasteAction = toolbar->addAction(QStringLiteral("چسباندن"), this, [this] { paste(); });
    pasteAction->setObjectName(QStringLiteral("acPaste"));
    pasteAction->setShortcut(QKeySequence::Paste);
    // Text boxes keep their own cut, copy and paste: these act where the canvas has the focus.
    for (QAction *a : {cut, copy, pasteAction}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The canvas is one of the action's widgets, so with this shortcut context the keys fire
        // while the focus is inside the canvas.
        m_canvas->addAction(a);
    }

    m_properties = new DesignerProperties(this);
    // The panel always shows the lead, so an edit there is applied to whatever m_selection names
    // when the signal arrives.
    connect(m_properties, &DesignerProperties::itemEdited, this,
            [this](const ReportItem &item) { setItem(m_selection.band, m_selection.item, item, QStringLiteral("ویژگی‌ها")); });
    connect(m_properties, &DesignerProperties::bandHeightEdited, this,
            [this](double heightMm) { setBandHeight(m_selection.band, heightMm); });
    // The page's width changes the canvas: rebuilt by the step itself.
    connect(m_properties, &DesignerProperties::pageEdited, this,
            [this](const ReportTemplate &t) { m_document->change(t, QStringLiteral("صفحه")); });

    m_preview = new DesignerPreview(this, m_data);
    // Asking for a page draws at once instead of waiting for the timer.
    connect(m_preview, &DesignerPreview::pageRequested, this, [this](int page) { showPreviewPage(page); });

    auto *side = new QSplitter(Qt::Vertical, this);
    // The panel scrolls on its own so the field tree keeps room on a small screen.
    auto *propsScroll = new QScrollArea(this);
    propsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    propsScroll->setWidget(m_properties);
    propsScroll->setWidgetResizable(true);
    propsScroll->setFrameShape(QFrame::NoFrame);
    side->addWidget(m_fields);
    side->addWidget(propsScroll);
    side->setSizes({260, 520});
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("DesignerSplitter"));
    m_splitter->addWidget(side);
    m_splitter->addWidget(m_canvas);
    m_splitter->addWidget(m_preview);
    // The side panel keeps stretch 0, so extra width is split 3:2 between canvas and preview.
    m_splitter->setStretchFactor(1, 3);
    m_splitter->setStretchFactor(2, 2);
    // At 1366 pixels the canvas shows the whole width of an A4 page.
    m_splitter->setSizes({250, 800, 220});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(toolbar);
    layout->addWidget(m_splitter, 1);

    m_previewTimer = new QTimer(this);
    // Each schedulePreview restarts this timer, so a burst of edits, such as held arrow keys,
    // redraws once, 150 ms after the last.
    m_previewTimer->setSingleShot(true);
    m_previewTimer->setInterval(150);
    connect(m_previewTimer, &QTimer::timeout, this, [this] { updatePreview(); });

    // The preview's width changes with the splitter, so it is drawn again.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { schedulePreview(); });
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] { onSceneSelectionChanged(); });

    rebuildScene();
    loadProperties();
    loadPreferences();
    schedulePreview();
    // The loaded template counts as saved: isModified stays false until the stack moves away from
    // this index.
    m_undo->setClean();
}

TfrmReportDesigner::~TfrmReportDesigner()
{
    // The scene's items go before the designer's members they look at.
    m_syncing = true;
    // Selection changes made while the scene tears down its items can no longer reach
    // onSceneSelectionChanged.
    disconnect(m_scene, nullptr, this, nullptr);
    delete m_scene;
}

double TfrmReportDesigner::snap(double mm) { return TemplateEdit::snap(mm); }

int TfrmReportDesigner::bandIndex(BandKind kind) const { return TemplateEdit::bandIndex(m_template, kind); }

ReportTemplate TfrmReportDesigner::savedForm() const { return TemplateEdit::savedForm(m_template); }

// True whenever the stack's index differs from the one last marked clean; undoing back to the
// saved step makes it false again.
bool TfrmReportDesigner::isModified() const { return !m_undo->isClean(); }

QString TfrmReportDesigner::preferencesFile()
{
    // The user's own configuration folder, never a system folder.
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/designer.ini");
}

void TfrmReportDesigner::savePreferences() const
{
    QSettings s(preferencesFile(), QSettings::IniFormat);
    s.setValue(QStringLiteral("designer/geometry"), saveGeometry());
    s.setValue(QStringLiteral("designer/splitter"), m_splitter->saveState());
}

// With no saved values the byte arrays are empty and the restores leave the current size and
// splitter sizes as they are.
void TfrmReportDesigner::loadPreferences()
{
    QSettings s(preferencesFile(), QSettings::IniFormat);
    restoreGeometry(s.value(QStringLiteral("designer/geometry")).toByteArray());
    m_splitter->restoreState(s.value(QStringLiteral("designer/splitter")).toByteArray());
    // A size kept from a larger screen is cut to this one.
    const QSize fit = fittingSize();
    // Example: a saved 1600 x 1000 on a screen where fittingSize gives 1280 x 680 becomes 1280 x
    // 680; a dimension that already fits keeps its value.
    if (width() > fit.width() || height() > fit.height())
        resize(fit.boundedTo(size()));
}

// Example: an available area of 1366 x 728 gives min(1280, 1342) x min(860, 680) = 1280 x 680;
// 1920 x 1040 gives 1280 x 860. With no screen at all, 1200 x 700.
QSize TfrmReportDesigner::fittingSize() const
{
    // Room for the window manager's frame and a panel: the whole window, the
    // property panel with it, stays on a 1366 x 768 screen.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return QSize(1200, 700);
    const QRect available = s->availableGeometry();
    return QSize(qMin(1280, available.width() - 24), qMin(860, available.height() - 48));
}

QString TfrmReportDesigner::windowTitleFor(const QString &fileName)
{
    return QStringLiteral("طراحی گزارش - %1").arg(QFileInfo(fileName).fileName());
}

QRectF TfrmReportDesigner::bandSceneRect(int band) const
{
    // Out-of-range bands give an empty rect; m_bandTops holds the top of each band's area, below
    // its caption strip.
    if (band < 0 || band >= m_bandTops.size())
        return QRectF();
    return QRectF(0, m_bandTops.at(band), m_template.contentWidth() * kScale,
                  qMax(0.0, m_template.bands.at(band).height) * kScale);
}

// Band and item must exist: the item is read with at() without a check. Example, right to left
// with a 190 mm content width (760 px): x 10 mm, width 30 mm gives scene x 760 - 40 * 4 = 600.
// Sides are at least 1 px, so a zero-width line still has a box.
QRectF TfrmReportDesigner::itemSceneRect(int band, int item) const
{
    const QRectF b = bandSceneRect(band);
    const QRectF g = m_template.bands.at(band).items.at(item).geometry;
    const double x = m_template.rightToLeft ? b.right() - (g.x() + g.width()) * kScale : b.left() + g.x() * kScale;
    return QRectF(x, b.top() + g.y() * kScale, qMax(1.0, g.width() * kScale), qMax(1.0, g.height() * kScale));
}

// Writes to band and mm only when it returns true; both must point somewhere.
bool TfrmReportDesigner::sceneToBand(const QPointF &scene, int *band, QPointF *mm) const
{
    const double width = m_template.contentWidth() * kScale;
    if (scene.x() < 0 || scene.x() > width)
        return false;
    for (int i = 0; i < m_bandTops.size(); ++i) {
        // The caption strip above a band counts as the band (an empty band has no area to drop on).
        const double top = m_bandTops.at(i) - DesignerCanvas::kCaption * kScale;
        const double bottom = m_bandTops.at(i) + m_template.bands.at(i).height * kScale;
        // A caption's top equals the previous band's bottom, so a point exactly on that line goes
        // to the earlier band, which the loop tests first.
        if (scene.y() >= top && scene.y() <= bottom) {
            *band = i;
            // Right to left, x is measured from the right edge: with a width of 760 px, scene x
            // 600 gives 40 mm.
            const double x = m_template.rightToLeft ? (width - scene.x()) / kScale : scene.x() / kScale;
            *mm = QPointF(x, qMax(0.0, (scene.y() - m_bandTops.at(i)) / kScale));
            return true;
        }
    }
    return false;
}

void TfrmReportDesigner::rebuildScene()
{
    // Removing selected items makes the scene send selectionChanged, which m_syncing silences.
    m_syncing = true;
    // Deletes the batch retired by the previous rebuild; this rebuild's old items are moved in
    // below and live until the next one.
    m_retired.clear();
    for (QGraphicsItem *item : m_scene->items())
        if (!item->parentItem()) {
            m_scene->removeItem(item);
            m_retired.emplace_back(item);
        }
    m_syncing = false;
    m_items.clear();
    m_captions.clear();
    m_bandTops.clear();
    const double width = m_template.contentWidth() * kScale;
    double y = 0;
    for (int b = 0; b < m_template.bands.size(); ++b) {
        const ReportBand &band = m_template.bands.at(b);
        // A band's caption is highlighted only when the lead is the band itself, not one of its
        // items.
        const bool selected = m_selection.band == b && m_selection.item < 0;
        auto *caption = DesignerCanvas::newBandCaption(this, b, QRectF(0, y, width, DesignerCanvas::kCaption * kScale));
        caption->setBrush(selected ? QColor(255, 210, 150) : QColor(200, 215, 235));
        caption->setPen(QPen(QColor(150, 160, 180)));
        m_scene->addItem(caption);
        m_captions << caption;
        caption->setToolTip(DesignerCaptions::bandTooltip(band.kind));
        auto *label = new QGraphicsSimpleTextItem(
            QStringLiteral("%1  (%2 میلی‌متر)").arg(DesignerCaptions::bandCaption(band.kind), DesignerCaptions::persianNumber(band.height)), caption);
        QFont f = label->font();
        f.setPixelSize(int(DesignerCanvas::kCaption * kScale * 0.6));
        label->setFont(f);
        // Right-aligned in the strip, 8 px in from its end.
        label->setPos(width - label->boundingRect().width() - 8, y + 2);
        y += DesignerCanvas::kCaption * kScale;
        // The stored top is below the caption, so it is where item y = 0 lies.
        m_bandTops << y;
        const double h = qMax(0.0, band.height) * kScale;
        auto *area = m_scene->addRect(QRectF(0, y, width, h), QPen(QColor(190, 190, 190), 1, Qt::DashLine), QBrush(Qt::white));
        // The area lies below the items, which syncScene sets to z 1 or 2.
        area->setZValue(-1);
        QList<QGraphicsRectItem *> items;
        for (int i = 0; i < band.items.size(); ++i) {
            // New items get their position and size from the syncScene call at the end.
            auto *item = DesignerCanvas::newItem(this, b, i);
            m_scene->addItem(item);
            items << item;
        }
        m_items << items;
        y += h;
        m_scene->addItem(DesignerCanvas::newBandEdge(this, b, width, y));
    }
    // A right-to-left page keeps its right edge where it was in the view.
    QScrollBar *h = m_canvas->horizontalScrollBar();
    // Measured before the scene rect changes the scroll range. Example: maximum 400 and value 350
    // give 50; with a new maximum of 300 the value becomes 250.
    const int fromRight = h->maximum() - h->value();
    // A narrow margin: on a 1366-pixel screen the whole A4 width fits the canvas.
    m_scene->setSceneRect(-6, -10, width + 12, y + 20);
    if (m_template.rightToLeft)
        h->setValue(h->maximum() - fromRight);
    syncScene();
}

void TfrmReportDesigner::syncScene()
{
    for (int b = 0; b < m_items.size(); ++b)
        for (int i = 0; i < m_items.at(b).size(); ++i) {
            QGraphicsRectItem *item = m_items.at(b).at(i);
            const QRectF r = itemSceneRect(b, i);
            // With geometry-change notices off, the item's itemChange does not see this placement
            // as a position change; they are turned back on for the user's drags.
            item->setFlag(QGraphicsItem::ItemSendsGeometryChanges, false);
            item->setPos(r.topLeft());
            item->setFlag(QGraphicsItem::ItemSendsGeometryChanges, true);
            // The position holds the top-left corner, so the rect starts at the item's own origin.
            item->setRect(0, 0, r.width(), r.height());
            // The lead is drawn above the other items.
            item->setZValue(m_selection == DesignerSelection{b, i} ? 2 : 1);
            const ReportItem &value = m_template.bands.at(b).items.at(i);
            item->setToolTip(value.text.isEmpty() ? value.name : value.name + QLatin1Char('\n') + value.text);
            item->update();
        }
    syncSelection();
}

void TfrmReportDesigner::syncSelection()
{
    // setSelected emits selectionChanged; m_syncing keeps that from being read back as a user
    // choice.
    m_syncing = true;
    for (int b = 0; b < m_items.size(); ++b)
        for (int i = 0; i < m_items.at(b).size(); ++i)
            m_items.at(b).at(i)->setSelected(m_selected.contains(DesignerSelection{b, i}));
    for (int b = 0; b < m_captions.size(); ++b)
        m_captions.at(b)->setBrush(b == m_selection.band && m_selection.item < 0 ? QColor(255, 210, 150)
                                                                                : QColor(200, 215, 235));
    m_syncing = false;
}

// Reads the selection the user made on the canvas by clicking or rubber band.
void TfrmReportDesigner::onSceneSelectionChanged()
{
    if (m_syncing)
        return;
    QList<DesignerSelection> items;
    for (int b = 0; b < m_items.size(); ++b)
        for (int i = 0; i < m_items.at(b).size(); ++i)
            if (m_items.at(b).at(i)->isSelected())
                items << DesignerSelection{b, i};
    // An item just added by Ctrl+click or the rubber band leads.
    DesignerSelection lead;
    // Keeps overwriting, so of several newly selected items the last in band and item order leads;
    // when none is new the lead is empty and setSelectedItems falls back.
    for (const DesignerSelection &each : items)
        if (!m_selected.contains(each))
            lead = each;
    setSelectedItems(items, lead);
}

void TfrmReportDesigner::setSelectedItems(const QList<DesignerSelection> &items, const DesignerSelection &lead)
{
    // Drops places that are bands, out of range or repeated.
    QList<DesignerSelection> valid;
    for (const DesignerSelection &each : items)
        if (each.isItem() && each.band < m_template.bands.size() && each.item < m_template.bands.at(each.band).items.size() &&
            !valid.contains(each))
            valid << each;
    // Example: items (0,1) and (2,0) with no lead given and lead (2,0) keep (2,0); with a current
    // lead of (1,3), not among them, (0,1) leads. An empty list with an item as lead leaves no
    // lead.
    DesignerSelection newLead = valid.contains(lead) ? lead : valid.contains(m_selection) ? m_selection
                                                          : valid.isEmpty() ? DesignerSelection{} : valid.first();
    if (valid.isEmpty() && !m_selection.isItem())
        newLead = m_selection; // a selected band stays selected
    const bool changed = valid != m_selected || newLead != m_selection;
    m_selected = valid;
    m_selection = newLead;
    if (!changed) {
        // Nothing changed in the lists, but the scene's marks are set from m_selected again so
        // they match it.
        syncSelection();
        return;
    }
    // The lead's z order and the panel depend on the selection, so both are refreshed.
    syncScene();
    loadProperties();
}

void TfrmReportDesigner::applyTemplate(const ReportTemplate &t)
{
    // Same band count, paper and margins, and below the same item count and height in each band,
    // means the existing canvas items still map one to one.
    bool sameShape = t.bands.size() == m_template.bands.size() && t.paperSize() == m_template.paperSize() &&
                     t.margins == m_template.margins;
    for (int b = 0; sameShape && b < t.bands.size(); ++b)
        sameShape = t.bands.at(b).items.size() == m_template.bands.at(b).items.size() &&
                    qFuzzyCompare(t.bands.at(b).height + 1, m_template.bands.at(b).height + 1);
    m_template = t;
    // An undo may remove the band or item the lead named; the lead is then dropped.
    if (m_selection.band >= m_template.bands.size() ||
        (m_selection.isItem() && m_selection.item >= m_template.bands.at(m_selection.band).items.size()))
        m_selection = {};
    m_selected.removeIf([this](const DesignerSelection &each) {
        // Entries in m_selected are always items, so their band index is valid to read here.
        return each.band >= m_template.bands.size() || each.item >= m_template.bands.at(each.band).items.size();
    });
    // The lead item is kept in the list of selected items.
    if (m_selection.isItem() && !m_selected.contains(m_selection))
        m_selected << m_selection;
    // Moving an item changes only geometry: the items stay (one may be under the mouse).
    if (sameShape)
        syncScene();
    else
        rebuildScene();
    loadProperties();
    schedulePreview();
}

void TfrmReportDesigner::select(const DesignerSelection &selection)
{
    // Choosing a band or nothing leaves no item selected; choosing an item selects only it.
    const QList<DesignerSelection> only = selection.isItem() ? QList<DesignerSelection>{selection} : QList<DesignerSelection>{};
    if (selection == m_selection && only == m_selected)
        return;
    m_selection = selection;
    m_selected = only;
    // Only colours, order and selection marks change: the items stay (the one clicked is in its own handler).
    syncScene();
    loadProperties();
    // The canvas gets the focus so arrow keys and the cut, copy and paste shortcuts act on the new
    // selection.
    m_canvas->setFocus();
}

void TfrmReportDesigner::addField(int band, const QString &expression, const QPointF &positionMm)
{
    // The returned place is valid because the document's changed signal has already run
    // applyTemplate.
    select(m_document->addField(band, expression, positionMm));
}

void TfrmReportDesigner::addItem(ItemKind kind)
{
    select(m_document->addItem(m_selection.band >= 0 ? m_selection.band : bandIndex(BandKind::Day), kind));
}

bool TfrmReportDesigner::addImage()
{
    const QString file = ReportPrinting::askOpenFileName(this, QStringLiteral("تصویر"),
                                                         QStringLiteral("تصویر (*.png *.jpg *.jpeg)"));
    if (file.isEmpty())
        return false;
    QImage image(file);
    if (image.isNull()) {
        Messages::showMessage(QStringLiteral("فایل «%1» تصویر نیست.").arg(file));
        return false;
    }
    // Kept as PNG inside the template, so the template stays one file.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The day band is the default for addItem, the title band here. image.size() sets the width
    // from the 20 mm height: a 400 x 200 pixel image gives 40 mm.
    select(m_document->addImage(m_selection.band >= 0 ? m_selection.band : bandIndex(BandKind::Title), png, image.size()));
    return true;
}

void TfrmReportDesigner::setItemGeometry(int band, int item, const QRectF &geometryMm, const QString &text)
{
    // A place that no longer exists is ignored.
    if (!TemplateEdit::contains(m_template, {band, item}))
        return;
    m_document->setGeometry({band, item}, geometryMm, text);
    syncScene(); // a move that changed nothing puts the item back on its place
}

void TfrmReportDesigner::resizeItem(int band, int item, const QRectF &geometryMm)
{
    m_document->resize({band, item}, geometryMm);
    syncScene(); // a resize that changed nothing puts the item back as it was
}

void TfrmReportDesigner::setItem(int band, int item, const ReportItem &value, const QString &text)
{
    m_document->setItem({band, item}, value, text);
}

void TfrmReportDesigner::removeSelected()
{
    if (m_selected.isEmpty())
        return;
    // The list is copied and the selection cleared before removing, so applyTemplate, run from the
    // document's signal, does not keep places whose indices the removal shifted.
    const QList<DesignerSelection> gone = m_selected;
    m_selection = {};
    m_selected.clear();
    m_document->remove(gone);
}

void TfrmReportDesigner::copySelected()
{
    if (m_selected.isEmpty())
        return;
    // The clipboard holds a small template of the copied items, each in its kind of band.
    const ReportTemplate clip = TemplateEdit::copy(m_template, m_selected);
    auto *mime = new QMimeData;
    mime->setData(DesignerCanvas::itemsMimeType(), TemplateIO::write(clip));
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void TfrmReportDesigner::cutSelected()
{
    if (m_selected.isEmpty())
        return;
    // Copied first, while m_selected still holds the items; removeSelected clears it.
    copySelected();
    removeSelected();
}

bool TfrmReportDesigner::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // False when the clipboard holds no copied items, when they fail to parse, or when nothing was
    // pasted.
    if (!mime || !mime->hasFormat(DesignerCanvas::itemsMimeType()))
        return false;
    ReportTemplate clip;
    try {
        clip = TemplateIO::parse(mime->data(DesignerCanvas::itemsMimeType()), QStringLiteral("clipboard"));
    } catch (const TemplateError &) {
        return false;
    }
    // Items of one band go to the band that is selected; otherwise each to its own kind.
    const QList<DesignerSelection> pasted = m_document->paste(clip, m_selection.band);
    if (pasted.isEmpty())
        return false;
    // By now applyTemplate has rebuilt the canvas, so the pasted places are valid; the lead is the
    // current one if pasted over, else the first.
    setSelectedItems(pasted);
    return true;
}

void TfrmReportDesigner::commitCanvasMoves()
{
    const double k = kScale;
    const double width = m_template.contentWidth() * k;
    QList<TemplateEdit::Move> moves;
    for (int b = 0; b < m_items.size(); ++b)
        for (int i = 0; i < m_items.at(b).size(); ++i) {
            const QGraphicsRectItem *item = m_items.at(b).at(i);
            // An item whose position differs from where the template puts it was dragged.
            if (item->pos() == itemSceneRect(b, i).topLeft())
                continue;
            // The band under the item's top edge takes it; above the first or
            // below the last band the nearest one does.
            int to = 0;
            // The last band whose caption top is at or above the item's top takes it; to starts at
            // 0, so an item above the first band goes to it.
            for (int j = 0; j < m_bandTops.size(); ++j)
                if (item->pos().y() >= m_bandTops.at(j) - DesignerCanvas::kCaption * k)
                    to = j;
            const QRectF g = m_template.bands.at(b).items.at(i).geometry;
            // Right to left, the item's left scene edge becomes a distance from the right: width
            // 760 px, scene x 600 and width 30 mm give 160 / 4 - 30 = 10 mm.
            const double x = m_template.rightToLeft ? (width - item->pos().x()) / k - g.width() : item->pos().x() / k;
            double y = (item->pos().y() - m_bandTops.at(to)) / k;
            if (to != b)
                y = qMax(0.0, y); // dropped on a band's strip: its top
            // Only the corner snaps to the grid; the size is kept.
            moves << TemplateEdit::Move{{b, i}, to, QRectF(snap(x), snap(y), g.width(), g.height())};
        }
    if (moves.isEmpty())
        return;
    bool crossing = false;
    for (const TemplateEdit::Move &m : std::as_const(moves))
        crossing = crossing || m.to != m.from.band;
    const DesignerSelection lead = m_selection;
    const QList<DesignerSelection> selected = m_document->move(moves, m_selected);
    // Items that changed band come last in the returned list, so the last one leads; otherwise the
    // lead stays.
    if (!crossing)
        setSelectedItems(selected, lead);
    else
        setSelectedItems(selected, selected.last());
    syncScene(); // a move that changed nothing puts the items back on their places
}

void TfrmReportDesigner::setBandHeight(int band, double heightMm) { m_document->setBandHeight(band, heightMm); }

// The document merges arrow steps on one selection into one undo step.
void TfrmReportDesigner::nudge(double dxMm, double dyMm, bool resize) { m_document->nudge(m_selected, dxMm, dyMm, resize); }

void TfrmReportDesigner::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A right-to-left page starts at its right edge.
    m_canvas->horizontalScrollBar()->setValue(m_canvas->horizontalScrollBar()->maximum());
    schedulePreview();
}

void TfrmReportDesigner::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys belong to the canvas wherever the focus is not a text box.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Delete:
        // Keys reach the dialog only when the focused child left them unhandled; the canvas then
        // moves or deletes the selection.
        QCoreApplication::sendEvent(m_canvas, event);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TfrmReportDesigner::loadProperties() { m_properties->load(m_template, m_selection); }

void TfrmReportDesigner::schedulePreview() { m_previewTimer->start(); }

// The preview uses the saved form, so it shows the template as the file would hold it.
void TfrmReportDesigner::updatePreview() { m_preview->draw(savedForm(), m_fileName); }

void TfrmReportDesigner::showPreviewPage(int page)
{
    // Drawing now covers any redraw still pending.
    if (m_previewTimer->isActive())
        m_previewTimer->stop();
    m_preview->setPage(page);
    updatePreview();
}

int TfrmReportDesigner::previewPage() const { return m_preview->page(); }

int TfrmReportDesigner::previewPageCount() const { return m_preview->pageCount(); }

QImage TfrmReportDesigner::previewImage() const
{
    // A pending redraw is done first, so the image matches the current template.
    if (m_previewTimer->isActive()) {
        m_previewTimer->stop();
        const_cast<TfrmReportDesigner *>(this)->updatePreview();
    }
    return m_preview->image();
}

bool TfrmReportDesigner::writeTo(const QString &fileName)
{
    try {
        // On failure the message is shown and the file name, title and modified state stay as they
        // were.
        TemplateIO::save(savedForm(), fileName);
    } catch (const TemplateError &e) {
        Messages::showMessage(e.message());
        return false;
    }
    m_fileName = fileName;
    setWindowTitle(windowTitleFor(fileName));
    // Marks the current step as saved, so isModified turns false.
    m_undo->setClean();
    return true;
}

bool TfrmReportDesigner::save() { return writeTo(m_fileName); }

bool TfrmReportDesigner::saveAs()
{
    const QString file = ReportPrinting::askFileName(this, QStringLiteral("ذخیرهٔ الگوی گزارش"), m_fileName,
                                                     QStringLiteral("الگوی گزارش (*.rtm)"));
    // An empty name means the dialog was cancelled.
    return !file.isEmpty() && writeTo(file);
}

void TfrmReportDesigner::done(int result)
{
    // Closing with unsaved changes discards them: the question defaults to No.
    if (isModified() &&
        !Messages::askYesNo(QStringLiteral("تغییرات الگو ذخیره نشده است. بدون ذخیره بسته شود؟"), Messages::Default::No))
        return;
    // Reached only when the dialog really closes, so a refused close saves no preferences.
    savePreferences();
    QDialog::done(result);
}
