#pragma once
// The save of a day: the checks in order with their messages, the month lock,
// the day computation, the question, and the insert or the delete-and-rewrite,
// all writes in one transaction that the save owns (or joins, when the caller
// already holds one, as the import does).
//
// The save changes the record as the form shows it afterwards: empty amounts
// become "0", computed amounts are written, a leave day's rows are emptied,
// Persian digits become ASCII, and a new day gets its identifier.

#include "timesheet/dayrecord.h"

#include <QString>
#include <QStringList>
#include <functional>

struct SaveUser {
    QString userName;        // the logged-in user, as typed at login
    bool isSupervisor = false; // may save into a month the supervisor approved
};

// A Yes/No question of the save; returns true for Yes. The form asks it
// through Messages, the import answers Yes.
using SaveQuestion = std::function<bool(const QString &text)>;
// A message of the save, shown at the moment it arises (the leave-day notice
// comes before the question, the refusals and the result after it).
using SaveNotice = std::function<void(const QString &text)>;

struct SaveResult {
    enum Outcome {
        Saved,    // stored and committed
        Declined, // the user answered No: nothing stored, no further message
                  // (messages holds what came before the question)
        Refused,  // a check refused the day: its message, then the generic failure
        Failed,   // a box was not a number, a total could not be split, or the
                  // store refused a write: nothing stored
    };
    Outcome outcome = Failed;
    bool inserted = false; // Saved: a new day (else an existing day rewritten)
    // The messages to show, in order (information boxes with one OK button).
    QStringList messages;
    // For Failed: what went wrong (a driver text or the bad value); not for users.
    QString detail;
    // Refused because the person already has a day on the date: that day's
    // identifier (0 when it could not be read), which the form offers to open.
    int existingDayId = 0;

    bool ok() const { return outcome == Saved; }
};

namespace DaySave {
// Saves the day. `today` is today's Jalali date string ("1402/07/01") as the
// form computed it when it opened. Never throws for a database error: that
// ends as Failed with the generic message.
SaveResult save(DayRecord &day, const SaveUser &user, const QString &today, const SaveQuestion &ask);
// The same, handing every message to `notice` as it arises, in order, so a
// form shows the leave-day notice before the question; result.messages still
// lists them all.
SaveResult save(DayRecord &day, const SaveUser &user, const QString &today, const SaveQuestion &ask,
                const SaveNotice &notice);

// The most allocation rows a day may hold; no real day comes near it.
inline constexpr int maxAllocationRows = 500;

// The texts of the save.
QString genericFailureText();   // "اطلاعات ورودي کامل نيست يا تکراري است !"
QString leaveDayText();         // rows are dropped on a leave or absence day
QString noDateText();           // "لطفا تاريخ را انتخاب نماييد !"
QString futureDateText();       // the date is after today
QString arrivalRequiredText();  // mission or holiday work without an arrival hour
QString arrivalForbiddenText(); // arrival on a leave or absence day
QString monthLockedText();      // the supervisor approved the month
QString otherPersonText();
QString changedMeanwhileText(); // the stored day was rewritten by another user since it was loaded      // a user who is not a supervisor saves another person's day
QString askInsertText();        // "اطلاعات جديد ثبت گردد؟"
QString askUpdateText();        // "تغييرات انجام گردد؟"
QString writeFailedText();      // "اشکال در ثبت اطلاعات"
QString savedText();            // "ذخيره انجام گرديد "
QString editorOpenText();       // an allocation row is being edited (the form's own refusal)
QString changedMarkQuestion();  // asked by new, previous, next and close
QString cancelQuestion();       // asked by cancel
QString pressNewFirstText();    // date or person chosen before New
QString duplicateDayText(const QString &personCode, const QString &date); // the person has a day on the date
QString openExistingQuestion();   // the form offers the recorded day instead
QString negativeAmountText(const QString &box); // a negative entered amount, the box named
QString arrivalHourText();        // an arrival hour above 23
QString negativeRowText(int row, const QString &project); // a negative allocation row (1-based)
QString tooManyRowsText();        // more than maxAllocationRows rows
QString remarksControlText();     // a NUL or other control character in the remarks
QString askDeleteText(const QString &personCode, const QString &date);
QString deletedText();
QString notStoredText();          // delete of a day that is not (or no longer) stored
QString otherPersonDeleteText();  // a user who is not a supervisor deletes another person's day
}

struct DeleteResult {
    enum Outcome { Deleted, Declined, Refused, Failed };
    Outcome outcome = Failed;
    QStringList messages; // to show, in order
    QString detail;       // for Failed: the driver's text; not for users
    bool ok() const { return outcome == Deleted; }
};

namespace DaySave {
// Deletes a stored day with its allocation rows in one transaction, after the
// question (`ask`, No by default in the form). Refused for another person's
// day unless the user is a supervisor, in a month the supervisor approved
// unless the user is a supervisor, and when the day was rewritten since
// `loadedVersion` was read (empty: not compared). Never throws.
DeleteResult remove(int id, const SaveUser &user, const SaveQuestion &ask, const QByteArray &loadedVersion = {});
}
