#include "application.h"
#include "data/database.h"
#include "messages.h"

#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

DorvApplication::DorvApplication(int &argc, char **argv) : QApplication(argc, argv) { setupLook(); }

bool DorvApplication::installQtTranslation()
{
    // Qt's own texts (standard buttons, the font and colour dialogs) in Persian,
    // from the translations Qt ships (Debian: qt6-translations-l10n). Without
    // them Qt speaks English; nothing else depends on them.
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *candidate = new QTranslator(qApp);
    if (!candidate->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(candidate)) {
        delete candidate;
        return false;
    }
    translator = candidate;
    return true;
}

void DorvApplication::setupLook()
{
    installQtTranslation();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The forms are laid out for Tahoma and Zar; Noto's Arabic faces shape Persian here.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Noto Sans Arabic UI"), QStringLiteral("Noto Sans Arabic"),
                                QStringLiteral("Noto Naskh Arabic")});
    QFont::insertSubstitutions(QStringLiteral("Zar"),
                               {QStringLiteral("Noto Naskh Arabic"), QStringLiteral("Noto Naskh Arabic UI")});
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(9);
    QApplication::setFont(font);
}

void DorvApplication::reportException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const DbError &e) {
        Messages::showError(e.message());
    } catch (const std::exception &e) {
        Messages::showError(QString::fromUtf8(e.what()));
    } catch (...) {
        Messages::showError(QStringLiteral("Unknown error"));
    }
}

bool DorvApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The form that raised it stays open.
        reportException(std::current_exception());
        return true;
    }
}
