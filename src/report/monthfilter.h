#pragma once
// The small types that the month query and the report's store share: which
// month a listing covers and the approval row of a person's month. Kept apart
// so that neither of the two needs the other's header.

#include <QString>

// What the report lists. An empty text leaves that choice out. Texts may carry
// Persian digits and blanks; they are read as decimal numbers without leading zeros.
struct MonthFilter {
    QString personCode; // TimeSheetMasters.PersonalCode; empty: every person
    QString year;       // empty: every year
    QString month;      // "1" to "12"; empty: every month

    // Trimmed, digits made Latin, leading zeros dropped ("07" -> "7").
    MonthFilter normalized() const;
};

// The approval row of a person's month. An approval is in force when its text is not empty.
struct ApprovalState {
    bool rowExists = false;
    QString supervisor;     // TaeedKonnade1; empty (or null) when not in force
    QString manager;        // TaeedKonnade2
    bool supervisorApproved() const { return !supervisor.isEmpty(); }
    bool managerApproved() const { return !manager.isEmpty(); }
};

// The two approvals of a month: TaeedKonnade1 and TaeedKonnade2.
enum class ApprovalLevel { Supervisor, Manager };
