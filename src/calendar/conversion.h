#pragma once
// The conversion error of the system and the strict readers of numbers and
// Gregorian date text that raise it.

#include <QDate>
#include <QString>
#include <QStringView>
#include <stdexcept>

// A text that does not convert: a number, a Gregorian date text or a Jalali date.
// Its message is shown as it stands by the general error display.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Reads an optional sign and decimal digits, nothing else, into a 32-bit integer.
// Returns false for anything else (blanks, letters, empty text, overflow).
bool tryReadInt(QStringView text, int *value);

// Like tryReadInt, but a text that is not a number raises EConvertError.
int StrToInt(QStringView text);
