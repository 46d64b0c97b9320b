#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <cstdint>

// The reversible scheme the site shares with its clients for the login token and the stored
// proxy credentials. It is obfuscation shared with the site, not protection: anyone holding the
// settings below can read the texts back. Its numbers and fold order must be the ones the site
// uses, so they are settings (environment variables, read by fromEnvironment) whose defaults
// are the values below; the login and the proxy credentials read the same ones.
//
// The texts this scheme makes and reads carry passwords: nothing here logs them.
struct CredentialScheme {
    enum class FoldLead { Front, Back };

    int32_t sessionAddend = 482917;      // DOCSTORE_LOGIN_SESSION_ADDEND: six decimal digits
    int32_t characterMultiplier = 7;     // DOCSTORE_LOGIN_MULTIPLIER: 1 to 9
    int16_t pieceWidth = 4;              // DOCSTORE_LOGIN_PIECE_WIDTH: 1 to 9
    FoldLead foldLead = FoldLead::Front; // DOCSTORE_LOGIN_FOLD_LEAD: "front" or "back"

    // The defaults with every setting that is present and valid applied; an invalid setting is
    // reported (by name) in the log and its default kept.
    static CredentialScheme fromEnvironment();
};

// The code of a UTF-16 unit in Windows-1252, the site's code page: ASCII and Latin-1 as they
// are, the 27 printable characters of 0x80-0x9F by table, the five unassigned bytes of that range
// for the control characters of the same number; any other unit (surrogates included) gives 63,
// the "?" the system's conversion puts for an unmappable character.
int16_t windows1252Code(QChar ch);
// The character of a Windows-1252 code; a code outside 0-255 gives "?".
QChar windows1252Char(int32_t code);

// Puts copies of the pad character in front of the text until it is width characters long; a
// text at least that long comes back unchanged (nothing is cut). PadLeft("-5", "0", 4) is "00-5".
QString PadLeft(const QString& text, QChar pad, int16_t width);

// Reorders a text by a permutation that depends only on its length: the characters are taken
// alternately from its two ends, starting with the first character (FoldLead::Front) or the last
// (FoldLead::Back), so an odd-length text ends with its middle character. UnfoldString undoes it.
QString FoldString(const QString& text, const CredentialScheme& scheme);
QString UnfoldString(const QString& text, const CredentialScheme& scheme);

// The digits added to the character codes: the session identifier read as a 32-bit number (as
// CLng reads it; anything unreadable counts 0), plus the session addend unless that leaves the
// 32-bit range, written in decimal; first to last for an even number, last to first for an odd
// one; a "-" counts 0.
QList<int> sessionDigits(const QString& sessionID, const CredentialScheme& scheme);

// The scrambled text of a user name and a password under a session identifier: FoldString of
// the password, "~", FoldString of the user name; each character's code plus its key digit, times
// the multiplier, padded to the field width and followed by "|"; the whole folded.
QString ScrambleCredentials(const QString& user, const QString& password, const QString& sessionID,
                            const CredentialScheme& scheme);
// Reads a scrambled text back into the user name and the password; a damaged text or another
// session identifier gives credentials that do not work, never a failure. The inner text is split
// at its first "~".
void UnscrambleCredentials(QString& user, QString& password, const QString& scrambled,
                           const QString& sessionID, const CredentialScheme& scheme);
