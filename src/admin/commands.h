#pragma once
// The subcommands of dorv-admin. Each takes its arguments after the command name
// (args[0] is the command name) and returns the process exit status.

#include <QStringList>

int runDateCommand(const QStringList &args);
