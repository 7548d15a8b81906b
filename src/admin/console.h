#pragma once
// Standard output and standard error of dorv-admin, one stream each for every
// command, so that what the commands write keeps its order.

#include <QTextStream>

QTextStream &out();
QTextStream &err();
