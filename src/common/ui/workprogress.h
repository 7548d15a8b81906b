#pragma once
// A progress dialog for work that can take more than half a second (a whole
// office's print, an import): it appears only after that, keeps the window
// answering, and its Cancel button (or Esc) stops the work at its next step.
// The work itself makes sure a cancel leaves nothing half-written.
//
//   WorkProgress progress(this, QStringLiteral("در حال آماده کردن گزارش..."));
//   if (!document.build(months, progress.callback())) return;   // cancelled

#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

class WorkProgress {
public:
    WorkProgress(QWidget *parent, const QString &label);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // Shows done of total; false once the user cancelled.
    bool step(qint64 done, qint64 total);
    std::function<bool(qint64, qint64)> callback();
    bool cancelled() const;
    void setLabel(const QString &label);

    // Tests: while set, every step asks this instead of the dialog whether to go on.
    using CancelProbe = std::function<bool(qint64 done, qint64 total)>;
    static void setCancelProbe(CancelProbe probe);

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_cancelled = false;
};
