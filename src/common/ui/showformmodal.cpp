/*
 * Routes every modal showing through one replaceable runner, so a test can stand in for exec().
 */
#include "showformmodal.h"

namespace {
ModalRunner &currentRunner()
{
    static ModalRunner runner;
    return runner;
}
} // namespace

int runModal(QDialog *dialog)
{
    if (currentRunner())
        return currentRunner()(dialog);
    return dialog->exec();
}

// Each script keeps the runner before it, so nested scripts restore in reverse order.
ModalScript::ModalScript(ModalRunner runner) : m_previous(currentRunner()) { currentRunner() = std::move(runner); }
ModalScript::~ModalScript() { currentRunner() = m_previous; }
