/*
 * Makes and checks salted PBKDF2-SHA256 password digests, stored as four fields joined by '$'.
 * hash draws a 16-byte salt from the system generator, derives a 32-byte key with the default
 * iteration count and joins prefix, count, salt and key. verify splits a stored digest again and
 * derives the key anew with that digest's own salt and count, so digests made with an older count
 * still verify.
 */
#include "passwordhash.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace PasswordHash {
namespace {
const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kDigestLength = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                              kDigestLength);
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b)
{
    // Lengths that differ return at once. Equal lengths are checked by ORing every byte difference
    // instead of stopping at the first mismatch, so the time taken does not depend on where the
    // bytes differ.
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

int defaultIterations() { return 60000; }

QString hash(const QString &password)
{
    QByteArray salt(16, Qt::Uninitialized);
    // 16 bytes / 4 = four 32-bit words, which fill the whole salt.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    const int iterations = defaultIterations();
    return QStringList{kPrefix, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, iterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool isHash(const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // Only the prefix and a positive count are checked. A count such as "0" or "x" makes the text
    // count as a typed password, and verify then compares it character by character.
    return parts.size() == 4 && parts[0] == kPrefix && parts[1].toInt() > 0;
}

bool verify(const QString &password, const QString &stored)
{
    if (!isHash(stored))
        return password == stored;
    const QStringList parts = stored.split(QLatin1Char('$'));
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    return constantTimeEqual(derive(password, salt, parts[1].toInt()), expected);
}
} // namespace PasswordHash
