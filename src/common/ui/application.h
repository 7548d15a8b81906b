#pragma once
// The application object: right-to-left Persian look, Qt's own texts in
// Persian, font stand-ins, and the general error display for any error that no
// handler caught.

#include <QApplication>
#include <exception>

class DorvApplication : public QApplication {
public:
    DorvApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    // Layout direction, fonts and substitutions; also used by form tests.
    static void setupLook();
    // Loads Qt's Persian translation once; false when it is not installed.
    static bool installQtTranslation();
    // Shows an exception's own text; returns true when it was one we know.
    static void reportException(std::exception_ptr error);
};

// Runs a form's handler: any error it throws reaches the general error display
// and the form stays open.
template <class F>
void guarded(F &&f)
{
    try {
        f();
    } catch (...) {
        DorvApplication::reportException(std::current_exception());
    }
}
