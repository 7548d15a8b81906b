#pragma once
// ColorBox: a drop-down list of colours with swatches; a colour that is not in
// the list is added when set, and the last entry opens a colour picker.

#include <QColor>
#include <QComboBox>

class ColorBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorBox(QWidget *parent = nullptr);

    QColor selectedColor() const;
    void setSelectedColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

private:
    int addColor(const QColor &color, const QString &name, int at = -1);
    void indexChanged(int index);

    int m_previous = -1;
    bool m_setting = false;
};
