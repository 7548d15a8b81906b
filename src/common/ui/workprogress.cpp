#include "workprogress.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
WorkProgress::CancelProbe &probe()
{
    static WorkProgress::CancelProbe p;
    return p;
}
}

void WorkProgress::setCancelProbe(CancelProbe p) { probe() = std::move(p); }

WorkProgress::WorkProgress(QWidget *parent, const QString &label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("انصراف"), 0, 0, parent))
{
    m_dialog->setWindowTitle(QStringLiteral("لطفا صبر کنيد"));
    m_dialog->setLayoutDirection(Qt::RightToLeft);
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(500);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0);
}

WorkProgress::~WorkProgress() = default;

bool WorkProgress::step(qint64 done, qint64 total)
{
    if (m_cancelled)
        return false;
    // QProgressDialog counts in int: large totals are scaled to per mille.
    const int max = total > 0 ? int(qMin<qint64>(total, 1000)) : 0;
    const int value = total > 0 ? int(done * max / total) : 0;
    if (m_dialog->maximum() != max)
        m_dialog->setMaximum(max);
    m_dialog->setValue(value);
    // A modal progress dialog handles the events of its own setValue; a
    // window-modal one needs this to hear its Cancel button.
    QCoreApplication::processEvents();
    if (probe() ? !probe()(done, total) : m_dialog->wasCanceled())
        m_cancelled = true;
    return !m_cancelled;
}

std::function<bool(qint64, qint64)> WorkProgress::callback()
{
    return [this](qint64 done, qint64 total) { return step(done, total); };
}

bool WorkProgress::cancelled() const { return m_cancelled; }

void WorkProgress::setLabel(const QString &label) { m_dialog->setLabelText(label); }
