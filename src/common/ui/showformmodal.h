#pragma once
// Forms and dialogs are created for one showing, shown modally and freed. Tests
// replace the modal loop with a runner that drives the created dialog and returns
// its result, so no test waits on a real modal loop.

#include <QDialog>
#include <functional>
#include <memory>

using ModalRunner = std::function<int(QDialog *)>;

// Runs a dialog modally (or through the test runner) and returns its result.
int runModal(QDialog *dialog);

// While a ModalScript lives, runModal hands each dialog to `runner` instead of exec().
class ModalScript {
public:
    explicit ModalScript(ModalRunner runner);
    ~ModalScript();
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;

private:
    ModalRunner m_previous;
};

// Creates a form of the given class with no owner, shows it modally and frees it,
// also when showing it raised an error.
template <class T, class... Args>
int ShowFormModal(Args &&...args)
{
    std::unique_ptr<T> form(new T(nullptr, std::forward<Args>(args)...));
    return runModal(form.get());
}
