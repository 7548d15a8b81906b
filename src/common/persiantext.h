#pragma once
// Text helpers every layer needs: the system's trimming, and the forms in which
// a Persian keyboard (or an older Arabic-keyboard store) writes the same text.

#include <QString>

// Leading and trailing characters with codes 32 and below are removed.
QString trimControl(const QString &text);

// "h:mm" of a number of minutes, as every screen and file shows an amount of
// time: a negative amount keeps its sign once ("-1:05").
QString hoursMinutesText(qint64 minutes);

namespace PersianText {
// Persian (U+06F0..) and Arabic-Indic (U+0660..) digits become ASCII digits;
// everything else is left as it stands.
QString toLatinDigits(const QString &text);

// The form two texts are compared in when a user searches or types a name:
// Arabic yeh/alef maksura as Persian yeh, Arabic kaf as Persian keheh, the
// zero-width non-joiner removed, digits as ASCII, Latin letters lower-cased.
// For comparison only; never stored.
QString fold(const QString &text);
}
