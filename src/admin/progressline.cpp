/*
 * Draws one progress line on standard error that overwrites itself. The constructor decides once
 * whether standard error is a terminal and starts the clock. Each update redraws the line after a
 * carriage return and clears what was left to its right. The destructor adds the closing newline
 * only when something was drawn.
 */
#include "progressline.h"

#include <QTextStream>
#include <unistd.h>

bool ProgressLine::enabled() { return isatty(STDERR_FILENO) == 1; }

ProgressLine::ProgressLine(QString what) : m_what(std::move(what)), m_enabled(enabled()) { m_clock.start(); }

ProgressLine::~ProgressLine()
{
    if (m_drawn)
        QTextStream(stderr) << '\n';
}

// At most one redraw per 100 ms, but the first call and any call with done reaching total always
// draw.
void ProgressLine::update(qint64 done, qint64 total)
{
    // Redrawn a few times a second at most, and at the end.
    if (!m_enabled || (done < total && m_lastDraw >= 0 && m_clock.elapsed() - m_lastDraw < 100))
        return;
    m_lastDraw = m_clock.elapsed();
    const double seconds = m_clock.elapsed() / 1000.0;
    // No rate in the first 50 ms: 10 items after 0.01 s would otherwise read as 1000/s.
    const qint64 rate = seconds > 0.05 ? qint64(done / seconds) : 0;
    QString line = total > 0 ? QStringLiteral("%1: %2 of %3 (%4%)")
                                   .arg(m_what)
                                   .arg(done)
                                   .arg(total)
                                   .arg(int(100.0 * double(done) / double(total)))
                             : QStringLiteral("%1: %2").arg(m_what).arg(done);
    if (rate > 0)
        line += QStringLiteral(", %1/s").arg(rate);
    QTextStream(stderr) << '\r' << line << "\x1b[K";
    m_drawn = true;
}
