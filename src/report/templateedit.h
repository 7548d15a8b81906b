#pragma once
// Edits of a report template as the designer makes them, in millimetres on
// the template itself: add, move, resize, delete, paste, band heights. Each is
// one undoable step of a TemplateDocument; the designer's canvas only turns
// pixels into millimetres and calls them. Widget-free, so tests drive the
// edits and their undo without a window.

#include "template.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSize>

class QUndoStack;

// Where something stands in a template: a band (item -1) or one item of a band.
struct TemplatePlace {
    int band = -1;
    int item = -1;
    bool isItem() const { return band >= 0 && item >= 0; }
    bool operator==(const TemplatePlace &) const = default;
};

namespace TemplateEdit {
// A band no higher than the template file takes.
inline constexpr double kMaxBandHeight = 2000;
// The smallest side of a resized item: one step of the grid.
inline constexpr double kMinSide = 1;

// Snaps a length in mm to the 1 mm grid.
double snap(double mm);
// Every band kind present, in print order; absent ones empty and 0 mm high.
ReportTemplate withEveryBand(const ReportTemplate &t);
// Bands that hold nothing left out, as the template is saved.
ReportTemplate savedForm(const ReportTemplate &t);
int bandIndex(const ReportTemplate &t, BandKind kind);
// stem1, stem2, ...: the first name no item has.
QString uniqueName(const ReportTemplate &t, const QString &stem);
bool contains(const ReportTemplate &t, const TemplatePlace &place);
// Items in an order that keeps later indices valid while removing.
QList<TemplatePlace> lastFirst(QList<TemplatePlace> items);

// The edits on a template; each returns where new items landed.
TemplatePlace addField(ReportTemplate &t, int band, const QString &expression, const QPointF &positionMm);
TemplatePlace addItem(ReportTemplate &t, int band, ItemKind kind);
// An image of `pixels` kept as PNG bytes, 20 mm high, as wide as its proportions ask.
TemplatePlace addImage(ReportTemplate &t, int band, const QByteArray &png, const QSize &pixels);
// A resized item keeps at least kMinSide on each side.
void resize(ReportTemplate &t, const TemplatePlace &place, const QRectF &geometryMm);
void remove(ReportTemplate &t, const QList<TemplatePlace> &items);
void setBandHeight(ReportTemplate &t, int band, double heightMm);
// Moves (or with resize, grows) items by whole millimetres.
void nudge(ReportTemplate &t, const QList<TemplatePlace> &items, double dxMm, double dyMm, bool resize);
// A small template of the items, each in its kind of band.
ReportTemplate copy(const ReportTemplate &t, const QList<TemplatePlace> &items);
// The clipboard's items back in: into `selectedBand` when they came from one
// band, else each into its own kind of band; a copy over its original shifted.
QList<TemplatePlace> paste(ReportTemplate &t, const ReportTemplate &clip, int selectedBand);

// Items dragged to a new place, maybe into another band.
struct Move {
    TemplatePlace from;
    int to = -1;      // the band that takes it
    QRectF geometry;  // mm, in that band
};
// Returns `selected` with the moved items' new places (those that changed band last).
QList<TemplatePlace> move(ReportTemplate &t, const QList<Move> &moves, QList<TemplatePlace> selected);
}

// The template being edited and its undo stack: every change one step, undone
// and redone as a whole template (templates are small, and a snapshot cannot
// get out of step with what shows it).
class TemplateDocument : public QObject {
    Q_OBJECT
public:
    explicit TemplateDocument(const ReportTemplate &report, QObject *parent = nullptr);
    ~TemplateDocument() override;

    const ReportTemplate &current() const { return m_template; }
    QUndoStack *undoStack() const { return m_undo; }

    // One step from the current template to `after`; nothing when they are equal.
    // Steps with the same mergeId (not -1) in a row become one.
    bool change(const ReportTemplate &after, const QString &text, int mergeId = -1);

    TemplatePlace addField(int band, const QString &expression, const QPointF &positionMm);
    TemplatePlace addItem(int band, ItemKind kind);
    TemplatePlace addImage(int band, const QByteArray &png, const QSize &pixels);
    void setGeometry(const TemplatePlace &place, const QRectF &geometryMm, const QString &text = QString());
    void resize(const TemplatePlace &place, const QRectF &geometryMm);
    void setItem(const TemplatePlace &place, const ReportItem &value, const QString &text);
    void remove(const QList<TemplatePlace> &items);
    QList<TemplatePlace> paste(const ReportTemplate &clip, int selectedBand);
    void setBandHeight(int band, double heightMm);
    // Arrow-key steps on one selection merge into one undo step.
    void nudge(const QList<TemplatePlace> &items, double dxMm, double dyMm, bool resize);
    QList<TemplatePlace> move(const QList<TemplateEdit::Move> &moves, const QList<TemplatePlace> &selected);

signals:
    // After every step, undo and redo.
    void changed();

private:
    friend class TemplateStepCommand;
    void apply(const ReportTemplate &t);

    ReportTemplate m_template;
    QUndoStack *m_undo;
};
