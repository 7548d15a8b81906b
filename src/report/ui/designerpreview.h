#pragma once
// The designer's live preview: one page of the template as the engine prints
// it, fitted to the pane's width, with a pager; a template the engine refuses
// shows its reason instead.

#include "report/enginedata.h"
#include "report/template.h"

#include <QImage>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;

class DesignerPreview : public QWidget {
    Q_OBJECT
public:
    DesignerPreview(QWidget *parent, const ReportData &data);

    // Draws the page asked for last (the last one when there are fewer now).
    void draw(const ReportTemplate &report, const QString &fileName);
    void setPage(int page) { m_page = qMax(0, page); }
    int page() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    QImage image() const { return m_image; }

signals:
    // The pager's buttons: the page to show.
    void pageRequested(int page);

private:
    const ReportData &m_data;
    QLabel *m_picture;
    QScrollArea *m_scroll;
    QLabel *m_error;
    QToolButton *m_prev;
    QToolButton *m_next;
    QLabel *m_label;
    QImage m_image;
    int m_page = 0;
    int m_pageCount = 0;
};
