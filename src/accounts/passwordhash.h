#pragma once
// Passwords are kept as salted PBKDF2-HMAC-SHA256 digests, never as typed:
//   pbkdf2-sha256$<iterations>$<salt, base64>$<digest, base64>

#include <QString>

namespace PasswordHash {
QString hash(const QString &password);
// True when the stored text is a digest of this scheme.
bool isHash(const QString &stored);
// Checks a typed password against a digest; a stored text that is not a digest
// (a row imported from outside) is compared as typed, so the caller can rewrite it.
bool verify(const QString &password, const QString &stored);
int defaultIterations();
}
