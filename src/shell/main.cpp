// The desktop program: the login form is the main window for the whole run.
#include "data/database.h"
#include "common/ui/application.h"
#include "common/ui/messages.h"
#include "common/ui/showformmodal.h"
#include "shell/ui/ffirststart.h"
#include "shell/ui/fpass.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {
QCommandLineOption databaseOption()
{
    return QCommandLineOption(QStringList{QStringLiteral("d"), QStringLiteral("database")},
                              QStringLiteral("The store: a SQLite file (default Dorv.db, or "
                                             "DORV_DATABASE) or a postgresql:// URL."),
                              QStringLiteral("store"));
}

void describe(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("Office timesheet system"));
    parser.addHelpOption();
    parser.addOption(databaseOption());
}

// Asking for the usage needs no display: it is answered before the window
// system is opened (which aborts where there is none).
bool asksForHelp(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "-d" || arg == "--database") {
            ++i; // its value
            continue;
        }
        if (arg == "--")
            return false;
        if (arg == "-h" || arg == "--help" || arg == "-?" || arg == "--help-all")
            return true;
    }
    return false;
}

// The command-line tool beside this program when it is there (a build tree,
// an installed package), else by name from the PATH.
QString adminProgram()
{
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("dorv-admin"));
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral("dorv-admin");
}
} // namespace

int main(int argc, char **argv)
{
    if (asksForHelp(argc, argv)) {
        QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("dorv"));
        QCommandLineParser parser;
        describe(parser);
        parser.process(core); // prints the usage and exits
        return 0;
    }

    DorvApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dorv"));
    // Lets the desktop match the windows to the menu entry (dorv.desktop) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dorv"));

    QCommandLineParser parser;
    describe(parser);
    parser.process(app);
    const QCommandLineOption database = databaseOption();

    try {
        Database::configure(StoreLocation::parse(Settings::databaseSpec(parser.value(database), parser.isSet(database))));
    } catch (const DbError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 2;
    }

    // Started where there is no store (from the desktop menu, in the home
    // folder): offer to create it here or to open another, instead of a login
    // that can only fail. A terminal still gets the commands that do the same.
    const QString missing = missingStoreText(Database::location(), adminProgram());
    if (!missing.isEmpty()) {
        QTextStream(stderr) << missing << '\n';
        TfmFirstStart first(QFileInfo(Database::location().file).absoluteFilePath());
        if (runModal(&first) != QDialog::Accepted)
            return 2;
    }

    TfrmPas login;
    login.show();
    return app.exec();
}
