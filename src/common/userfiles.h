#pragma once
// Where one user's own files go: the report designer's preferences, column
// layouts and the like. Never the program's folder: installed, that is /usr/bin,
// which a clerk cannot write and which every user of the machine shares.

#include <QString>

namespace UserFiles {
// The folder of one user's preferences: ~/.config/dorv on Linux (XDG_CONFIG_HOME
// honoured), the same for dorv and dorv-admin. Created when missing; throws
// std::runtime_error when it cannot be.
QString configFolder();
// A file in that folder, e.g. configFile(u"designer.ini"_s); the folder exists afterwards.
QString configFile(const QString &name);
// The folder of one user's own data files: ~/.local/share/dorv on Linux
// (XDG_DATA_HOME honoured). Created when missing; throws when it cannot be.
QString dataFolder();
}
