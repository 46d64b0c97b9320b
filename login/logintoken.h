#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// The login token that the site decodes from the "asd" value of the log-on address. The scheme is
// the site's: its numbers and its fold order must be the ones the site uses, so they are settings
// (environment variables, read by fromEnvironment) whose defaults are the values below.
//
// The password, the token and any address carrying it are secrets: nothing here logs them.
struct LoginTokenScheme {
    enum class FoldLead { Front, Back };

    int32_t sessionAddend = 482917;      // DOCSTORE_LOGIN_SESSION_ADDEND: six decimal digits
    int32_t characterMultiplier = 7;     // DOCSTORE_LOGIN_MULTIPLIER: 1 to 9
    int16_t pieceWidth = 4;              // DOCSTORE_LOGIN_PIECE_WIDTH: 1 to 9
    FoldLead foldLead = FoldLead::Front; // DOCSTORE_LOGIN_FOLD_LEAD: "front" or "back"

    // The defaults with every setting that is present and valid applied; an invalid setting is
    // reported (by name) in the log and its default kept.
    static LoginTokenScheme fromEnvironment();
};

// Reorders a text by a permutation that depends only on its length: the characters are taken
// alternately from its two ends, starting with the first character (FoldLead::Front) or the last
// (FoldLead::Back), so an odd-length text ends with its middle character.
QString FoldString(const QString& text, const LoginTokenScheme& scheme);

// The digits the token adds to the character codes: the session identifier read as a 32-bit
// number (as CLng reads it; anything unreadable counts 0), plus the session addend unless that
// leaves the 32-bit range, written in decimal; first to last for an even number, last to first
// for an odd one; a "-" counts 0.
QList<int> sessionDigits(const QString& sessionID, const LoginTokenScheme& scheme);

// The token for the user name, the password and the session identifier.
QString BuildLoginToken(const QString& userName, const QString& password, const QString& sessionID,
                        const LoginTokenScheme& scheme);
