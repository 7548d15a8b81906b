#pragma once
// The month chart of the report form: the filtered month's days as the printed
// report's chart item draws them (same layout, same colours).

#include "report/enginedata.h"

#include <QWidget>

class MonthChartView : public QWidget {
    Q_OBJECT
public:
    explicit MonthChartView(QWidget *parent = nullptr);
    // The day rows to draw; every day of `data` in its order.
    void setData(ReportData data);
    const ReportData &data() const { return m_data; }
    QSize sizeHint() const override { return QSize(360, 160); }
    QSize minimumSizeHint() const override { return QSize(180, 110); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ReportData m_data;
};
