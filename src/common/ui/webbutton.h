#pragma once
// TWSpeedButton: the flat, link-like text button of the forms' small actions.
// Takes no focus; on a click it first gives its ModalResult to its dialog; as a
// Default button it answers Enter, as a Cancel button Esc.

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

class TWSpeedButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(QColor FocuseColor READ focuseColor WRITE setFocuseColor)
    Q_PROPERTY(QColor FocuseBackgroundColor READ focuseBackgroundColor WRITE setFocuseBackgroundColor)
    Q_PROPERTY(bool FocuseUnderLined READ focuseUnderLined WRITE setFocuseUnderLined)
    Q_PROPERTY(Qt::Alignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(QColor BorderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(bool Border READ border WRITE setBorder)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(int ModalResult READ modalResult WRITE setModalResult)
    Q_PROPERTY(bool Cancel READ cancel WRITE setCancel)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool DefaultBorder READ defaultBorder WRITE setDefaultBorder)
    Q_PROPERTY(QColor DefaultBorderColor READ defaultBorderColor WRITE setDefaultBorderColor)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(int Margin READ margin WRITE setMargin)
    Q_PROPERTY(bool Flat READ flat WRITE setFlat)

public:
    explicit TWSpeedButton(QWidget *parent = nullptr);
    explicit TWSpeedButton(const QString &caption, QWidget *parent = nullptr);

    // The look every form of the system gives its buttons: button-face
    // background, blue caption on hover, black border, dotted default frame.
    void useFormLook();

    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool v);
    QColor focuseColor() const { return m_focuseColor; }
    void setFocuseColor(const QColor &c);
    QColor focuseBackgroundColor() const { return m_focuseBackgroundColor; }
    void setFocuseBackgroundColor(const QColor &c);
    bool focuseUnderLined() const { return m_focuseUnderLined; }
    void setFocuseUnderLined(bool v);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment a);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &c);
    bool border() const { return m_border; }
    void setBorder(bool v);
    QColor color() const { return m_color; }
    void setColor(const QColor &c);
    int modalResult() const { return m_modalResult; }
    void setModalResult(int r) { m_modalResult = r; }
    bool cancel() const { return m_cancel; }
    void setCancel(bool v) { m_cancel = v; }
    bool isDefault() const { return m_default; }
    void setDefault(bool v);
    bool defaultBorder() const { return m_defaultBorder; }
    void setDefaultBorder(bool v);
    QColor defaultBorderColor() const { return m_defaultBorderColor; }
    void setDefaultBorderColor(const QColor &c);
    bool transparent() const { return m_transparent; }
    void setTransparent(bool v);
    int margin() const { return m_margin; }
    void setMargin(int v);
    bool flat() const { return m_flat; }
    void setFlat(bool v);

    // True while the mouse is over the button (the hover look).
    bool isHovered() const { return m_hovered; }
    // The caption colour the next paint uses.
    QColor captionColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init();
    void giveModalResult();
    void watchWindow();
    void adjustAutoSize();

    bool m_autoSize = false;
    QColor m_focuseColor;
    QColor m_focuseBackgroundColor;
    bool m_focuseUnderLined = false;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QColor m_borderColor;
    bool m_border = true;
    QColor m_color;
    int m_modalResult = mrNone;
    bool m_cancel = false;
    bool m_default = false;
    bool m_defaultBorder = true;
    QColor m_defaultBorderColor;
    bool m_transparent = false;
    int m_margin = 0;
    bool m_flat = true;
    bool m_hovered = false;
    QPointer<QWidget> m_watched;
};
