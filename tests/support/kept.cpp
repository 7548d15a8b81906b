/*
 * Compares text with expected files under the DORV_TEST_DATA folder, or rewrites those files when
 * asked to. The comparison works line by line and reports the first difference, so a failing test
 * shows exactly one kept line next to the line it produced now.
 */
#include "kept.h"

#include <QFile>
#include <QStringList>

namespace {
QString pathOf(const QString &name) { return QStringLiteral(DORV_TEST_DATA "/") + name; }
}

QString Kept::read(const QString &name)
{
    QFile f(pathOf(name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool Kept::matches(const QString &actual, const QString &name, QString *why)
{
    const QString path = pathOf(name);
    // Setting either variable to 1 switches to writing mode. The file is overwritten with `actual`
    // and the call reports a match.
    if (qEnvironmentVariableIntValue("DORV_KEEP_EXPECTED") == 1 || qEnvironmentVariableIntValue("DORV_KEEP_LAYOUT") == 1) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *why = QStringLiteral("cannot write ") + path;
            return false;
        }
        f.write(actual.toUtf8());
        return true;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("nothing kept at %1 (DORV_KEEP_EXPECTED=1 writes it)").arg(path);
        return false;
    }
    const QStringList kept = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const QStringList now = actual.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(kept.size(), now.size()); ++i) {
        const QString k = kept.value(i, QStringLiteral("<end>")), n = now.value(i, QStringLiteral("<end>"));
        if (k != n) {
            *why = QStringLiteral("line %1 of %2:\n  kept: %3\n  now:  %4").arg(i + 1).arg(name, k, n);
            return false;
        }
    }
    return true;
}
