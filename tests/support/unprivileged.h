#pragma once
// Tests of read-only stores: file permissions do not bind root, so when the tests
// run as root the child process they start gives up root first (becomes nobody).
// A child that cannot do so exits with kCannotDropRoot; the test then skips.

#include <QProcess>
#include <unistd.h>

namespace Unprivileged {
inline constexpr int kCannotDropRoot = 126;

inline void applyTo(QProcess &process)
{
    if (geteuid() != 0)
        return;
    process.setChildProcessModifier([] {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(kCannotDropRoot);
    });
}
}
