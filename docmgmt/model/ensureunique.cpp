/*
 * Renames a clashing name by appending or bumping a bracketed counter, checking again against
 * every shown name after each change.
 */
#include "docmgmt/model/ensureunique.h"

#include "platform/automation/vbconvert.h"

namespace {

// The number the next suffix carries: one more than the number between the name's last
// brackets, or 2.
double nextNumber(const QString& name) {
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    const qsizetype close = name.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close < 0 || close < open)
        return 2;
    const QString inside = name.mid(open + 1, close - open - 1);
    return IsNumeric(inside) ? CDbl(inside) + 1 : 2;
}

QString bracketed(double n) {
    return QStringLiteral(" (") + CStr(n, QLocale::c()) + QLatin1Char(')');
}

} // namespace

void EnsureUnique(QString& name, const QStringList& shownNames) {
    for (const QString& shown : shownNames) {
        if (shown != name)
            continue;
        const double n = nextNumber(name);
        const QString suffix = bracketed(n);
        // Looks for the previous counter only in the name's tail; for example, "Report (2)"
        // clashing gives n 3, finds " (2)" at 6, truncates to "Report" and yields "Report (3)".
        const qsizetype from = std::max<qsizetype>(0, name.size() - suffix.size());
        if (name.indexOf(bracketed(n - 1), from) >= 0)
            name.truncate(name.lastIndexOf(QLatin1String(" (")));
        name += suffix;
        // The new name is checked again from the list's start, and the outer loop then goes on
        // comparing the changed name with the remaining names.
        EnsureUnique(name, shownNames);
    }
}
