/*
 * Edits a report template in two layers. TemplateEdit's static functions change a ReportTemplate
 * passed by reference and address items as TemplatePlace pairs of band index and item index; they
 * silently ignore places that do not exist. TemplateDocument keeps the working template with one
 * band per BandKind in enum order. Each document edit copies that template, runs the matching
 * TemplateEdit function on the copy and passes the result to change. change pushes a command
 * holding the before and after templates onto the undo stack; pushing runs redo, which calls apply
 * to swap in the whole template and emit changed.
 */
#include "templateedit.h"

#include <QSet>
#include <QUndoCommand>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

namespace {
// Strips trailing digits so a pasted copy is renumbered from its stem: "Field12" gives "Field",
// and an empty or all-digit name falls back to "Item".
QString nameStem(const QString &name)
{
    QString stem = name;
    while (!stem.isEmpty() && stem.back().isDigit())
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("Item") : stem;
}

// Band indices are positions in t.bands, not BandKind values.
bool validBand(const ReportTemplate &t, int band) { return band >= 0 && band < t.bands.size(); }
}

// Positions snap to whole millimetres; halves round away from zero, so 2.5 becomes 3.
double TemplateEdit::snap(double mm) { return std::round(mm); }

// Builds one band per BandKind in enum order, so a band's index equals its kind's value. Kinds
// absent from report get an empty band of height 0, which savedForm drops again. If report held a
// kind twice, only the band that band() returns for it is kept.
ReportTemplate TemplateEdit::withEveryBand(const ReportTemplate &report)
{
    ReportTemplate t = report;
    QList<ReportBand> bands;
    for (int k = 0; k < kBandKindCount; ++k) {
        if (const ReportBand *b = report.band(BandKind(k))) {
            bands << *b;
        } else {
            ReportBand empty;
            empty.kind = BandKind(k);
            empty.height = 0;
            bands << empty;
        }
    }
    t.bands = bands;
    return t;
}

// Drops only bands that are both itemless and of zero or negative height, so an empty band the
// user gave a height still survives saving.
ReportTemplate TemplateEdit::savedForm(const ReportTemplate &report)
{
    ReportTemplate t = report;
    t.bands.removeIf([](const ReportBand &b) { return b.items.isEmpty() && b.height <= 0; });
    return t;
}

// Returns the first band of that kind, or -1 when there is none.
int TemplateEdit::bandIndex(const ReportTemplate &t, BandKind kind)
{
    for (int i = 0; i < t.bands.size(); ++i)
        if (t.bands.at(i).kind == kind)
            return i;
    return -1;
}

// Counts up from 1 past every name in use across all bands: with Field1 and Field3 present, the
// stem Field gives Field2. A number is always appended, even when the bare stem is free.
QString TemplateEdit::uniqueName(const ReportTemplate &t, const QString &stem)
{
    QSet<QString> names;
    for (const ReportBand &each : t.bands)
        for (const ReportItem &it : each.items)
            names.insert(it.name);
    int n = 1;
    while (names.contains(stem + QString::number(n)))
        ++n;
    return stem + QString::number(n);
}

// True only when place names an item whose band exists and whose index is below that band's item
// count.
bool TemplateEdit::contains(const ReportTemplate &t, const TemplatePlace &place)
{
    return place.isItem() && validBand(t, place.band) && place.item < t.bands.at(place.band).items.size();
}

// Sorts by band descending, then by item descending, so removing or taking items in this order
// never shifts the index of one still to be handled.
QList<TemplatePlace> TemplateEdit::lastFirst(QList<TemplatePlace> items)
{
    std::sort(items.begin(), items.end(), [](const TemplatePlace &a, const TemplatePlace &b) {
        return a.band != b.band ? a.band > b.band : a.item > b.item;
    });
    return items;
}

// Adds a centred 25 by 5 mm text field at the snapped drop point, clamped inside the content width
// and the band. Example: with a content width of 190, a drop at x 190 clamps to 165. An invalid
// band returns an empty place.
TemplatePlace TemplateEdit::addField(ReportTemplate &t, int band, const QString &expression, const QPointF &positionMm)
{
    if (!validBand(t, band))
        return {};
    ReportBand &b = t.bands[band];
    // Any band shorter than 5 mm, including the zero-height bands from withEveryBand, is raised to
    // 6 before the field is placed.
    if (b.height < 5)
        b.height = 6; // an empty band grows to take the field
    ReportItem item;
    item.kind = ItemKind::Text;
    item.name = uniqueName(t, QStringLiteral("Field"));
    item.text = expression;
    const double w = 25, h = qMin(5.0, b.height);
    // qMax keeps the upper bound at 0 or above, so content narrower than 25 mm puts the field at x
    // 0 instead of handing qBound an inverted range.
    const double x = qBound(0.0, snap(positionMm.x()), qMax(0.0, t.contentWidth() - w));
    const double y = qBound(0.0, snap(positionMm.y()), qMax(0.0, b.height - h));
    item.geometry = QRectF(x, y, w, h);
    item.align = ItemAlign::Centre;
    b.items << item;
    return {band, int(b.items.size()) - 1};
}

// Places each kind at the band's top start corner with its own name stem and size; Rect and Image
// fall to the default case and become a 30 by 5 mm Box.
TemplatePlace TemplateEdit::addItem(ReportTemplate &t, int band, ItemKind kind)
{
    if (!validBand(t, band))
        return {};
    ReportBand &b = t.bands[band];
    if (b.height < 5)
        b.height = 6;
    ReportItem item;
    item.kind = kind;
    switch (kind) {
    case ItemKind::Text:
        item.name = uniqueName(t, QStringLiteral("Text"));
        item.text = QStringLiteral("متن");
        item.geometry = QRectF(0, 0, 30, 5);
        break;
    case ItemKind::Line:
        item.name = uniqueName(t, QStringLiteral("Line"));
        // A line is 50 mm long with zero height.
        item.geometry = QRectF(0, 0, 50, 0);
        break;
    case ItemKind::Chart:
        item.name = uniqueName(t, QStringLiteral("Chart"));
        // A chart takes up to 90 mm of the content width and raises the band to at least 30 mm so
        // it fits.
        item.geometry = QRectF(0, 0, qMin(90.0, t.contentWidth()), 30);
        if (b.height < 30)
            b.height = 30;
        break;
    default:
        item.name = uniqueName(t, QStringLiteral("Box"));
        item.geometry = QRectF(0, 0, 30, 5);
        break;
    }
    b.items << item;
    return {band, int(b.items.size()) - 1};
}

// The image height is the band height held between 5 and 20 mm; the width keeps the pixel aspect
// ratio. Example: 400 by 100 pixels in a 12 mm band gives 12 mm high by 48 mm wide; in a 0 mm band
// it gives 5 by 20 mm, and the band grows to 5.
TemplatePlace TemplateEdit::addImage(ReportTemplate &t, int band, const QByteArray &png, const QSize &pixels)
{
    if (!validBand(t, band))
        return {};
    ReportBand &b = t.bands[band];
    ReportItem item;
    item.kind = ItemKind::Image;
    item.name = uniqueName(t, QStringLiteral("Image"));
    item.image = png;
    const double h = qMax(5.0, qMin(20.0, b.height));
    item.geometry = QRectF(0, 0, snap(qMax(1.0, h * pixels.width() / qMax(1, pixels.height()))), h);
    if (b.height < h)
        b.height = h;
    b.items << item;
    return {band, int(b.items.size()) - 1};
}

// Stores the position as given and holds width and height at kMinSide or more; nothing is snapped.
void TemplateEdit::resize(ReportTemplate &t, const TemplatePlace &place, const QRectF &g)
{
    if (!contains(t, place))
        return;
    t.bands[place.band].items[place.item].geometry =
        QRectF(g.x(), g.y(), qMax(kMinSide, g.width()), qMax(kMinSide, g.height()));
}

// Removing in lastFirst order keeps the indices of the items still to be removed valid.
void TemplateEdit::remove(ReportTemplate &t, const QList<TemplatePlace> &items)
{
    for (const TemplatePlace &each : lastFirst(items))
        if (contains(t, each))
            t.bands[each.band].items.removeAt(each.item);
}

// Clamps the height to between 0 and kMaxBandHeight; items that then reach below the band are left
// where they are.
void TemplateEdit::setBandHeight(ReportTemplate &t, int band, double heightMm)
{
    if (validBand(t, band))
        t.bands[band].height = qBound(0.0, heightMm, kMaxBandHeight);
}

// Adds the offsets and snaps the result to whole millimetres. With resize the size changes and the
// position stays, with each side held at kMinSide or more; positions are not clamped to the band.
void TemplateEdit::nudge(ReportTemplate &t, const QList<TemplatePlace> &items, double dxMm, double dyMm, bool resize)
{
    for (const TemplatePlace &each : items) {
        if (!contains(t, each))
            continue;
        QRectF &g = t.bands[each.band].items[each.item].geometry;
        if (resize) {
            g.setWidth(qMax(kMinSide, snap(g.width() + dxMm)));
            g.setHeight(qMax(kMinSide, snap(g.height() + dyMm)));
        } else {
            g.moveTo(snap(g.x() + dxMm), snap(g.y() + dyMm));
        }
    }
}

// Builds a clipboard template that keeps t's page settings and only the chosen items, in band then
// item order. Bands left empty are dropped, so the clip's band indices do not match t's.
ReportTemplate TemplateEdit::copy(const ReportTemplate &t, const QList<TemplatePlace> &items)
{
    ReportTemplate clip = t;
    for (ReportBand &b : clip.bands)
        b.items.clear();
    QList<TemplatePlace> ordered = lastFirst(items);
    std::reverse(ordered.begin(), ordered.end());
    for (const TemplatePlace &each : ordered)
        if (contains(t, each))
            clip.bands[each.band].items << t.bands.at(each.band).items.at(each.item);
    clip.bands.removeIf([](const ReportBand &b) { return b.items.isEmpty(); });
    return clip;
}

// Sends each clip band to the band of the same kind in t. When the clip holds a single band and
// selectedBand is valid, that band goes to the selected band instead. Items get fresh names, the
// band grows to hold them, and the new places are returned.
QList<TemplatePlace> TemplateEdit::paste(ReportTemplate &t, const ReportTemplate &clip, int selectedBand)
{
    QList<TemplatePlace> pasted;
    for (const ReportBand &from : clip.bands) {
        const int target = clip.bands.size() == 1 && validBand(t, selectedBand) ? selectedBand : bandIndex(t, from.kind);
        // Clip kinds that have no band in t are skipped.
        if (target < 0)
            continue;
        ReportBand &b = t.bands[target];
        // A copy over its original is shifted so both can be seen and grabbed.
        double shift = 0;
        // True when any clip item, moved by d in both x and y, would sit exactly on an item
        // already in the target band.
        auto covered = [&](double d) {
            for (const ReportItem &it : from.items)
                for (const ReportItem &there : std::as_const(b.items))
                    if (there.geometry == it.geometry.translated(d, d))
                        return true;
            return false;
        };
        // Pasting twice over the originals places the copies at 2 mm and then 4 mm; at 40 mm the
        // search stops even if that spot is covered.
        while (covered(shift) && shift < 40)
            shift += 2;
        for (ReportItem it : from.items) {
            // uniqueName reads t, which already holds the items added earlier in this loop, so two
            // pasted copies of Field1 get distinct names.
            it.name = uniqueName(t, nameStem(it.name));
            it.geometry.translate(shift, shift);
            b.height = qMax(b.height, it.geometry.bottom());
            b.items << it;
            pasted << TemplatePlace{target, int(b.items.size()) - 1};
        }
    }
    return pasted;
}

QList<TemplatePlace> TemplateEdit::move(ReportTemplate &t, const QList<Move> &moves, QList<TemplatePlace> selected)
{
    // Geometry first, then the band changes, removing from the last index back.
    QList<TemplatePlace> crossing;
    // Every valid move takes its new geometry in place. Only moves to another band are listed for
    // transfer, and moves naming a missing item or band are skipped.
    for (const Move &m : moves) {
        if (!contains(t, m.from) || !validBand(t, m.to))
            continue;
        t.bands[m.from.band].items[m.from.item].geometry = m.geometry;
        if (m.to != m.from.band)
            crossing << m.from;
    }
    // Prepending while taking items last-first leaves arriving in band then item order, so items
    // reach their targets in that order.
    QList<std::pair<int, ReportItem>> arriving;
    for (const TemplatePlace &from : lastFirst(crossing)) {
        // When several moves name the same item, the last one's target band wins.
        int to = -1;
        for (const Move &m : moves)
            if (m.from == from)
                to = m.to;
        arriving.prepend({to, t.bands[from.band].items.takeAt(from.item)});
        // The moved item leaves the selection here and re-enters below at its new place.
        selected.removeAll(from);
        // Indices after the removed item in its band move up by one.
        for (TemplatePlace &each : selected)
            if (each.band == from.band && each.item > from.item)
                --each.item;
    }
    // Items land after a band's existing ones; the returned selection lists the renumbered places
    // first, then the arrivals.
    for (const auto &[to, item] : std::as_const(arriving)) {
        ReportBand &band = t.bands[to];
        band.height = qMax(band.height, item.geometry.bottom()); // the band grows to hold what lands in it
        band.items << item;
        selected << TemplatePlace{to, int(band.items.size()) - 1};
    }
    return selected;
}

// ------------------------------------------------------------------ document

class TemplateStepCommand : public QUndoCommand {
public:
    // Holds whole-template snapshots from before and after one edit. id() returns mergeId, and
    // QUndoStack merges a new command into the top one only when both ids are equal and not -1.
    TemplateStepCommand(TemplateDocument *document, ReportTemplate before, ReportTemplate after, const QString &text,
                        int mergeId)
        : QUndoCommand(text), m_document(document), m_before(std::move(before)), m_after(std::move(after)), m_id(mergeId)
    {
    }
    void redo() override { m_document->apply(m_after); }
    void undo() override { m_document->apply(m_before); }
    int id() const override { return m_id; }
    // Keeps this command's before and takes the newer after, so a run of merged steps undoes at
    // once.
    bool mergeWith(const QUndoCommand *other) override
    {
        m_after = static_cast<const TemplateStepCommand *>(other)->m_after;
        return true;
    }

private:
    TemplateDocument *m_document;
    ReportTemplate m_before;
    ReportTemplate m_after;
    int m_id;
};

// The undo stack is a child of the document, and the working template starts with every band kind.
TemplateDocument::TemplateDocument(const ReportTemplate &report, QObject *parent)
    : QObject(parent), m_template(TemplateEdit::withEveryBand(report)), m_undo(new QUndoStack(this))
{
}

TemplateDocument::~TemplateDocument() = default;

// Replaces the template without touching the undo stack; undo commands call it, while edits go
// through change.
void TemplateDocument::apply(const ReportTemplate &t)
{
    m_template = t;
    emit changed();
}

// Records nothing and returns false when after equals the current template, so an edit on an
// invalid place leaves no undo step. ReportItem equality ignores line.
bool TemplateDocument::change(const ReportTemplate &after, const QString &text, int mergeId)
{
    if (after == m_template)
        return false;
    m_undo->push(new TemplateStepCommand(this, m_template, after, text, mergeId));
    return true;
}

TemplatePlace TemplateDocument::addField(int band, const QString &expression, const QPointF &positionMm)
{
    ReportTemplate t = m_template;
    const TemplatePlace place = TemplateEdit::addField(t, band, expression, positionMm);
    // An invalid band leaves t unchanged, so change records nothing and the empty place is
    // returned.
    change(t, QStringLiteral("افزودن %1").arg(expression));
    return place;
}

TemplatePlace TemplateDocument::addItem(int band, ItemKind kind)
{
    ReportTemplate t = m_template;
    const TemplatePlace place = TemplateEdit::addItem(t, band, kind);
    // The new item's name for the undo text is read only when a real place came back.
    if (place.isItem())
        change(t, QStringLiteral("افزودن %1").arg(t.bands.at(place.band).items.at(place.item).name));
    return place;
}

TemplatePlace TemplateDocument::addImage(int band, const QByteArray &png, const QSize &pixels)
{
    ReportTemplate t = m_template;
    const TemplatePlace place = TemplateEdit::addImage(t, band, png, pixels);
    change(t, QStringLiteral("افزودن تصویر"));
    return place;
}

// Unlike resize, the geometry is stored exactly as given, with no minimum size; an empty text uses
// the default move label.
void TemplateDocument::setGeometry(const TemplatePlace &place, const QRectF &geometryMm, const QString &text)
{
    if (!TemplateEdit::contains(m_template, place))
        return;
    ReportTemplate t = m_template;
    t.bands[place.band].items[place.item].geometry = geometryMm;
    change(t, text.isEmpty() ? QStringLiteral("جابه‌جایی") : text);
}

void TemplateDocument::resize(const TemplatePlace &place, const QRectF &geometryMm)
{
    ReportTemplate t = m_template;
    TemplateEdit::resize(t, place, geometryMm);
    change(t, QStringLiteral("تغییر اندازه"));
}

// Replaces the whole item, name included.
void TemplateDocument::setItem(const TemplatePlace &place, const ReportItem &value, const QString &text)
{
    if (!TemplateEdit::contains(m_template, place))
        return;
    ReportTemplate t = m_template;
    t.bands[place.band].items[place.item] = value;
    change(t, text);
}

void TemplateDocument::remove(const QList<TemplatePlace> &items)
{
    ReportTemplate t = m_template;
    TemplateEdit::remove(t, items);
    change(t, QStringLiteral("حذف"));
}

QList<TemplatePlace> TemplateDocument::paste(const ReportTemplate &clip, int selectedBand)
{
    ReportTemplate t = m_template;
    const QList<TemplatePlace> pasted = TemplateEdit::paste(t, clip, selectedBand);
    if (!pasted.isEmpty())
        change(t, QStringLiteral("چسباندن"));
    return pasted;
}

void TemplateDocument::setBandHeight(int band, double heightMm)
{
    ReportTemplate t = m_template;
    TemplateEdit::setBandHeight(t, band, heightMm);
    change(t, QStringLiteral("بلندی نوار"));
}

void TemplateDocument::nudge(const QList<TemplatePlace> &items, double dxMm, double dyMm, bool resize)
{
    if (items.isEmpty())
        return;
    ReportTemplate t = m_template;
    TemplateEdit::nudge(t, items, dxMm, dyMm, resize);
    QString key;
    for (const TemplatePlace &each : items)
        key += QStringLiteral("%1.%2;").arg(each.band).arg(each.item);
    // The same listed places with the same kind of nudge give the same id, so repeated steps merge
    // into one undo step. Moving and resizing the same places give ids one apart (even for a move,
    // odd for a resize), so they never merge. Example: places 2.0 and 2.1 make the key "2.0;2.1;".
    change(t, resize ? QStringLiteral("تغییر اندازه") : QStringLiteral("جابه‌جایی"),
           1000 + int(qHash(key) & 0xffffff) * 2 + (resize ? 1 : 0));
}

QList<TemplatePlace> TemplateDocument::move(const QList<TemplateEdit::Move> &moves, const QList<TemplatePlace> &selected)
{
    ReportTemplate t = m_template;
    const QList<TemplatePlace> after = TemplateEdit::move(t, moves, selected);
    // The undo text names a band change when any move targets a band other than its item's own.
    bool crossing = false;
    for (const TemplateEdit::Move &m : moves)
        crossing = crossing || m.to != m.from.band;
    change(t, crossing ? QStringLiteral("جابه‌جایی به نوار دیگر") : QStringLiteral("جابه‌جایی"));
    return after;
}
