// The desktop program: the login form is the main window for the whole run.
#include "data/database.h"
#include "common/ui/application.h"
#include "shell/ui/fpass.h"

#include <QCommandLineParser>
#include <QTextStream>

int main(int argc, char **argv)
{
    DorvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorv"));
    // Lets the desktop match the windows to the menu entry (dorv.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dorv"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Office timesheet system"));
    parser.addHelpOption();
    const QCommandLineOption database(QStringList{QStringLiteral("d"), QStringLiteral("database")},
                                      QStringLiteral("The store: a SQLite file (default Dorv.db, or "
                                                     "DORV_DATABASE) or a postgresql:// URL."),
                                      QStringLiteral("store"));
    parser.addOption(database);
    parser.process(app);

    try {
        Database::configure(StoreLocation::parse(Settings::databaseSpec(parser.value(database), parser.isSet(database))));
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 2;
    }

    TfrmPas login;
    login.show();
    return app.exec();
}
