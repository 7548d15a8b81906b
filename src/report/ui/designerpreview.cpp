/*
 * Previews one page of the template, rendered against the report data given at construction, with
 * a pager above it. Each draw validates and renders the whole template, then paints only page
 * m_page into an image scaled to the pane's width. The pager buttons do not change the page
 * themselves: they emit pageRequested with the neighbouring index. A TemplateError shows its
 * message while the last good picture stays in place.
 */
#include "designerpreview.h"

#include "designerfields.h"
#include "report/engine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

DesignerPreview::DesignerPreview(QWidget *parent, const ReportData &data) : QWidget(parent), m_data(data)
{
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("PreviewPage"));
    m_picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("PreviewError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #b00000"));
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_picture);
    m_scroll->setWidgetResizable(true);
    setMinimumWidth(220); // the page stays readable and its pager whole
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Paging through the live preview; in a right-to-left window "previous" stands on the right.
    auto *pageBar = new QHBoxLayout;
    m_prev = new QToolButton(this);
    m_prev->setObjectName(QStringLiteral("PreviewPrev"));
    m_prev->setText(QStringLiteral("قبلی"));
    m_prev->setToolTip(QStringLiteral("صفحهٔ قبل"));
    m_prev->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("PreviewNext"));
    m_next->setText(QStringLiteral("بعدی"));
    m_next->setToolTip(QStringLiteral("صفحهٔ بعد"));
    m_next->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("PreviewPageLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    // Sized for three-digit page numbers, so the pager does not shift as the count grows.
    m_label->setMinimumWidth(m_label->fontMetrics().horizontalAdvance(QStringLiteral("صفحهٔ 888 از 888")));
    // The requested index can fall outside the range; draw disables the button at each end and
    // clamps m_page.
    connect(m_prev, &QToolButton::clicked, this, [this] { emit pageRequested(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { emit pageRequested(m_page + 1); });
    pageBar->addWidget(m_prev);
    pageBar->addWidget(m_label, 1);
    pageBar->addWidget(m_next);
    layout->addLayout(pageBar);
    layout->addWidget(m_error);
    layout->addWidget(m_scroll, 1);
}

void DesignerPreview::draw(const ReportTemplate &t, const QString &fileName)
{
    try {
        // Throws TemplateError, which skips the image update below; the label and buttons are
        // still refreshed afterwards.
        TemplateIO::validate(t, fileName);
        const ReportEngine engine(t, m_data);
        const QList<RenderedPage> pages = engine.render();
        m_pageCount = int(pages.size());
        // Keeps the page in range after an edit. For example, with 3 pages a stored page of 5
        // becomes 2; with no pages it becomes 0.
        m_page = qBound(0, m_page, qMax(0, m_pageCount - 1));
        // The page fits the preview pane's width.
        const double pxPerMm = qBound(1.0, (m_scroll->viewport()->width() - 8) / t.paperSize().width(), 6.0);
        const QSizeF paper = t.paperSize();
        QImage image(QSize(int(paper.width() * pxPerMm), int(paper.height() * pxPerMm)), QImage::Format_RGB32);
        image.fill(Qt::white);
        // Points resolve against the image's resolution: make it the page's.
        image.setDotsPerMeterX(int(pxPerMm * 1000));
        image.setDotsPerMeterY(int(pxPerMm * 1000));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // With no pages the image stays a blank white sheet.
        if (!pages.isEmpty())
            engine.paintPage(painter, pages.at(m_page));
        painter.end();
        m_image = image;
        m_picture->setPixmap(QPixmap::fromImage(image));
        m_error->clear();
        m_error->hide();
    } catch (const TemplateError &e) {
        m_error->setText(e.message());
        m_error->show();
    }
    m_label->setText(QStringLiteral("صفحهٔ %1 از %2").arg(DesignerCaptions::persianNumber(m_page + 1),
                                                         DesignerCaptions::persianNumber(m_pageCount)));
    m_prev->setEnabled(m_page > 0);
    // With no pages both buttons are disabled.
    m_next->setEnabled(m_page + 1 < m_pageCount);
}
