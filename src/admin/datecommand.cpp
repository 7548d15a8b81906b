#include "commands.h"

#include <QTextStream>

int runDateCommand(const QStringList &)
{
    QTextStream(stderr) << "date: not available yet\n";
    return 2;
}
