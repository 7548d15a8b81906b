#pragma once
// A progress line on standard error for long work: done, total and rate,
// rewritten in place. Nothing is printed when standard error is not a terminal,
// so scripts and logs see only the results.

#include <QElapsedTimer>
#include <QString>

class ProgressLine {
public:
    explicit ProgressLine(QString what);
    ~ProgressLine(); // ends the line if one was drawn
    void update(qint64 done, qint64 total);
    static bool enabled();

private:
    QString m_what;
    QElapsedTimer m_clock;
    qint64 m_lastDraw = -1;
    bool m_enabled = false;
    bool m_drawn = false;
};
