/*
 * A combo box of colour entries, each with a painted swatch and its colour under a private role,
 * ending with an entry that opens a colour dialog. setSelectedColor selects or adds a colour
 * without emitting colorChanged. indexChanged answers the user's picks, while m_setting silences
 * it during the code's own index changes and m_previous remembers the last colour entry to fall
 * back to.
 */
#include "colorbox.h"
#include "common/ui/showformmodal.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

namespace {
// The entry's colour; kCustomRole marks the one entry that opens the dialog instead.
constexpr int kColorRole = Qt::UserRole + 1;
constexpr int kCustomRole = Qt::UserRole + 2;

QIcon swatch(const QColor &color)
{
    QPixmap pm(16, 12);
    pm.fill(color);
    QPainter p(&pm);
    p.setPen(Qt::black);
    // Shrunk by one pixel so the one-pixel outline stays inside the 16×12 pixmap.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}
} // namespace

ColorBox::ColorBox(QWidget *parent) : QComboBox(parent)
{
    // The standard colours by their Persian names.
    const struct {
        const char16_t *name;
        QColor color;
    } standard[] = {
        {u"سياه", QColor(0, 0, 0)},          {u"زرشکي", QColor(128, 0, 0)},     {u"سبز", QColor(0, 128, 0)},
        {u"زيتوني", QColor(128, 128, 0)},    {u"سرمه اي", QColor(0, 0, 128)},   {u"بنفش", QColor(128, 0, 128)},
        {u"سبز کبود", QColor(0, 128, 128)},  {u"خاکستري", QColor(128, 128, 128)}, {u"نقره اي", QColor(192, 192, 192)},
        {u"قرمز", QColor(255, 0, 0)},        {u"سبز روشن", QColor(0, 255, 0)},  {u"زرد", QColor(255, 255, 0)},
        {u"آبي", QColor(0, 0, 255)},         {u"سرخابي", QColor(255, 0, 255)},  {u"فيروزه اي", QColor(0, 255, 255)},
        {u"سفيد", QColor(255, 255, 255)},
    };
    for (const auto &s : standard)
        addColor(s.color, QString::fromUtf16(s.name));
    addColor(palette().color(QPalette::Button), QStringLiteral("رنگ دکمه"));
    addColor(palette().color(QPalette::Base), QStringLiteral("رنگ پنجره"));
    addItem(QStringLiteral("..."));
    setItemData(count() - 1, true, kCustomRole);
    // Connected only after the list is filled, so the first entry becoming current while items
    // were added emits nothing.
    connect(this, &QComboBox::currentIndexChanged, this, &ColorBox::indexChanged);
}

int ColorBox::addColor(const QColor &color, const QString &name, int at)
{
    const int index = at < 0 ? count() : at;
    insertItem(index, swatch(color), name, color);
    setItemData(index, color, kColorRole);
    return index;
}

QColor ColorBox::selectedColor() const { return currentData(kColorRole).value<QColor>(); }

void ColorBox::setSelectedColor(const QColor &color)
{
    m_setting = true;
    // The first entry with an equal colour wins; an invalid colour matches nothing and leaves
    // found at -1, which clears the selection.
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (itemData(i, kColorRole).value<QColor>() == color && color.isValid()) {
            found = i;
            break;
        }
    }
    if (found < 0 && color.isValid())
        found = addColor(color, color.name(), 0);
    setCurrentIndex(found);
    m_previous = found;
    m_setting = false;
}

void ColorBox::indexChanged(int index)
{
    if (m_setting)
        return;
    if (index >= 0 && itemData(index, kCustomRole).toBool()) {
        // The dialog opens on the previous entry's colour; cancelling, or getting no valid colour,
        // returns to that entry without emitting.
        QColorDialog dialog(itemData(m_previous, kColorRole).value<QColor>(), this);
        QColor chosen;
        if (runModal(&dialog) == QDialog::Accepted)
            chosen = dialog.currentColor();
        if (!chosen.isValid()) {
            m_setting = true;
            setCurrentIndex(m_previous);
            m_setting = false;
            return;
        }
        // Selects the chosen colour, adding it at the top when it is new, and emits once.
        setSelectedColor(chosen);
        emit colorChanged(chosen);
        return;
    }
    m_previous = index;
    emit colorChanged(selectedColor());
}
