/*
 * Gives every caller the same lazily created stream over stdout or stderr.
 */
#include "console.h"

#include <cstdio>

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}
